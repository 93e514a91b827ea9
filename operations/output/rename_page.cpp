/*
 * Runs the rename page, where radio buttons choose which of three panels, all on one spot, is
 * shown. The click handlers keep the panels, the text boxes and the rename button consistent with
 * that choice, and CmdRename_Click gathers the widgets into RenameOptions for RunRename. Part of
 * the state is saved to the settings and restored from them. Changing a radio button or a list
 * from code does not emit the signals connected here, so the restoring code runs the handlers
 * itself, and its order matters because some handlers select a radio button.
 */
#include "operations/output/rename_page.h"
#include "operations/output/rename_layout.h"

#include "base/settings/settings.h"
#include "ui/msgbox.h"
#include "ui/page_host.h"
#include "ui/twips.h"

#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace output {
namespace {

using settings::kParam;
using settings::kRename;
// The first item of both case lists, and the text BothCasesKept compares with.
const QString kCaseKept = QStringLiteral("大小写不变");

// Picture1(0)'s own top; the resize layout lines the other panels up on it.
constexpr int kPanelTop = 1020;

// Shared base of the helpers below: a child named and placed in pixels, owned by its parent.
template <typename W>
W* Make(QWidget* parent, const QString& name, const QRect& geometry) {
  auto* w = new W(parent);
  w->setObjectName(name);
  w->setGeometry(geometry);
  return w;
}

QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text, const QRect& geometry) {
  auto* l = Make<QLabel>(parent, name, geometry);
  l->setText(text);
  return l;
}

// A list that is not editable shows its first item once the items are added, so index 0 is the
// starting choice.
QComboBox* MakeList(QWidget* parent, const QString& name, const QStringList& items, const QRect& geometry) {
  auto* c = Make<QComboBox>(parent, name, geometry);
  c->setEditable(false);
  c->addItems(items);
  return c;
}

QLineEdit* MakeText(QWidget* parent, const QString& name, const QString& text, const QRect& geometry) {
  auto* t = Make<QLineEdit>(parent, name, geometry);
  t->setText(text);
  return t;
}

// Radio buttons under the same parent exclude one another, so the parent decides the group: the
// three rename types share Frame2, insert and delete share the second panel.
QRadioButton* MakeOption(QWidget* parent, const QString& name, const QString& text, const QRect& geometry) {
  auto* r = Make<QRadioButton>(parent, name, geometry);
  r->setText(text);
  return r;
}

// ToListIndex gets the item count so that only an index the list has comes back. The result tells
// the caller whether to run the list's handler, since setCurrentIndex does not emit activated.
bool RestoreIndex(QComboBox* box, const QString& key, const QString& defaultValue) {
  const auto index = settings::ToListIndex(settings::GetSetting(kParam, key, defaultValue), box->count());
  if (!index) return false;  // the control stays as it was
  box->setCurrentIndex(*index);
  return true;
}

// The stored number exactly as written, not rounded: "3.4" is no 3.
bool StoredIs(const QString& section, const QString& key, const QString& defaultValue, double value) {
  const auto n = settings::ToNumber(settings::GetSetting(section, key, defaultValue));
  return n && *n == value;
}

}  // namespace

