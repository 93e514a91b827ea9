/*
 * Builds the page for two operations on the listed documents, merging them into one target and
 * inserting a given document into them, and passes the typed settings to RunUnite and RunInsert.
 * Each operation has its own panel, and ShowPanel swaps them on one spot. The constructor leaves
 * both hidden, so a start-up step has to call SelectUnite before the page is usable. Both file
 * dialogs use the one shared CommonDialog1 object and therefore set its options again before each
 * call.
 */
#include "operations/output/unite_page.h"

#include "operations/output/output_pages.h"
#include "ui/common_dialog.h"
#include "ui/page_host.h"
#include "ui/twips.h"

#include <QCheckBox>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <limits>

namespace output {

namespace {

// Left edges in twips. The panel not in use is parked far to the right as well as hidden; only its
// left edge ever changes.
constexpr int kShownLeft = 120;
constexpr int kAsideLeft = 60000;

// The parent owns the widget, so the raw pointers kept by the page need no delete. Positions are
// twips relative to that parent and are converted by RectTw.
template <class W>
W* Make(QWidget* parent, const char* name, const QString& text, int l, int t, int w, int h) {
  auto* widget = new W(text, parent);
  widget->setObjectName(QString::fromLatin1(name));
  widget->setGeometry(ui::RectTw(l, t, w, h));
  return widget;
}

QLineEdit* Box(QWidget* parent, const char* name, int l, int t, int w, int h) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setGeometry(ui::RectTw(l, t, w, h));
  return box;
}

// Both panels get the same size and top and start parked aside, so swapping them is a matter of
// the left edge alone.
QGroupBox* Panel(QWidget* parent, const char* name, const QString& caption) {
  auto* panel = new QGroupBox(caption, parent);
  panel->setObjectName(QString::fromLatin1(name));
  panel->setGeometry(ui::RectTw(kAsideLeft, 800, 9495, 1455));
  return panel;
}

// A label sized to its text.
QLabel* AutoLabel(QWidget* parent, const char* name, const QString& text, int l, int t) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->move(ui::Px(l), ui::Px(t));
  label->adjustSize();
  return label;
}

}  // namespace

