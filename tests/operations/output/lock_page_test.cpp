// The two password pages: controls and places, password boxes that echo
// "*" with no input method, the enabling rule, which frame the key shows,
// the start-up sizes, the copy page's checks as the window shows them, and
// that nothing else starts (nor the window closes) while the in-place run
// lets events through.
#include "operations/output/lock_page.h"

#include "automation/environment.h"
#include "operations/output/lockcopy_page.h"
#include "tests/support/fake_word.h"
#include "tests/support/files.h"
#include "tests/support/page_host_double.h"
#include "tests/support/print.h"
#include "ui/clsGetPath.h"
#include "ui/msgbox.h"
#include "ui/page_host.h"
#include "ui/twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace output {
namespace {

using automation::MsgIcon;
using automation::MsgResult;

class LockPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = automation::Env();
    automation::Env().IsWPS = false;
    automation::Env().IsRecordError = true;
    automation::Env().LogFile = tmp_.filePath(QStringLiteral("Pelmaron.log"));
    ui::SetMsgBoxHook([this](const ui::MsgBoxCall& call) {
      boxes_.push_back(call);
      return call.buttons == automation::MsgButtons::OKCancel ? MsgResult::Cancel : call.defaultButton;
    });
    host_.window.resize(ui::Px(10000), ui::Px(3000));
    for (int index : {8, 9}) {
      auto* frame = new QGroupBox(&host_.window);
      frame->setObjectName(QStringLiteral("Frame1_%1").arg(index));
      frame->setGeometry(0, 0, ui::Px(9800), ui::Px(2400));
      frames_.push_back(frame);
    }
    entry_ = MakeLockPage();
    entry_->Build(host_, frames_);
    entry_->Resize(frames_);
    copy_ = frames_[0]->findChild<LockCopyPage*>();
    inPlace_ = frames_[1]->findChild<LockInPlacePage*>();
    ASSERT_TRUE(copy_ && inPlace_);
  }
  void TearDown() override {
    ui::clsGetPath::SetHook({});
    ui::SetMsgBoxHook([](const ui::MsgBoxCall& call) {
      ADD_FAILURE() << "unexpected message box: " << call.text.toStdString();
      return call.defaultButton;
    });
    automation::Env() = saved_;
  }
  QStringList BoxTexts() const {
    QStringList out;
    for (const auto& b : boxes_) out << b.text;
    return out;
  }

  QTemporaryDir tmp_;
  automation::Environment saved_;
  testsupport::PageHostDouble host_;
  std::vector<QGroupBox*> frames_;
  std::unique_ptr<ui::OperationPage> entry_;
  LockCopyPage* copy_ = nullptr;
  LockInPlacePage* inPlace_ = nullptr;
  std::vector<ui::MsgBoxCall> boxes_;
};