RenamePage::RenamePage(ui::PageHost& host, QWidget* parent) : QWidget(parent), host_(host) {
  using ui::RectTw;
  setObjectName(QStringLiteral("RenamePage"));

  Frame2_ = Make<QGroupBox>(this, QStringLiteral("Frame2"), RectTw(100, 300, 6915, 675));
  Frame2_->setTitle(QStringLiteral("  改名类型  "));
  Option1_ = MakeOption(Frame2_, QStringLiteral("Option1"), QStringLiteral("替代字符"), RectTw(180, 300, 1095, 195));
  Option4_ = MakeOption(Frame2_, QStringLiteral("Option4"), QStringLiteral("大小写改写"), RectTw(2160, 300, 1275, 195));
  Option3_ = MakeOption(Frame2_, QStringLiteral("Option3"), QStringLiteral("插入删除"), RectTw(4260, 300, 1095, 195));
  Option1_->setChecked(true);

  // The size is in twips, like the other arguments of RectTw.
  const QSize button = ui::OperationButtonSize();
  CmdRename_ = Make<QPushButton>(this, QStringLiteral("CmdRename"), RectTw(7200, 360, button.width(), button.height()));
  CmdRename_->setText(QStringLiteral("改名(&R)"));

  // All three panels get the same rectangle; the option handlers show one and hide the others.
  for (int i = 0; i < 3; ++i)
    Picture1_[size_t(i)] =
        Make<QWidget>(this, QStringLiteral("Picture1_%1").arg(i), RectTw(100, kPanelTop, 13000, 855));
  Picture1_[1]->hide();

  // Replace row.
  QWidget* p0 = Picture1_[0];
  Label4_ = MakeLabel(p0, QStringLiteral("Label4"), QStringLiteral("把主文件名中的"), RectTw(180, 240, 1260, 180));
  CmbRenameReplace_ = MakeList(p0, QStringLiteral("CmbRenameReplace"),
                               {QStringLiteral("第一个"), QStringLiteral("所有")}, RectTw(1560, 180, 1215, 300));
  txtSChar_ = MakeText(p0, QStringLiteral("txtSChar"), QString(), RectTw(2820, 180, 1800, 315));
  Label5_ = MakeLabel(p0, QStringLiteral("Label5"), QStringLiteral("替代为"), RectTw(4800, 240, 540, 180));
  txtRChar_ = MakeText(p0, QStringLiteral("txtRChar"), QString(), RectTw(5500, 180, 1800, 315));

  // Insert and delete rows.
  QWidget* p1 = Picture1_[1];
  // The order counts: index 1 is read as counting from the end, both in Options and in
  // CmbRenameInsertPos_Click.
  const QStringList positions{QStringLiteral("正数"), QStringLiteral("倒数")};
  OptInsert_ =
      MakeOption(p1, QStringLiteral("OptInsert"), QStringLiteral("主文件名（前缀）位置"), RectTw(120, 300, 2235, 180));
  OptInsert_->setChecked(true);
  CmbRenameInsertPos_[0] = MakeList(p1, QStringLiteral("CmbRenameInsertPos_0"), positions, RectTw(2220, 240, 735, 300));
  txtInsertPos_ = MakeText(p1, QStringLiteral("txtInsertPos"), QStringLiteral("1"), RectTw(3000, 240, 435, 270));
  lblRenamePos_[0] =
      MakeLabel(p1, QStringLiteral("lblRenamePos_0"), QStringLiteral("之后插入字符"), RectTw(3480, 300, 1080, 180));
  TxtInsert_ = MakeText(p1, QStringLiteral("TxtInsert"), QString(), RectTw(4620, 240, 2295, 270));
  // Also cuts a longer text that RestoreInsertDelete puts in.
  TxtInsert_->setMaxLength(100);
  OptDelete_ =
      MakeOption(p1, QStringLiteral("OptDelete"), QStringLiteral("主文件（前缀）位置"), RectTw(7500, 300, 2235, 180));
  CmbRenameInsertPos_[1] = MakeList(p1, QStringLiteral("CmbRenameInsertPos_1"), positions, RectTw(9420, 240, 735, 300));
  TxtDeletePos_ = MakeText(p1, QStringLiteral("TxtDeletePos"), QStringLiteral("1"), RectTw(10200, 240, 435, 270));
  lblRenamePos_[1] =
      MakeLabel(p1, QStringLiteral("lblRenamePos_1"), QStringLiteral("之后删除字符数"), RectTw(10695, 300, 1260, 180));
  TxtDelete_ = MakeText(p1, QStringLiteral("TxtDelete"), QStringLiteral("0"), RectTw(12000, 240, 435, 270));
  Label7_ = MakeLabel(p1, QStringLiteral("Label7"), QStringLiteral("个"), RectTw(12480, 300, 180, 180));

  // Case rows.
  QWidget* p2 = Picture1_[2];
  // Options casts the chosen index straight to LetterCase, so the items must stay in the order of
  // that enum.
  const QStringList cases{kCaseKept, QStringLiteral("全部大写"), QStringLiteral("全部小写")};
  Label8_ = MakeLabel(p2, QStringLiteral("Label8"), QStringLiteral("主文件名部分："), RectTw(540, 120, 1275, 195));
  CmbPrefix_ = MakeList(p2, QStringLiteral("CmbPrefix"), cases, RectTw(2040, 60, 1635, 300));
  Label9_ = MakeLabel(p2, QStringLiteral("Label9"), QStringLiteral("后缀名部分："), RectTw(540, 480, 1515, 195));
  CmbSuffix_ = MakeList(p2, QStringLiteral("CmbSuffix"), cases, RectTw(2040, 420, 1635, 300));

  // These three boxes take digits only. The event filter judges key presses one at a time, and the
  // validator covers the other ways in.
  for (QLineEdit* box : {TxtDelete_, txtInsertPos_, TxtDeletePos_}) {
    box->installEventFilter(this);
    // Text that arrives without a key press (context-menu paste, a drop, an
    // input method) may hold digits only.
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), box));
    box->setInputMethodHints(Qt::ImhDigitsOnly);
  }

  connect(CmdRename_, &QPushButton::clicked, this, &RenamePage::CmdRename_Click);
  // clicked comes from the user, not from setChecked; code that switches an option goes through
  // Select.
  connect(Option1_, &QRadioButton::clicked, this, &RenamePage::Option1_Click);
  connect(Option3_, &QRadioButton::clicked, this, &RenamePage::Option3_Click);
  connect(Option4_, &QRadioButton::clicked, this, &RenamePage::Option4_Click);
  connect(OptInsert_, &QRadioButton::clicked, this, &RenamePage::OptInsert_Click);
  connect(OptDelete_, &QRadioButton::clicked, this, &RenamePage::OptDelete_Click);
  // activated: the user's choice, also of the item already shown; code that
  // sets an index runs the handler itself.
  connect(CmbRenameInsertPos_[0], &QComboBox::activated, this, [this] { CmbRenameInsertPos_Click(0); });
  connect(CmbRenameInsertPos_[1], &QComboBox::activated, this, [this] { CmbRenameInsertPos_Click(1); });
  connect(CmbPrefix_, &QComboBox::activated, this, &RenamePage::CmbPrefix_Click);
  connect(CmbSuffix_, &QComboBox::activated, this, &RenamePage::CmbSuffix_Click);
}