// Radio buttons exclude each other among siblings. The two operation buttons hang on the page and
// the four position buttons on FraInsDoc_, so the two choices do not disturb one another.
UnitePage::UnitePage(ui::PageHost& host, QWidget* frame) : QWidget(frame), host_(host) {
  setObjectName(QStringLiteral("UnitePage"));
  uniteOption_ = Make<QRadioButton>(this, "OptUniteIns_Unite", QStringLiteral("将文档批量合并到指定文档中"), 180, 300,
                                    2835, 435);
  insertOption_ = Make<QRadioButton>(this, "OptUniteIns_Ins", QStringLiteral("文档中插入指定文档"), 3180, 300, 3435, 435);
  fraUnite_ = Panel(this, "fraUnite", QStringLiteral("将文档批量合并到指定文档中"));
  FraInsDoc_ = Panel(this, "FraInsDoc", QStringLiteral("文档中插入指定文档"));

  targetLabel_ = Make<QLabel>(fraUnite_, "Label1", QStringLiteral("将文件合并到文档："), 240, 420, 2895, 375);
  targetBox_ = Box(fraUnite_, "txtUniteFile", 1860, 360, 5055, 270);
  // Lifts QLineEdit's default limit of 32767 characters.
  targetBox_->setMaxLength(std::numeric_limits<int>::max());
  targetBrowse_ = Make<QPushButton>(fraUnite_, "Command1", QStringLiteral(".."), 6960, 360, 375, 315);
  // Starts from the button's own font, so only size and weight change and the family stays.
  QFont small = targetBrowse_->font();
  small.setPointSizeF(7.5);
  small.setBold(true);
  targetBrowse_->setFont(small);
  mergeButton_ = Make<QPushButton>(fraUnite_, "BtnUniteOK", QStringLiteral("合并"), 7620, 360, 855, 315);
  showResultBox_ = Make<QCheckBox>(fraUnite_, "ChkUniteShow", QStringLiteral("合并完成后打开新文档"), 240, 900, 2535, 255);
  pageBreakBox_ = Make<QCheckBox>(fraUnite_, "ChkPageBreak", QStringLiteral("在合并文档间插入分页符"), 2760, 900, 2475, 255);
  // The label lies under the box it names; the box stays on top.
  targetLabel_->lower();

  insertDocLabel_ = AutoLabel(FraInsDoc_, "Label22", QStringLiteral("要插入的文档："), 420, 360);
  insertDocBox_ = Box(FraInsDoc_, "txtInsDoc", 1680, 300, 5115, 315);
  insertDocBrowse_ = Make<QPushButton>(FraInsDoc_, "CmdInsdocPath", QStringLiteral(".."), 6780, 300, 315, 315);
  insertButton_ = Make<QPushButton>(FraInsDoc_, "CmdInsDoc", QStringLiteral("插入"), 7620, 240, 915, 375);
  atStart_ = Make<QRadioButton>(FraInsDoc_, "OptInsP1", QStringLiteral("插入文档开头"), 300, 840, 1815, 195);
  atEnd_ = Make<QRadioButton>(FraInsDoc_, "OptInsP2", QStringLiteral("插入文档结尾"), 2280, 840, 1515, 195);
  afterLines_ = Make<QRadioButton>(FraInsDoc_, "OptInsP3", QStringLiteral("从文档开头之后"), 4140, 840, 1635, 195);
  afterCountBox_ = Box(FraInsDoc_, "txtInsPosition", 5700, 780, 375, 270);
  // Three characters at most, so the largest count that can be typed is 999. The box for counting
  // from the end has the same limit.
  afterCountBox_->setMaxLength(3);
  afterUnit_ = AutoLabel(FraInsDoc_, "Label25", QStringLiteral("段"), 6120, 840);
  beforeLines_ = Make<QRadioButton>(FraInsDoc_, "OptInsP4", QStringLiteral("从文档末尾之前"), 6660, 840, 1635, 195);
  beforeCountBox_ = Box(FraInsDoc_, "txtInsPosition2", 8220, 780, 375, 270);
  beforeCountBox_->setMaxLength(3);
  beforeUnit_ = AutoLabel(FraInsDoc_, "Label26", QStringLiteral("段"), 8640, 840);
  atStart_->setChecked(true);

  // The clicked signal comes from the user alone; setChecked in code does not send it. Code that
  // selects a button must therefore call the handler itself, as SelectUnite does.
  connect(uniteOption_, &QRadioButton::clicked, this, &UnitePage::OptUniteIns_Unite_Click);
  connect(insertOption_, &QRadioButton::clicked, this, &UnitePage::OptUniteIns_Ins_Click);
  connect(targetBrowse_, &QPushButton::clicked, this, &UnitePage::Command1_Click);
  connect(mergeButton_, &QPushButton::clicked, this, &UnitePage::BtnUniteOK_Click);
  connect(insertDocBrowse_, &QPushButton::clicked, this, &UnitePage::CmdInsdocPath_Click);
  connect(insertButton_, &QPushButton::clicked, this, &UnitePage::CmdInsDoc_Click);
  connect(afterLines_, &QRadioButton::clicked, this, &UnitePage::OptInsP3_Click);
  connect(beforeLines_, &QRadioButton::clicked, this, &UnitePage::OptInsP4_Click);

  // Until start-up chooses, neither panel shows.
  fraUnite_->hide();
  FraInsDoc_->hide();
}

void UnitePage::SelectUnite() {
  uniteOption_->setChecked(true);
  OptUniteIns_Unite_Click();
}

// The common size is given in twips, so each side is converted before the resize. Positions stay
// as the constructor set them.
void UnitePage::SizeButtons() {
  const QSize size = ui::OperationButtonSize();
  for (QPushButton* b : {mergeButton_, insertButton_})
    b->resize(ui::Px(size.width()), ui::Px(size.height()));
}

// The left edge comes from a twips constant and goes through Px, while y() is already in pixels
// and must not be converted again. The old panel is hidden before the new one is shown, so the two
// are not visible together.
void UnitePage::ShowPanel(QGroupBox* shown, QGroupBox* aside) {
  shown->move(ui::Px(kShownLeft), shown->y());
  aside->move(ui::Px(kAsideLeft), aside->y());
  aside->hide();
  shown->show();
}

void UnitePage::OptUniteIns_Unite_Click() { ShowPanel(fraUnite_, FraInsDoc_); }

void UnitePage::OptUniteIns_Ins_Click() { ShowPanel(FraInsDoc_, fraUnite_); }

// This position needs a number, so the cursor goes straight to its box. The start and end
// positions need none and have no handler.
void UnitePage::OptInsP3_Click() { afterCountBox_->setFocus(Qt::OtherFocusReason); }

void UnitePage::OptInsP4_Click() { beforeCountBox_->setFocus(Qt::OtherFocusReason); }