TEST_F(LockPageTest, ControlsStandWhereTheLayoutPutsThem) {
  struct Case {
    QWidget* parent;
    const char* name;
    QString text;
    QRect rect;  // an empty size: auto-sized, only the place counts
  } cases[] = {
      {copy_, "Label14", QStringLiteral("文档访问密码："), ui::RectTw(120, 420, 0, 0)},
      {copy_, "txtPassword1", QString(), ui::RectTw(1320, 360, 2175, 330)},
      {copy_, "Label15", QStringLiteral("确认访问密码："), ui::RectTw(120, 900, 0, 0)},
      {copy_, "txtPassword2", QString(), ui::RectTw(1320, 840, 2175, 330)},
      {copy_, "Label16", QStringLiteral("设置口令后文档另存到目录："), ui::RectTw(3840, 420, 3495, 195)},
      {copy_, "txtLockDocDir", QString(), ui::RectTw(3840, 660, 4395, 330)},
      {copy_, "CmdLockdocDir", QStringLiteral("..."), ui::RectTw(8220, 660, 375, 315)},
      {copy_, "CmdLockDoc", QStringLiteral("设置(&L)"), ui::RectTw(6660, 1380, 795, 375)},
      {copy_, "Label17", QStringLiteral("注：本项功能将设置口令的文档另存到设置的目录下，而原文档不作改动。"),
       ui::RectTw(180, 1500, 6255, 255)},
      {inPlace_, "Label27", QStringLiteral("文档原打开密码："), ui::RectTw(240, 420, 0, 0)},
      {inPlace_, "txtOldPassword", QString(), ui::RectTw(1680, 360, 2175, 330)},
      {inPlace_, "Label28", QStringLiteral("文档原修改密码："), ui::RectTw(4200, 420, 1575, 255)},
      {inPlace_, "txtOldWritePassword", QString(), ui::RectTw(5640, 360, 2175, 330)},
      {inPlace_, "ChkPassword", QStringLiteral("设置打开口令"), ui::RectTw(240, 1080, 1455, 255)},
      {inPlace_, "txtPass21", QString(), ui::RectTw(1800, 1080, 2175, 330)},
      {inPlace_, "ChkWritePassword", QStringLiteral("设置修改口令"), ui::RectTw(240, 1680, 1455, 255)},
      {inPlace_, "txtPass22", QString(), ui::RectTw(1800, 1680, 2175, 330)},
      {inPlace_, "Frame5", QString(), ui::RectTw(4320, 960, 3735, 495)},
      {inPlace_, "Label21", QStringLiteral("对只读文档："), ui::RectTw(360, 240, 0, 0)},
      {inPlace_, "OptCLockSkip", QStringLiteral("跳过"), ui::RectTw(1440, 240, 735, 255)},
      {inPlace_, "OptCLockWrite", QStringLiteral("改为可写处理"), ui::RectTw(2160, 240, 1575, 255)},
      {inPlace_, "CmdLockDoc2", QStringLiteral("设置(&L)"), ui::RectTw(8400, 240, 795, 375)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* w = c.parent->findChild<QWidget*>(QString::fromLatin1(c.name));
    ASSERT_TRUE(w);
    if (c.rect.size().isEmpty()) {
      EXPECT_EQ(w->pos(), c.rect.topLeft());
      EXPECT_GT(w->width(), 0);
    } else {
      EXPECT_EQ(w->geometry(), c.rect);
    }
    if (auto* label = qobject_cast<QLabel*>(w)) {
      EXPECT_EQ(label->text(), c.text);
    }
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      EXPECT_EQ(button->text(), c.text);
    }
    if (auto* box = qobject_cast<QLineEdit*>(w)) {
      EXPECT_TRUE(box->text().isEmpty());
    }
  }
  EXPECT_EQ(inPlace_->findChild<QLabel*>(QStringLiteral("Label21"))->parentWidget(), inPlace_->Frame5());
  EXPECT_EQ(inPlace_->OptCLockSkip()->parentWidget(), inPlace_->Frame5());
  EXPECT_EQ(inPlace_->Frame5()->frameShape(), QFrame::NoFrame);
  EXPECT_TRUE(inPlace_->OptCLockWrite()->isChecked());
  EXPECT_FALSE(inPlace_->ChkPassword()->isChecked());
  EXPECT_FALSE(inPlace_->ChkWritePassword()->isChecked());
  EXPECT_FALSE(inPlace_->CmdLockDoc2()->isEnabled());
  EXPECT_TRUE(copy_->CmdLockDoc()->isEnabled());
}

// Six password boxes: "*", no input method, nothing that reveals or keeps
// the text, no length limit.
TEST_F(LockPageTest, PasswordBoxesHideWhatIsTyped) {
  for (QLineEdit* box : {copy_->txtPassword1(), copy_->txtPassword2(), inPlace_->txtOldPassword(),
                         inPlace_->txtOldWritePassword(), inPlace_->txtPass21(), inPlace_->txtPass22()}) {
    SCOPED_TRACE(box->objectName().toStdString());
    EXPECT_EQ(box->echoMode(), QLineEdit::Password);
    EXPECT_EQ(box->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, box), int('*'));
    EXPECT_FALSE(box->testAttribute(Qt::WA_InputMethodEnabled));
    EXPECT_TRUE(box->inputMethodHints().testFlag(Qt::ImhHiddenText));
    EXPECT_TRUE(box->inputMethodHints().testFlag(Qt::ImhSensitiveData));
    EXPECT_GE(box->maxLength(), 1 << 30);
    box->setText(QStringLiteral("秘密 secret"));
    EXPECT_EQ(box->displayText(), QString(9, QLatin1Char('*')));
  }
  EXPECT_EQ(copy_->txtLockDocDir()->echoMode(), QLineEdit::Normal);
}