// Does what a click would do. The handler runs even if the button was already checked, which
// brings the panels and boxes in line again after a restore.
void RenamePage::Select(QRadioButton* button) {
  button->setChecked(true);
  if (button == Option1_)
    Option1_Click();
  else if (button == Option3_)
    Option3_Click();
  else if (button == Option4_)
    Option4_Click();
  else if (button == OptInsert_)
    OptInsert_Click();
  else if (button == OptDelete_)
    OptDelete_Click();
}

bool RenamePage::BothCasesKept() const {
  return CmbPrefix_->currentText() == kCaseKept && CmbSuffix_->currentText() == kCaseKept;
}

// The case lists are not kept in the settings, so they start at the first item each time. The
// handler runs after each list is set; the second call sees both new values and settles the
// button.
void RenamePage::RestoreStartState() {
  for (QWidget* panel : Picture1_) panel->hide();
  Picture1_[0]->show();
  CmbPrefix_->setCurrentIndex(0);
  CmbPrefix_Click();
  CmbSuffix_->setCurrentIndex(0);
  CmbSuffix_Click();
}

// No handler follows, because nothing else on the page depends on this list.
void RenamePage::RestoreReplaceMode() {
  RestoreIndex(CmbRenameReplace_, QStringLiteral("CmbRenameReplace"), QStringLiteral("0"));
}

// Each restored list runs its handler, which also selects its radio button, so the delete side
// usually ends up chosen here. RestoreRenameType has to come later to put the stored choice back.
// The keys must match those in SaveInsertPositions.
void RenamePage::RestoreInsertDelete() {
  if (RestoreIndex(CmbRenameInsertPos_[0], QStringLiteral("CmbRenameInsertPos"), QStringLiteral("0")))
    CmbRenameInsertPos_Click(0);
  if (RestoreIndex(CmbRenameInsertPos_[1], QStringLiteral("CmbRenameInsertPos_1"), QStringLiteral("0")))
    CmbRenameInsertPos_Click(1);
  TxtInsert_->setText(settings::GetSetting(kParam, QStringLiteral("TxtInsert"), QString()));
  // With nothing stored the box shows 0, not the 1 it was built with.
  txtInsertPos_->setText(settings::GetSetting(kParam, QStringLiteral("txtInsertPos"), QStringLiteral("0")));
}

// Anything but exactly 3 or 4, including text that is no number, selects the replace option. With
// 4 the rename button ends up disabled, since RestoreStartState has set both case lists to
// unchanged.
void RenamePage::RestoreRenameType() {
  if (StoredIs(kRename, QStringLiteral("Cmd"), QStringLiteral("1"), 3))
    Select(Option3_);
  else if (StoredIs(kRename, QStringLiteral("Cmd"), QStringLiteral("1"), 4))
    Select(Option4_);
  else
    Select(Option1_);
  // Comes last because its handler sets all four insert and delete boxes, whatever Option3_Click
  // left. It touches no panel, so it works with the second panel hidden. With nothing stored,
  // delete is selected.
  Select(StoredIs(kRename, QStringLiteral("Cmd3"), QStringLiteral("0"), 1) ? OptInsert_ : OptDelete_);
}

