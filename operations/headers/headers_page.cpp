/*
 * Builds the page that sets headers, footers and page numbers, keeps its controls enabled in line
 * with each other, and starts the run. The constructor fills in defaults, start-up steps then lay
 * stored settings over them, and shutdown steps write the settings back. A press of the button
 * passes the page itself to RunHeaderFooter as the source of the options, so Read reports the
 * controls as they are when it is called. While running_ is set, OthersEnabled and the event
 * filter keep the rest of the window from disturbing the run.
 */
#include "operations/headers/headers_page.h"

#include "automation/environment.h"
#include "automation/error_trap.h"
#include "base/settings/settings.h"
#include "operations/headers/headers_pages.h"
#include "ui/common_dialog.h"
#include "ui/page_host.h"
#include "ui/twips.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>

#include <algorithm>
#include <limits>

namespace headers {
namespace {

using settings::kParam;

// For widgets that are built from a parent alone. The parent owns the result, and the geometry is
// relative to it, which matters for the controls inside Frame3.
template <typename W>
W* Make(QWidget* parent, const QString& name, const QRect& geometry) {
  auto* w = new W(parent);
  w->setObjectName(name);
  w->setGeometry(geometry);
  return w;
}

template <typename W>
W* MakeText(QWidget* parent, const QString& name, const QString& text, const QRect& geometry) {
  auto* w = Make<W>(parent, name, geometry);
  w->setText(text);
  return w;
}

// Option captions in the window-text colour, whatever the style would use.
void WindowTextCaption(QRadioButton* button) {
  QPalette p = button->palette();
  p.setColor(QPalette::ButtonText, p.color(QPalette::WindowText));
  button->setPalette(p);
}

// When the stored text gives no check value the box is left alone, so the constructor's default
// stands.
void RestoreCheck(QCheckBox* box, const QString& key) {
  if (const auto v = settings::ToCheckValue(settings::Read(kParam, key))) SetCheckValue(box, *v);
}

// The list must already be filled, because its item count is passed along to judge the stored
// index. Without a usable index the current choice stays.
void RestoreIndex(QComboBox* box, const QString& key) {
  if (const auto i = settings::ToListIndex(settings::Read(kParam, key), box->count())) box->setCurrentIndex(*i);
}

// Captions and patterns alternate between the bars. The Chinese text is why these are later read
// as UTF-8.
const char kFilterDocx[] = "图像文件(*.bmp;*.jpg;*.gif)|*.bmp;*.gif;*.jpg;*.jpeg|文档模板(*.doc;*.docx)|*.doc;*.docx";
const char kFilterDoc[] = "图像文件(*.bmp;*.jpg;*.gif)|*.bmp;*.gif;*.jpg;*.jpeg|文档模板(*.doc)|*.doc";

class HeaderFooterOperationPage : public ui::WidgetPage<HeaderFooterPage> {
 public:
  std::vector<ui::PageStep> StartUpSteps() override {
    // Each runs before the other pages' part of the same step.
    return {{17, 0, [this](automation::ErrorTrap& trap) { widget_->RestoreTexts(trap); }},
            // The rename page's CmbRenameReplace (22.1) comes between the
            // lists and the page-number boxes.
            {22, 0, [this](automation::ErrorTrap& trap) { widget_->RestoreChoices(trap); }},
            {22, 2, [this](automation::ErrorTrap& trap) { widget_->RestorePageNumberChoices(trap); }}};
  }
  // Checks, lists and texts are saved in separate steps so that each group has its own place in
  // the shutdown order shared with other pages.
  std::vector<ui::PageStep> ShutdownSteps() override {
    return {{3, 0, [this](automation::ErrorTrap&) { widget_->SaveChecks(); }},
            {6, 1, [this](automation::ErrorTrap&) { widget_->SaveLists(); }},
            {7, 0, [this](automation::ErrorTrap&) { widget_->SaveTexts(); }}};
  }
};

}  // namespace

std::unique_ptr<ui::OperationPage> MakeHeaderFooterPage() { return std::make_unique<HeaderFooterOperationPage>(); }

// A cast would not do: Qt counts partially checked as 1 and checked as 2, so grayed and ticked
// would change places in the settings.
int CheckValue(const QCheckBox* box) {
  switch (box->checkState()) {
    case Qt::Unchecked:
      return 0;
    case Qt::Checked:
      return 1;
    case Qt::PartiallyChecked:
      return 2;
  }
  return 0;
}

// Any value other than 1 and 2 clears the box. The three-state mode is switched on for 2 but not
// off again here; that is left to the click handler set up in the constructor.
void SetCheckValue(QCheckBox* box, int value) {
  if (value == 2) {
    box->setTristate(true);
    box->setCheckState(Qt::PartiallyChecked);
  } else {
    box->setCheckState(value == 1 ? Qt::Checked : Qt::Unchecked);
  }
}

// Lists are filled before an index is chosen, and the handlers are called last because they touch
// controls from all over the page.
HeaderFooterPage::HeaderFooterPage(ui::PageHost& host, QWidget* parent) : QWidget(parent), host_(host) {
  using ui::RectTw;
  setObjectName(QStringLiteral("HeaderFooterPage"));

  Label13 = MakeText<QLabel>(this, QStringLiteral("Label13"), QStringLiteral("批量设置文档页眉页脚："),
                             RectTw(120, 360, 1980, 180));
  const QSize button = ui::OperationButtonSize();
  CmdHeaderFooter = MakeText<QPushButton>(this, QStringLiteral("CmdHeaderFooter"), QStringLiteral("设置(&S)"),
                                          RectTw(7140, 240, button.width(), button.height()));

  ChkSetHeader = MakeText<QCheckBox>(this, QStringLiteral("ChkSetHeader"), QStringLiteral("设置页眉："),
                                     RectTw(120, 600, 1275, 315));
  ChkSetHeader->setChecked(true);
  ChkHeader = MakeText<QCheckBox>(this, QStringLiteral("ChkHeader"),
                                  QStringLiteral("替换文档原有页眉（不保留原有页眉）"), RectTw(1560, 600, 3435, 315));
  // Starts grayed and stays three-state for good: this box and ChkFooter are left out of the
  // plainAfterClick loop below, so clicks go through all three values.
  SetCheckValue(ChkHeader, 2);
  OptTxtHeader = MakeText<QRadioButton>(this, QStringLiteral("OptTxtHeader"), QStringLiteral("文字页眉"),
                                        RectTw(120, 960, 1035, 255));
  OptTxtHeader->setChecked(true);
  txtHeader = Make<QLineEdit>(this, QStringLiteral("txtHeader"), RectTw(1140, 960, 3375, 330));
  // Lifts the line edit's default limit of 32767 characters, which would otherwise cut longer
  // text.
  txtHeader->setMaxLength(std::numeric_limits<int>::max());
  OptPicHeader = MakeText<QRadioButton>(this, QStringLiteral("OptPicHeader"), QStringLiteral("图像或文档页眉"),
                                        RectTw(4800, 960, 1695, 255));
  txtPicHeader = Make<QLineEdit>(this, QStringLiteral("txtPicHeader"), RectTw(6360, 960, 3375, 330));
  // The path cannot be typed; it gets here through PickFile, and a click on either header option
  // empties it.
  txtPicHeader->setReadOnly(true);
  BtnPicHeader =
      MakeText<QPushButton>(this, QStringLiteral("BtnPicHeader"), QStringLiteral(".."), RectTw(9720, 960, 315, 315));
  BtnPicHeader->setToolTip(QStringLiteral("选取图像"));
  BtnPicHeader->setEnabled(false);
  Label6 = MakeText<QLabel>(
      this, QStringLiteral("Label6"),
      QStringLiteral("请注意：文档页眉或页脚，是用一个文档的正文内容（而不是页眉页脚）设置其他文档的页眉页脚。"),
      RectTw(10440, 960, 3015, 615));
  Label6->setWordWrap(true);
  Label6->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // The note is read whole: a font taller than the design's gets the lines it needs.
  Label6->resize(Label6->width(), std::max(Label6->height(), Label6->heightForWidth(Label6->width())));

  ChkSetFooter = MakeText<QCheckBox>(this, QStringLiteral("ChkSetFooter"), QStringLiteral("设置页脚："),
                                     RectTw(120, 1320, 1215, 375));
  ChkSetFooter->setChecked(true);
  ChkFooter = MakeText<QCheckBox>(this, QStringLiteral("ChkFooter"),
                                  QStringLiteral("替换文档原有页脚（不保留原有页脚）"), RectTw(1560, 1320, 3495, 375));
  SetCheckValue(ChkFooter, 2);

  // Its own container, so the footer options form a group apart from the header's.
  Frame3 = Make<QFrame>(this, QStringLiteral("Frame3"), RectTw(60, 1620, 9975, 495));
  Frame3->setFrameShape(QFrame::NoFrame);
  OptTxtFooter = MakeText<QRadioButton>(Frame3, QStringLiteral("OptTxtFooter"), QStringLiteral("文字页脚"),
                                        RectTw(60, 120, 1095, 255));
  OptTxtFooter->setChecked(true);
  txtFooter = Make<QLineEdit>(Frame3, QStringLiteral("txtFooter"), RectTw(1080, 120, 3375, 315));
  txtFooter->setMaxLength(std::numeric_limits<int>::max());
  OptPicFooter = MakeText<QRadioButton>(Frame3, QStringLiteral("OptPicFooter"), QStringLiteral("图像或文档页脚"),
                                        RectTw(4740, 120, 1575, 315));
  txtPicFooter = Make<QLineEdit>(Frame3, QStringLiteral("txtPicFooter"), RectTw(6300, 120, 3375, 315));
  txtPicFooter->setReadOnly(true);
  BtnPicFooter =
      MakeText<QPushButton>(Frame3, QStringLiteral("BtnPicFooter"), QStringLiteral(".."), RectTw(9660, 120, 315, 315));
  BtnPicFooter->setToolTip(QStringLiteral("选取图像"));
  BtnPicFooter->setEnabled(false);

  chkPageNumber =
      MakeText<QCheckBox>(this, QStringLiteral("chkPageNumber"), QStringLiteral("页码："), RectTw(120, 2280, 855, 195));
  Label36 = MakeText<QLabel>(this, QStringLiteral("Label36"), QStringLiteral("位置："), RectTw(1140, 2280, 540, 180));
  Label36->adjustSize();
  CmbPageNumberPosition = Make<QComboBox>(this, QStringLiteral("CmbPageNumberPosition"), RectTw(1740, 2220, 1875, 300));
  CmbPageNumberPosition->addItems({QStringLiteral("页面顶端（页眉）"), QStringLiteral("页面底顶（页脚）")});
  CmbPageNumberPosition->setCurrentIndex(1);
  Label37 = MakeText<QLabel>(this, QStringLiteral("Label37"), QStringLiteral("对齐："), RectTw(3960, 2280, 540, 180));
  Label37->adjustSize();
  CmbPageNumberAlign = Make<QComboBox>(this, QStringLiteral("CmbPageNumberAlign"), RectTw(4500, 2220, 1815, 300));
  const QStringList aligns = {QStringLiteral("左侧"), QStringLiteral("居中"), QStringLiteral("右侧"),
                              QStringLiteral("内侧"), QStringLiteral("外侧")};
  // Each item carries its own number as data, 0 for the first to 4 for the last, and Read takes
  // the alignment from that data. The default index 2 therefore gives 2.
  for (int i = 0; i < aligns.size(); ++i) CmbPageNumberAlign->addItem(aligns[i], i);
  CmbPageNumberAlign->setCurrentIndex(2);
  ChkFirstPagePageNumber = MakeText<QCheckBox>(this, QStringLiteral("ChkFirstPagePageNumber"),
                                               QStringLiteral("首页显示页码"), RectTw(6660, 2280, 1515, 255));
  ChkFirstPagePageNumber->setEnabled(false);
  CmbPageNumberPosition->setEnabled(false);
  CmbPageNumberAlign->setEnabled(false);

  for (QRadioButton* b : {OptTxtHeader, OptPicHeader, OptTxtFooter, OptPicFooter}) WindowTextCaption(b);

  // A set box shows a stored grayed value; a click makes it a plain box again.
  auto plainAfterClick = [](QCheckBox* box) {
    // A click on a grayed box moves it to ticked, and the handler then drops the third state, so
    // later clicks only switch between ticked and clear. The clicked signal is not sent for
    // changes made in code, so restoring a grayed value does not trigger this.
    connect(box, &QCheckBox::clicked, box, [box] {
      if (box->checkState() != Qt::PartiallyChecked) box->setTristate(false);
    });
  };
  for (QCheckBox* box : {ChkSetHeader, ChkSetFooter, chkPageNumber, ChkFirstPagePageNumber}) plainAfterClick(box);

  connect(CmdHeaderFooter, &QPushButton::clicked, this, &HeaderFooterPage::CmdHeaderFooter_Click);
  connect(ChkSetHeader, &QCheckBox::clicked, this, &HeaderFooterPage::ChkSetHeader_Click);
  connect(ChkSetFooter, &QCheckBox::clicked, this, &HeaderFooterPage::ChkSetFooter_Click);
  connect(chkPageNumber, &QCheckBox::clicked, this, &HeaderFooterPage::chkPageNumber_Click);
  connect(OptTxtHeader, &QRadioButton::clicked, this, &HeaderFooterPage::OptTxtHeader_Click);
  // Both options of a pair share one slot, which looks at which of them is checked rather than at
  // who sent the signal.
  connect(OptPicHeader, &QRadioButton::clicked, this, &HeaderFooterPage::OptTxtHeader_Click);
  connect(OptTxtFooter, &QRadioButton::clicked, this, &HeaderFooterPage::OptTxtFooter_Click);
  connect(OptPicFooter, &QRadioButton::clicked, this, &HeaderFooterPage::OptTxtFooter_Click);
  connect(BtnPicHeader, &QPushButton::clicked, this, &HeaderFooterPage::BtnPicHeader_Click);
  connect(BtnPicFooter, &QPushButton::clicked, this, &HeaderFooterPage::BtnPicFooter_Click);

  // Setting the defaults sent no clicked signal, so the handlers are called by hand to bring the
  // enabled states in line with them.
  ChkSetHeader_Click();
  ChkSetFooter_Click();
  chkPageNumber_Click();
}

// Each text has its own trap call, so a failure with the first does not keep the second from being
// restored.
void HeaderFooterPage::RestoreTexts(automation::ErrorTrap& trap) {
  trap.Try([&] { txtHeader->setText(settings::Read(kParam, QStringLiteral("txtHeader"))); });
  trap.Try([&] { txtFooter->setText(settings::Read(kParam, QStringLiteral("txtFooter"))); });
}

// Each box is restored before its handler is called, since the handler derives the enabled states
// from the box and a change made in code does not call it. The replace boxes and the text or
// picture options are not stored and keep their defaults.
void HeaderFooterPage::RestoreChoices(automation::ErrorTrap& trap) {
  trap.Try([&] { RestoreCheck(ChkSetHeader, QStringLiteral("ChkSetHeader")); });
  trap.Try([&] { ChkSetHeader_Click(); });
  trap.Try([&] { RestoreCheck(ChkSetFooter, QStringLiteral("ChkSetFooter")); });
  trap.Try([&] { ChkSetFooter_Click(); });
  trap.Try([&] { RestoreIndex(CmbPageNumberPosition, QStringLiteral("CmbPageNumberPosition")); });
  trap.Try([&] { RestoreIndex(CmbPageNumberAlign, QStringLiteral("CmbPageNumberAlign")); });
}

// The handler comes last and also works out the main button again, now that all three boxes it
// depends on have their stored values.
void HeaderFooterPage::RestorePageNumberChoices(automation::ErrorTrap& trap) {
  trap.Try([&] { RestoreCheck(chkPageNumber, QStringLiteral("chkPageNumber")); });
  trap.Try([&] { RestoreCheck(ChkFirstPagePageNumber, QStringLiteral("ChkFirstPagePageNumber")); });
  trap.Try([&] { chkPageNumber_Click(); });
}

// Stored as the numbers 0, 1 or 2 from CheckValue, the same scale SetCheckValue takes on
// restoring.
void HeaderFooterPage::SaveChecks() const {
  settings::SaveSetting(kParam, QStringLiteral("chkPageNumber"), QString::number(CheckValue(chkPageNumber)));
  settings::SaveSetting(kParam, QStringLiteral("ChkSetFooter"), QString::number(CheckValue(ChkSetFooter)));
  settings::SaveSetting(kParam, QStringLiteral("ChkSetHeader"), QString::number(CheckValue(ChkSetHeader)));
  settings::SaveSetting(kParam, QStringLiteral("ChkFirstPagePageNumber"),
                        QString::number(CheckValue(ChkFirstPagePageNumber)));
}

// What is stored is the position in the list, not the caption. Reordering the items in the
// constructor would change the meaning of settings already saved.
void HeaderFooterPage::SaveLists() const {
  settings::SaveSetting(kParam, QStringLiteral("CmbPageNumberPosition"),
                        QString::number(CmbPageNumberPosition->currentIndex()));
  settings::SaveSetting(kParam, QStringLiteral("CmbPageNumberAlign"),
                        QString::number(CmbPageNumberAlign->currentIndex()));
}

void HeaderFooterPage::SaveTexts() const {
  settings::SaveSetting(kParam, QStringLiteral("txtFooter"), txtFooter->text());
  settings::SaveSetting(kParam, QStringLiteral("txtHeader"), txtHeader->text());
}

// Disabled controls are read as well, so a header text is reported even when the header box is
// clear. Whoever uses the result has to look at the set, replace and option values first.
HeaderFooterOptions HeaderFooterPage::Read() {
  HeaderFooterOptions o;
  o.header.set = CheckValue(ChkSetHeader);
  o.header.replace = CheckValue(ChkHeader);
  o.header.textOption = OptTxtHeader->isChecked();
  o.header.text = txtHeader->text();
  o.header.pictureOption = OptPicHeader->isChecked();
  o.header.path = txtPicHeader->text();
  o.footer.set = CheckValue(ChkSetFooter);
  o.footer.replace = CheckValue(ChkFooter);
  o.footer.textOption = OptTxtFooter->isChecked();
  o.footer.text = txtFooter->text();
  o.footer.pictureOption = OptPicFooter->isChecked();
  o.footer.path = txtPicFooter->text();
  o.pageNumber = CheckValue(chkPageNumber);
  o.position = CmbPageNumberPosition->currentIndex();
  // Falls back to 0 when no item is current and there is no data to read.
  o.alignment = CmbPageNumberAlign->currentData().isValid() ? CmbPageNumberAlign->currentData().toInt() : 0;
  o.firstPageNumber = CheckValue(ChkFirstPagePageNumber);
  return o;
}

// The button needs at least one of the three boxes to be ticked or grayed. With the header clear,
// the footer ticked and numbers clear the sum is 1 and it is enabled; with all three clear it is 0
// and it is not.
void HeaderFooterPage::EnablingRule() {
  const int sum = CheckValue(ChkSetHeader) + CheckValue(ChkSetFooter) + CheckValue(chkPageNumber);
  // No second run may start from the events one lets through.
  CmdHeaderFooter->setEnabled(!running_ && sum >= 1);
}

// Ticked and grayed both count as on. The text box and the path controls also need their own
// option to be checked, so at most one of the two ways of giving a header is open. Path and text
// are kept when the box is cleared.
void HeaderFooterPage::ChkSetHeader_Click() {
  EnablingRule();
  const bool on = CheckValue(ChkSetHeader) >= 1;
  ChkHeader->setEnabled(on);
  OptTxtHeader->setEnabled(on);
  OptPicHeader->setEnabled(on);
  txtHeader->setEnabled(on && OptTxtHeader->isChecked());
  txtPicHeader->setEnabled(on && OptPicHeader->isChecked());
  BtnPicHeader->setEnabled(on && OptPicHeader->isChecked());
}

void HeaderFooterPage::ChkSetFooter_Click() {
  EnablingRule();
  const bool on = CheckValue(ChkSetFooter) >= 1;
  ChkFooter->setEnabled(on);
  OptTxtFooter->setEnabled(on);
  OptPicFooter->setEnabled(on);
  txtFooter->setEnabled(on && OptTxtFooter->isChecked());
  txtPicFooter->setEnabled(on && OptPicFooter->isChecked());
  BtnPicFooter->setEnabled(on && OptPicFooter->isChecked());
}

// Here only a ticked box opens the controls. A grayed one, value 2, still counts towards the main
// button but leaves the lists and the first-page box disabled.
void HeaderFooterPage::chkPageNumber_Click() {
  EnablingRule();
  const bool on = CheckValue(chkPageNumber) == 1;
  ChkFirstPagePageNumber->setEnabled(on);
  CmbPageNumberPosition->setEnabled(on);
  CmbPageNumberAlign->setEnabled(on);
}

// Any click on either option empties the chosen path, even a click on the option already selected.
// The typed text is kept. Since these options are disabled while the header box is off, that box
// is not checked again here.
void HeaderFooterPage::OptTxtHeader_Click() {
  txtHeader->setEnabled(OptTxtHeader->isChecked());
  txtPicHeader->setEnabled(OptPicHeader->isChecked());
  txtPicHeader->clear();
  BtnPicHeader->setEnabled(OptPicHeader->isChecked());
}

void HeaderFooterPage::OptTxtFooter_Click() {
  txtFooter->setEnabled(OptTxtFooter->isChecked());
  txtPicFooter->setEnabled(OptPicFooter->isChecked());
  txtPicFooter->clear();
  BtnPicFooter->setEnabled(OptPicFooter->isChecked());
}

// The dialog object is shared, so its properties are set anew before each showing instead of
// relying on what an earlier use left. The file name is emptied first, which means that cancelling
// also wipes a path picked before.
void HeaderFooterPage::PickFile(QLineEdit* box, const QString& title) {
  ui::CommonDialog& cd = ui::CommonDialog1();
  cd.DialogTitle = title;
  cd.MaxFileSize = 2000;
  cd.FileName = QString();
  cd.Flags = 0x281000;
  // Documents with the newer extension are offered only when the environment reports support for
  // them.
  cd.Filter = QString::fromUtf8(automation::Env().IsDocxSupported ? kFilterDocx : kFilterDoc);
  cd.ShowOpen(host_.Window());
  box->setText(cd.FileName);  // empty after Cancel
}

void HeaderFooterPage::BtnPicHeader_Click() { PickFile(txtPicHeader, QStringLiteral("选择页眉图像文件")); }

void HeaderFooterPage::BtnPicFooter_Click() { PickFile(txtPicFooter, QStringLiteral("选择页脚图像文件")); }

// The page is passed as the source rather than a finished set of options, so the run can read the
// controls, ask for a file and hold the other controls through it.
void HeaderFooterPage::CmdHeaderFooter_Click() {
  ui::WindowRunView view(host_, CmdHeaderFooter);
  RunHeaderFooter(*this, host_.Entries(), view);
}

// Calls must come in pairs, false and then true. A second false in a row would empty the lists
// while their entries are already disabled, and the later true would then find nothing to switch
// back on.
void HeaderFooterPage::OthersEnabled(bool enabled) {
  running_ = !enabled;
  if (!enabled) {
    // Events run between documents: no other operation may start inside
    // this run, and the window may not close under it.
    QWidget* window = host_.Window();
    heldActions_.clear();
    heldButtons_.clear();
    heldWindow_ = window;
    // Without a window there is nothing to hold, but running_ is already set and still keeps the
    // main button disabled in EnablingRule.
    if (!window) return;
    // Only actions that are enabled now are remembered, so one that was disabled before the run
    // stays so afterwards. An action found in both a toolbar and a menu is recorded once, as it is
    // already disabled the second time.
    auto holdAction = [this](QAction* a) {
      if (a && a->isEnabled()) {
        a->setEnabled(false);
        heldActions_ << a;
      }
    };
    for (QToolBar* bar : window->findChildren<QToolBar*>())
      for (QAction* a : bar->actions()) holdAction(a);
    for (QMenuBar* bar : window->findChildren<QMenuBar*>())
      for (QAction* a : bar->actions()) holdAction(a);
    for (QPushButton* b : window->findChildren<QPushButton*>()) {
      // This page's own buttons are left alone, as are those already disabled.
      if (b == CmdHeaderFooter || isAncestorOf(b) || !b->isEnabled()) continue;
      bool inPage = false;
      // Walks up the parents until one has a name beginning with Frame1_. A button under Frame1_3
      // is held, while one whose parents all have other names, such as Frame3, stays usable.
      for (QWidget* p = b->parentWidget(); p && !inPage; p = p->parentWidget())
        inPage = p->objectName().startsWith(QLatin1String("Frame1_"));
      if (!inPage) continue;
      b->setEnabled(false);
      heldButtons_ << b;
    }
    window->installEventFilter(this);
  } else {
    // The entries are guarded pointers that turn null when their object is destroyed, so anything
    // deleted during the run is skipped.
    for (const auto& a : heldActions_)
      if (a) a->setEnabled(true);
    for (const auto& b : heldButtons_)
      if (b) b->setEnabled(true);
    heldActions_.clear();
    heldButtons_.clear();
    // The filter has to come off before the pointer is cleared, since the pointer is what leads to
    // the window.
    if (heldWindow_) heldWindow_->removeEventFilter(this);
    heldWindow_.clear();
  }
}

// Both steps are needed to refuse a close. Returning true keeps the event from the window, but a
// close event starts out accepted, and Qt would still close the window if it were not ignored.
// Everything else passes through as usual.
bool HeaderFooterPage::eventFilter(QObject* watched, QEvent* event) {
  if (running_ && watched == heldWindow_ && event->type() == QEvent::Close) {
    event->ignore();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace headers