TEST_F(LockPageTest, ButtonEnabledExactlyWhileABoxIsTicked) {
  struct Step {
    QCheckBox* box;
    bool enabled;
  } steps[] = {{inPlace_->ChkPassword(), true},      {inPlace_->ChkWritePassword(), true},
               {inPlace_->ChkPassword(), true},      {inPlace_->ChkWritePassword(), false},
               {inPlace_->ChkWritePassword(), true}, {inPlace_->ChkWritePassword(), false}};
  for (const Step& s : steps) {
    s.box->click();
    EXPECT_EQ(inPlace_->CmdLockDoc2()->isEnabled(), s.enabled);
  }
}

// The key shows the copy page below version 10 (rounded, a half to the
// even one), else the in-place page; the start-up step sizes both buttons.
TEST_F(LockPageTest, FrameByVersionAndButtonSizes) {
  struct Case {
    const char* version;
    bool copyPage;
  } cases[] = {
      {"9.0", true},   {"8.0", true},   {"9.49", true},  {"9.5", false},  // 9.5 is taken as 10
      {"10.0", false}, {"10.5", false}, {"12.0", false}, {"16.0", false},
      {"", false},     {"abc", false},  // not a number: the in-place page
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UsesProtectedCopyPage(QString::fromLatin1(c.version)), c.copyPage) << c.version;
    automation::Env().WordVersion = QString::fromLatin1(c.version);
    EXPECT_EQ(entry_->ShownFrame(), c.copyPage ? 0 : 1) << c.version;
  }
  auto steps = entry_->StartUpSteps();
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps[0].step, 20);
  EXPECT_LT(steps[0].sub, steps[1].sub);
  automation::ErrorTrap trap;
  for (auto& s : steps) s.run(trap);
  EXPECT_FALSE(trap.HasError());
  const QSize size(ui::Px(ui::OperationButtonSize().width()), ui::Px(ui::OperationButtonSize().height()));
  EXPECT_EQ(copy_->CmdLockDoc()->size(), size);
  EXPECT_EQ(inPlace_->CmdLockDoc2()->size(), size);
  EXPECT_EQ(copy_->CmdLockDoc()->pos(), ui::RectTw(6660, 1380, 0, 0).topLeft());
  EXPECT_TRUE(entry_->ShutdownSteps().empty());  // nothing of either page is stored
}

// The browse button: one trailing separator, Cancel keeps the text.
TEST_F(LockPageTest, BrowseForTheOutputFolder) {
  QString title;
  QString chosen = QStringLiteral("/data/out");
  ui::clsGetPath::SetHook([&](const QString& t, QWidget*) {
    title = t;
    return chosen;
  });
  copy_->CmdLockdocDir()->click();
  EXPECT_EQ(title, QStringLiteral("请选择一个文件夹"));
  EXPECT_EQ(copy_->txtLockDocDir()->text(), QStringLiteral("/data/out/"));
  chosen.clear();
  copy_->CmdLockdocDir()->click();
  EXPECT_EQ(copy_->txtLockDocDir()->text(), QStringLiteral("/data/out/"));
}

// A mismatch empties both boxes and puts the focus in the first; a short
// folder puts it in the folder box.
TEST_F(LockPageTest, CopyChecksMoveTheFocus) {
  testsupport::FakeWord word;
  auto installed = word.Install();
  host_.window.show();
  QApplication::setActiveWindow(&host_.window);
  host_.entries = {QStringLiteral("/d/a.doc")};
  copy_->txtPassword1()->setText(QStringLiteral("Secret"));
  copy_->txtPassword2()->setText(QStringLiteral("secret"));
  copy_->CmdLockDoc()->setFocus();
  copy_->CmdLockDoc()->click();
  EXPECT_EQ(BoxTexts(), QStringList{QStringLiteral("两次输入密码不一致，请重新输入！")});
  EXPECT_TRUE(copy_->txtPassword1()->text().isEmpty());
  EXPECT_TRUE(copy_->txtPassword2()->text().isEmpty());
  EXPECT_TRUE(copy_->txtPassword1()->hasFocus());

  boxes_.clear();
  copy_->txtPassword1()->setText(QStringLiteral("pw"));
  copy_->txtPassword2()->setText(QStringLiteral("pw"));
  copy_->txtLockDocDir()->setText(QStringLiteral("/"));
  copy_->CmdLockDoc()->click();
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].icon, MsgIcon::Critical);
  EXPECT_TRUE(copy_->txtLockDocDir()->hasFocus());
  EXPECT_EQ(word.CreationAttempts(), 0);
}