// The order is needed: the start state comes before the type, whose handler looks at the case
// lists, and the insert and delete lists come before it because their handlers change the radio
// buttons.
void RenamePage::RestoreSettings() {
  RestoreStartState();
  RestoreReplaceMode();
  RestoreInsertDelete();
  RestoreRenameType();
}

void RenamePage::SaveInsertPositions() const {
  settings::SaveSetting(kParam, QStringLiteral("CmbRenameInsertPos"),
                        QString::number(CmbRenameInsertPos_[0]->currentIndex()));
  settings::SaveSetting(kParam, QStringLiteral("CmbRenameInsertPos_1"),
                        QString::number(CmbRenameInsertPos_[1]->currentIndex()));
}

void RenamePage::SaveInsertTexts() const {
  settings::SaveSetting(kParam, QStringLiteral("TxtInsert"), TxtInsert_->text());
  settings::SaveSetting(kParam, QStringLiteral("txtInsertPos"), txtInsertPos_->text());
}

void RenamePage::SaveReplaceMode() const {
  settings::SaveSetting(kParam, QStringLiteral("CmbRenameReplace"), QString::number(CmbRenameReplace_->currentIndex()));
}

// Writes the numbers RestoreRenameType compares with. The insert or delete choice is stored
// whichever type is selected, so it survives a session spent in another mode.
void RenamePage::SaveRenameType() const {
  const char* type = Option4_->isChecked() ? "4" : Option3_->isChecked() ? "3" : "1";
  settings::SaveSetting(kRename, QStringLiteral("Cmd"), QString::fromLatin1(type));
  settings::SaveSetting(kRename, QStringLiteral("Cmd3"),
                        OptInsert_->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

// The search and replacement texts, the two delete boxes and the case lists are not stored.
void RenamePage::SaveSettings() const {
  SaveInsertPositions();
  SaveInsertTexts();
  SaveReplaceMode();
  SaveRenameType();
}

// Takes a snapshot of the widgets. The boxes of every mode are copied, and mode tells which of
// them count. Positions and the delete count stay text here.
RenameOptions RenamePage::Options() const {
  RenameOptions o;
  // A list without a current item reports -1, which is taken as the first entry so that the cast
  // gets a valid index.
  const auto prefix = LetterCase(CmbPrefix_->currentIndex() < 0 ? 0 : CmbPrefix_->currentIndex());
  const auto suffix = LetterCase(CmbSuffix_->currentIndex() < 0 ? 0 : CmbSuffix_->currentIndex());
  o.mode = ChooseRenameMode(Option1_->isChecked(), Option4_->isChecked(), Option3_->isChecked(),
                            OptInsert_->isChecked(), prefix, suffix);
  o.findText = txtSChar_->text();
  o.replaceText = txtRChar_->text();
  o.replaceAll = CmbRenameReplace_->currentIndex() == 1;
  o.baseCase = prefix;
  o.extCase = suffix;
  o.insertText = TxtInsert_->text();
  o.insertPos = txtInsertPos_->text();
  o.insertFromEnd = CmbRenameInsertPos_[0]->currentIndex() == 1;
  o.deletePos = TxtDeletePos_->text();
  o.deleteCount = TxtDelete_->text();
  o.deleteFromEnd = CmbRenameInsertPos_[1]->currentIndex() == 1;
  return o;
}

void RenamePage::CmdRename_Click() {
  // The view is tied to the rename button and lives as long as the call that uses it.
  ui::WindowRunView view(host_, CmdRename_);
  RunRename(host_.Entries(), Options(), view);
}

// Enables the button without a condition, because the case page may have left it disabled.
void RenamePage::Option1_Click() {
  CmdRename_->setEnabled(true);
  Picture1_[0]->show();
  Picture1_[1]->hide();
  Picture1_[2]->hide();
}

void RenamePage::Option3_Click() {
  CmdRename_->setEnabled(true);
  for (QWidget* panel : Picture1_) panel->hide();
  Picture1_[1]->show();
  // Only switches off the side not in use; switching boxes on is left to OptInsert_Click and
  // OptDelete_Click.
  if (OptInsert_->isChecked()) {
    TxtDeletePos_->setEnabled(false);
    TxtDelete_->setEnabled(false);
  } else {
    TxtInsert_->setEnabled(false);
    txtInsertPos_->setEnabled(false);
  }
}

void RenamePage::Option4_Click() {
  // With both parts left unchanged there would be nothing to rename, so the button waits for a
  // choice.
  CmdRename_->setEnabled(!BothCasesKept());
  for (QWidget* panel : Picture1_) panel->hide();
  Picture1_[2]->show();
}

// Tests Option4 too, so that unchanged case lists disable the button only while the case panel is
// the chosen type. The condition covers both lists, which is why the suffix handler simply calls
// this one.
void RenamePage::CmbPrefix_Click() { CmdRename_->setEnabled(!(Option4_->isChecked() && BothCasesKept())); }

void RenamePage::CmbSuffix_Click() { CmbPrefix_Click(); }

// The mirror image of OptDelete_Click: between them they keep exactly one pair of boxes open for
// typing.
void RenamePage::OptInsert_Click() {
  TxtDelete_->setEnabled(false);
  TxtDeletePos_->setEnabled(false);
  txtInsertPos_->setEnabled(true);
  TxtInsert_->setEnabled(true);
}

void RenamePage::OptDelete_Click() {
  TxtDelete_->setEnabled(true);
  TxtDeletePos_->setEnabled(true);
  TxtInsert_->setEnabled(false);
  txtInsertPos_->setEnabled(false);
}

// Index 0 is the insert list and 1 the delete list. Counting from the end turns the label from
// "after" to "before", and using a list also selects the radio button it belongs to.
void RenamePage::CmbRenameInsertPos_Click(int index) {
  const bool fromEnd = CmbRenameInsertPos_[size_t(index)]->currentIndex() == 1;
  if (index == 0) {
    lblRenamePos_[0]->setText(fromEnd ? QStringLiteral("之前插入字符") : QStringLiteral("之后插入字符"));
    Select(OptInsert_);
  } else {
    lblRenamePos_[1]->setText(fromEnd ? QStringLiteral("之前删除字符数") : QStringLiteral("之后删除字符数"));
    Select(OptDelete_);
  }
}

// True means the key must not reach the box. "7" and Backspace pass, "a" is refused, and an arrow
// key passes because it carries no text.
bool RenamePage::RefuseKey(QObject* box, QEvent* event) {
  auto* key = static_cast<QKeyEvent*>(event);
  bool refuse = true;
  if (key->matches(QKeySequence::Paste) || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
    refuse = true;  // Enter and Ctrl+V count as typed characters
  } else if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab || key->key() == Qt::Key_Delete) {
    refuse = false;  // no character typed: focus moves, Delete edits
  } else {
    const QString text = key->text();
    const auto allowed = [](QChar c) {
      return c == QLatin1Char('\b') || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
    };
    // No text: arrows, Home, End, bare modifiers.
    refuse = !text.isEmpty() && !(text.size() == 1 && allowed(text[0]));
  }
  // The delete position box refuses the same keys but shows no message.
  if (refuse && box != TxtDeletePos_)
    ui::MsgBox(host_.Window(), QStringLiteral("请输入数字！"), automation::MsgIcon::Information);
  return refuse;
}

// Returning true swallows the key press. Events of other kinds, and those of other objects, go on
// to the base class.
bool RenamePage::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress &&
      (watched == TxtDelete_ || watched == txtInsertPos_ || watched == TxtDeletePos_))
    return RefuseKey(watched, event);
  return QWidget::eventFilter(watched, event);
}

}  // namespace output

