// The real message box, shown and answered: plain text, and Qt's standard
// buttons in the user's language.
#include "ui/msgbox.h"
#include "ui/translations.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

using ui::MsgButtons;
using ui::MsgIcon;
using ui::MsgResult;

// Shows the box for real (no hook), lets look inspect it, then presses the
// button whose role is answer.
MsgResult ShowAndAnswer(const QString& text, MsgButtons buttons, QMessageBox::StandardButton answer,
                        const std::function<void(QMessageBox&)>& look) {
  ui::SetMsgBoxHook(nullptr);
  bool seen = false;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) {
      ADD_FAILURE() << "no message box shown";
      return;
    }
    seen = true;
    look(*box);
    box->button(answer)->click();
  });
  const MsgResult r = ui::MsgBox(nullptr, text, MsgIcon::Question, buttons, MsgResult::No);
  ui::SetMsgBoxHook([](const ui::MsgBoxCall& call) {
    ADD_FAILURE() << "unexpected message box: " << call.text.toStdString();
    return call.defaultButton;
  });
  EXPECT_TRUE(seen);
  return r;
}

// What the label shows, as assistive technology reads it.
QString Shown(QMessageBox& box) {
  auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
  if (!label) return QStringLiteral("<no label>");
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(label);
  return a ? a->text(QAccessible::Name) : label->text();
}

TEST(MessageBox, APathWithMarkupShowsExactlyAsOnDisk) {
  const QString path = QStringLiteral("/home/u/<b>粗体</b> & <i>斜体</i>/a&b <br> x.doc");
  const QString text = path + QStringLiteral("\r\n\r\n同名文件已存在。该文件改名取消！");
  QString shown;
  ShowAndAnswer(text, MsgButtons::OK, QMessageBox::Ok, [&](QMessageBox& box) { shown = Shown(box); });
  EXPECT_EQ(shown, text);
}

// Under a Chinese locale the overwrite question reads 是/否.
TEST(MessageBox, StandardButtonsFollowTheUserLanguage) {
  struct Case {
    const char* locale;
    const char* yes;
    const char* no;
  };
  for (const Case& c : {Case{"zh_CN", "是(&Y)", "否(&N)"}, Case{"en_US", "&Yes", "&No"}}) {
    ui::InstallQtTranslations(QLocale(QString::fromLatin1(c.locale)));
    QString yes, no;
    const MsgResult r =
        ShowAndAnswer(QStringLiteral("同名文件“/d/a.doc”已经存在，是否覆盖？"), MsgButtons::YesNo, QMessageBox::Yes,
                      [&](QMessageBox& box) {
                        yes = box.button(QMessageBox::Yes)->text();
                        no = box.button(QMessageBox::No)->text();
                      });
    EXPECT_EQ(r, MsgResult::Yes);
    EXPECT_EQ(yes, QString::fromUtf8(c.yes)) << c.locale;
    EXPECT_EQ(no, QString::fromUtf8(c.no)) << c.locale;
  }
  ui::InstallQtTranslations(QLocale::c());
}

}  // namespace