// While the run lets events through: the boxes take typing (and the next
// document sees it), but a click on the button, a box, another operation's
// button or a menu shortcut starts nothing, and a close waits for the end.
TEST_F(LockPageTest, DuringTheRunOnlyTheBoxesTakeInput) {
  testsupport::FakeWord word;
  auto installed = word.Install();
  auto* other = new QPushButton(QStringLiteral("other"), &host_.window);
  other->setGeometry(ui::Px(9000), ui::Px(2500), 60, 20);
  int otherClicks = 0;
  QObject::connect(other, &QPushButton::clicked, [&] { ++otherClicks; });
  auto* action = new QAction(&host_.window);
  action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
  host_.window.addAction(action);
  int actionRuns = 0;
  QObject::connect(action, &QAction::triggered, [&] { ++actionRuns; });

  const QString a = tmp_.filePath(QStringLiteral("a.doc"));
  const QString b = tmp_.filePath(QStringLiteral("b.doc"));
  for (const QString& p : {a, b}) {
    testsupport::WriteBytes(p, "x");
    word.AddDocument(p, QStringLiteral("text"));
  }
  host_.entries = {a, b};
  host_.window.show();
  QApplication::setActiveWindow(&host_.window);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host_.window));
  frames_[1]->raise();

  inPlace_->ChkPassword()->click();
  inPlace_->txtPass21()->setText(QStringLiteral("one"));
  int closes = 0;
  bool closedDuringRun = false;
  word.OnEvent([&](const QString& e) {
    if (!e.contains(QLatin1String(":Close:"))) return;
    if (++closes != 1) return;
    QTest::mouseClick(inPlace_->CmdLockDoc2(), Qt::LeftButton);
    QTest::mouseClick(inPlace_->ChkWritePassword(), Qt::LeftButton);
    QTest::mouseClick(other, Qt::LeftButton);
    QTest::keyClick(&host_.window, Qt::Key_M, Qt::ControlModifier);
    inPlace_->txtPass21()->setFocus();
    QTest::keyClick(inPlace_->txtPass21(), Qt::Key_End);
    QTest::keyClicks(inPlace_->txtPass21(), QStringLiteral("two"));
    host_.window.close();
    closedDuringRun = !host_.window.isVisible();
  });
  inPlace_->CmdLockDoc2()->click();
  EXPECT_EQ(closes, 2);
  EXPECT_EQ(otherClicks, 0);
  EXPECT_EQ(actionRuns, 0);
  EXPECT_FALSE(inPlace_->ChkWritePassword()->isChecked());
  EXPECT_FALSE(closedDuringRun);
  EXPECT_EQ(word.Document(a).password, QStringLiteral("one"));
  EXPECT_EQ(word.Document(b).password, QStringLiteral("onetwo"));
  EXPECT_EQ(BoxTexts(), QStringList{QStringLiteral("密码设置完成！")});
  EXPECT_TRUE(inPlace_->CmdLockDoc2()->isEnabled());
  EXPECT_TRUE(inPlace_->ChkPassword()->isEnabled());
  EXPECT_TRUE(host_.window.isVisible());
  QApplication::processEvents();  // the close that waited
  EXPECT_FALSE(host_.window.isVisible());
  // After the run, input reaches the window again.
  host_.window.show();
  QTest::mouseClick(other, Qt::LeftButton);
  EXPECT_EQ(otherClicks, 1);
}

}  // namespace
}  // namespace output