namespace output {

// Works in twips and converts back: the widgets' pixel geometry goes through ComputeRenameLayout,
// which puts the frame at 100, 300 and lines the panels up with its left edge and the first
// panel's top and height.
void RenamePage::LayoutPanels() {
  auto toTw = [](const QRect& r) {
    return QRect(ui::Twips(r.x()), ui::Twips(r.y()), ui::Twips(r.width()), ui::Twips(r.height()));
  };
  // All three rectangles are read before anything moves, so each panel is computed from the same
  // starting state.
  const QRect pics[3] = {toTw(Picture1_[0]->geometry()), toTw(Picture1_[1]->geometry()),
                         toTw(Picture1_[2]->geometry())};
  const RenameLayout rl = ComputeRenameLayout(toTw(Frame2_->geometry()), pics);
  // Only the position is applied; the frame keeps its size.
  Frame2_->move(ui::Px(rl.frame2.x()), ui::Px(rl.frame2.y()));
  for (int i = 0; i < 3; ++i) {
    const QRect& r = rl.picture[i];
    Picture1_[size_t(i)]->move(ui::Px(r.x()), ui::Px(r.y()));
    // A negative width or height is skipped: the panel still moves but keeps its old size.
    if (r.width() >= 0 && r.height() >= 0) Picture1_[size_t(i)]->resize(ui::Px(r.width()), ui::Px(r.height()));
  }
}

}  // namespace output