// Uses the save dialog because the target is a file to be written and need not exist yet.
void UnitePage::Command1_Click() {
  ui::CommonDialog& dlg = ui::CommonDialog1();
  dlg.FileName.clear();
  dlg.Flags = 0x280002;
  dlg.Filter = QStringLiteral(
      "Word文档(*.doc;*.docx)|*.doc;*.docx|RTF文件(*.rtf)|*.rtf|网页文件(*.htm;*.html)|*.htm;*.html|文本文件(*.txt)|*.txt");
  // Every option this dialog relies on, so nothing is left from another user.
  dlg.DialogTitle.clear();
  dlg.InitDir.clear();
  dlg.DefaultExt.clear();
  dlg.FilterIndex = 1;
  dlg.MaxFileSize = 260;
  dlg.ShowSave(host_.Window());
  const QStringList chosen = dlg.FileNames();
  // Cancel leaves no name, which empties the box.
  targetBox_->setText(chosen.isEmpty() ? QString() : chosen.front());
}

// Unlike Command1_Click, cancelling here keeps the path already in the box.
void UnitePage::CmdInsdocPath_Click() {
  ui::CommonDialog& dlg = ui::CommonDialog1();
  dlg.DialogTitle = QStringLiteral("选择要插入的指定文档：");
  dlg.MaxFileSize = 500;
  dlg.FileName.clear();
  dlg.Flags = 0x281000;
  dlg.Filter = QStringLiteral("Word文档(*.doc;*.docx)|*.doc;*.docx");
  dlg.InitDir.clear();
  dlg.DefaultExt.clear();
  dlg.FilterIndex = 1;
  dlg.ShowOpen(host_.Window());
  const QStringList chosen = dlg.FileNames();
  // The trimmed text serves only to detect a blank name; the path is stored as chosen, with any
  // blanks it contains.
  if (!chosen.isEmpty() && !chosen.front().trimmed().isEmpty()) insertDocBox_->setText(chosen.front());
}

UniteOptions UnitePage::MergeOptions() const {
  UniteOptions o;
  o.target = targetBox_->text();
  o.pageBreak = pageBreakBox_->isChecked();
  o.showResult = showResultBox_->isChecked();
  return o;
}

InsertOptions UnitePage::InsertionOptions() const {
  InsertOptions o;
  o.insertDoc = insertDocBox_->text();
  // One button is checked at a time, so the order of the tests does not change the result. Start
  // also serves as the fallback if none is checked.
  o.at = beforeLines_->isChecked()  ? InsertAt::BeforeLines
         : afterLines_->isChecked() ? InsertAt::AfterLines
         : atStart_->isChecked()    ? InsertAt::Start
         : atEnd_->isChecked()      ? InsertAt::End
                                    : InsertAt::Start;
  // Both counts are handed over as typed, whichever position is chosen; the at field tells which
  // of them applies.
  o.afterCount = afterCountBox_->text();
  o.beforeCount = beforeCountBox_->text();
  return o;
}

void UnitePage::BtnUniteOK_Click() {
  ui::WindowRunView view(host_, mergeButton_);
  // Kept in a local because the target is needed again after the run, and must be the text the run
  // was given. The callback lets RunUnite switch the page break box on and off. If the run did not
  // go ahead, the target box keeps what the user typed.
  const UniteOptions options = MergeOptions();
  const automation::RunResult result =
      RunUnite(options, host_.Entries(), view, [this](bool enabled) { pageBreakBox_->setEnabled(enabled); });
  // From now on the box names the file that was written.
  if (result.ran) targetBox_->setText(UniteTargetPath(options.target));
}

// Nothing on the page depends on how the insertion ends, so the result is not kept.
void UnitePage::CmdInsDoc_Click() {
  ui::WindowRunView view(host_, insertButton_);
  RunInsert(InsertionOptions(), host_.Entries(), view);
}

// The steps are only built here and run later. Each captures this and asks for Widget() when it
// runs, so the page object must outlive the list. Every step goes through the trap's Try.
std::vector<ui::PageStep> UniteOperationPage::StartUpSteps() {
  return {
      {19, 0, [this](automation::ErrorTrap& trap) { trap.Try([&] { Widget()->SelectUnite(); }); }},
      // Among the operation buttons sized alike, these come eighth and ninth.
      {20, 8, [this](automation::ErrorTrap& trap) { trap.Try([&] { Widget()->SizeButtons(); }); }},
  };
}

std::unique_ptr<ui::OperationPage> MakeUnitePage() { return std::make_unique<UniteOperationPage>(); }

}  // namespace output
