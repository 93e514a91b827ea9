/*
 * Lays out the page that deletes one page, counted from either end, from the listed documents.
 * Input is held to digits in two places: eventFilter stops other typed characters, and a validator
 * covers text that arrives by other ways. A change of the text enables or disables the button, and
 * a press sends Options and the host's entries to RunDeletePage. The counting choice stays unset
 * until the start-up step selects it.
 */
#include "operations/content/delete_page_page.h"

#include "ui/page_host.h"
#include "ui/twips.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include <limits>

namespace content {

namespace {

// The given width and height last only until adjustSize fits the label to its text; left and top
// are what count.
QLabel* PlaceLabel(QWidget* parent, const char* name, const QString& caption, int left, int top, int width,
                   int height) {
  auto* l = new QLabel(caption, parent);
  l->setObjectName(QString::fromLatin1(name));
  l->setGeometry(ui::RectTw(left, top, width, height));
  l->adjustSize();  // auto-size, from its top left corner
  l->move(ui::Px(left), ui::Px(top));
  return l;
}

}  // namespace

DeletePageWidget::DeletePageWidget(ui::PageHost& host, QWidget* parent) : QWidget(parent), host_(host) {
  setObjectName(QStringLiteral("DeletePageWidget"));
  resize(ui::Px(9375), ui::Px(2115));

  Label23 = PlaceLabel(this, "Label23", QStringLiteral("删除"), 1320, 780, 360, 180);

  CmbDeletePageType = new QComboBox(this);
  CmbDeletePageType->setObjectName(QStringLiteral("CmbDeletePageType"));
  CmbDeletePageType->setEditable(false);
  CmbDeletePageType->addItems({QStringLiteral("顺数"), QStringLiteral("倒数")});
  CmbDeletePageType->setCurrentIndex(-1);  // start-up chooses the item
  CmbDeletePageType->setGeometry(ui::RectTw(1740, 720, 915, 300));

  Label24 = PlaceLabel(this, "Label24", QStringLiteral("第："), 2700, 780, 360, 180);

  txtDeletePagePage = new QLineEdit(QStringLiteral("1"), this);
  txtDeletePagePage->setObjectName(QStringLiteral("txtDeletePagePage"));
  txtDeletePagePage->setGeometry(ui::RectTw(3000, 720, 555, 330));
  txtDeletePagePage->setMaxLength(std::numeric_limits<int>::max());  // no limit of its own
  // Text that arrives without a key press (a paste, a drop, an input
  // method) may hold digits only as well.
  txtDeletePagePage->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), txtDeletePagePage));
  // A hint to on-screen keyboards that blocks nothing, so the validator and the filter are still
  // needed.
  txtDeletePagePage->setInputMethodHints(Qt::ImhDigitsOnly);
  txtDeletePagePage->installEventFilter(this);

  Label31 = PlaceLabel(this, "Label31", QStringLiteral("页"), 3600, 780, 180, 180);

  // Not among the buttons start-up sizes alike: it keeps its own size.
  CmdDeletePage = new QPushButton(QStringLiteral("删除"), this);
  CmdDeletePage->setObjectName(QStringLiteral("CmdDeletePage"));
  CmdDeletePage->setGeometry(ui::RectTw(5160, 720, 1035, 375));

  setTabOrder(CmbDeletePageType, txtDeletePagePage);
  setTabOrder(txtDeletePagePage, CmdDeletePage);

  connect(CmdDeletePage, &QPushButton::clicked, this, &DeletePageWidget::CmdDeletePage_Click);
  // Connected after the box has received its "1", so the button starts enabled without a call to
  // the handler.
  connect(txtDeletePagePage, &QLineEdit::textChanged, this, &DeletePageWidget::txtDeletePagePage_Change);
}

DeletePageOptions DeletePageWidget::Options() const {
  DeletePageOptions o;
  // Item 1 counts from the end, and so does -1, the state before start-up has chosen.
  o.fromEnd = CmbDeletePageType->currentIndex() != 0;
  // Passed on as typed: PageNumber reads it during the run, where a value such as 99999999999
  // names no page.
  o.number = txtDeletePagePage->text();
  return o;
}

// The validator accepts empty text, so the box can be cleared; this keeps a run from starting
// without a number.
void DeletePageWidget::txtDeletePagePage_Change() { CmdDeletePage->setEnabled(!txtDeletePagePage->text().isEmpty()); }

// Sees the box's events before the box does: true swallows a key, false lets the box handle it.
bool DeletePageWidget::eventFilter(QObject* watched, QEvent* event) {
  if (watched == txtDeletePagePage && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Tested before the character check, because Ctrl+V can carry a control character that would
    // be refused below.
    if (key->matches(QKeySequence::Paste)) return false;  // the validator takes digits only
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) return true;
    const QString text = key->text();
    // Keys without a character (arrows, Home, Delete, Tab) pass; of the
    // characters only digits and Backspace do.
    if (text.isEmpty() || key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab || key->key() == Qt::Key_Delete)
      return false;
    // A "5" or a Backspace passes, while "a" or "-" is swallowed.
    const bool allowed = text.size() == 1 &&
                         (text[0] == QLatin1Char('\b') || (text[0] >= QLatin1Char('0') && text[0] <= QLatin1Char('9')));
    return !allowed;
  }
  return QWidget::eventFilter(watched, event);
}

void DeletePageWidget::CmdDeletePage_Click() {
  ui::WindowRunView view(host_, CmdDeletePage);
  RunDeletePage(Options(), host_.Entries(), view);
}

std::vector<ui::PageStep> DeletePage::StartUpSteps() {
  return {ui::PageStep{21, 0, [this](automation::ErrorTrap& trap) {
                         // Item 1 is "倒数", the second of the two items added in the constructor.
                         trap.Try([&] { widget_->CmbDeletePageType->setCurrentIndex(1); });
                       }}};
}

std::unique_ptr<ui::OperationPage> MakeDeletePage() { return std::make_unique<DeletePage>(); }

}  // namespace content
