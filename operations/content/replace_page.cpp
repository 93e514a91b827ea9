/*
 * Builds the find-and-replace page in code, at fixed positions in twips, and starts the run from
 * it. The controls hold the page's only settings: Options() copies them into a ReplaceOptions when
 * the button is pressed, and the run works from that copy, not from the widgets. An empty find
 * text is caught by the run's own check, which asks for the focus on "txtFind", so that object
 * name has to match.
 */
#include "operations/content/replace_page.h"

#include "ui/page_host.h"
#include "ui/twips.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <limits>

namespace content {

namespace {

// W needs a constructor taking a caption and a parent, as labels, push buttons, check boxes and
// radio buttons have. The parent owns the new widget.
template <class W>
W* Place(QWidget* parent, const char* name, const QString& caption, int left, int top, int width, int height) {
  auto* w = new W(caption, parent);
  w->setObjectName(QString::fromLatin1(name));
  w->setGeometry(ui::RectTw(left, top, width, height));
  return w;
}

QLineEdit* PlaceEdit(QWidget* parent, const char* name, int left, int top, int width, int height) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  e->setGeometry(ui::RectTw(left, top, width, height));
  // QLineEdit otherwise stops at 32767 characters and would cut a longer pasted text.
  e->setMaxLength(std::numeric_limits<int>::max());  // no limit of its own
  return e;
}

}  // namespace

ReplacePage::ReplacePage(ui::PageHost& host, QWidget* parent) : QWidget(parent), host_(host) {
  setObjectName(QStringLiteral("ReplacePage"));
  resize(ui::Px(9375), ui::Px(2115));

  findLabel = Place<QLabel>(this, "Label10", QStringLiteral("查找内容："), 120, 420, 900, 180);
  txtFind = PlaceEdit(this, "txtFind", 1080, 360, 2055, 270);
  replaceLabel = Place<QLabel>(this, "Label11", QStringLiteral("替换为："), 3420, 420, 900, 180);
  txtReplaceWith = PlaceEdit(this, "txtReplaceWith", 4200, 360, 2055, 270);
  CmdReplace = Place<QPushButton>(this, "CmdReplace", QStringLiteral("替换(&R)"), 6480, 360, 975, 315);
  const QSize button = ui::OperationButtonSize();  // start-up sizes it like the other operation buttons
  // Changes the size only; the corner given to Place stays at 6480, 360.
  CmdReplace->resize(ui::Px(button.width()), ui::Px(button.height()));
  ChkMatchCase = Place<QCheckBox>(this, "ChkMatchCase", QStringLiteral("区分大小写"), 120, 940, 1335, 255);
  ChkMatchByte = Place<QCheckBox>(this, "ChkMatchByte", QStringLiteral("区分全角半角"), 1740, 940, 1455, 255);
  ChkReplaceShape =
      Place<QCheckBox>(this, "ChkReplaceShape", QStringLiteral("替换时包含文本框中的内容"), 3600, 940, 2475, 255);
  ChkHyperLink = Place<QCheckBox>(this, "ChkHyperLink", QStringLiteral("替换文档中的超链接地址"), 6480, 940, 3375, 255);
  readOnlyLabel = Place<QLabel>(this, "Label18", QStringLiteral("对只读文件："), 120, 1500, 1095, 255);
  OptReadOnlySkip = Place<QRadioButton>(this, "OptReadOnlySkip", QStringLiteral("跳过"), 1140, 1500, 675, 255);
  OptReadOnlyUpdate =
      Place<QRadioButton>(this, "OptReadOnlyUpdate", QStringLiteral("改为可写文件处理"), 1860, 1500, 1755, 255);

  ChkMatchCase->setChecked(false);
  ChkMatchByte->setChecked(true);
  ChkReplaceShape->setChecked(true);
  ChkHyperLink->setChecked(false);
  // The two radio buttons share this page as parent, so Qt makes them exclusive: checking this one
  // leaves OptReadOnlySkip off, and Options() needs to read just that one.
  OptReadOnlyUpdate->setChecked(true);

  setTabOrder(txtFind, txtReplaceWith);
  setTabOrder(txtReplaceWith, CmdReplace);
  setTabOrder(CmdReplace, ChkMatchCase);
  setTabOrder(ChkMatchCase, ChkMatchByte);
  setTabOrder(ChkMatchByte, OptReadOnlyUpdate);
  setTabOrder(OptReadOnlyUpdate, OptReadOnlySkip);
  setTabOrder(OptReadOnlySkip, ChkReplaceShape);
  setTabOrder(ChkReplaceShape, ChkHyperLink);

  connect(CmdReplace, &QPushButton::clicked, this, &ReplacePage::CmdReplace_Click);
}

ReplaceOptions ReplacePage::Options() const {
  ReplaceOptions o;
  o.findText = txtFind->text();
  o.replaceWith = txtReplaceWith->text();
  o.matchCase = ChkMatchCase->isChecked();
  o.matchByte = ChkMatchByte->isChecked();
  o.replaceShape = ChkReplaceShape->isChecked();
  o.hyperLink = ChkHyperLink->isChecked();
  o.readOnlySkip = OptReadOnlySkip->isChecked();
  return o;
}

void ReplacePage::CmdReplace_Click() {
  // The view is a local passed by reference, so RunReplace has to be finished with it on return.
  ui::WindowRunView view(host_, CmdReplace);
  RunReplace(Options(), host_.Entries(), view);
}

}  // namespace content
