/*
 * Builds the page with four unticked check boxes and one button, and passes a press of that button
 * on to the batch run. The click slot turns the boxes into an options value, takes the host's list
 * of entries and gives both to RunUnHyperlink with a view tied to the window and the button. The
 * Page class wraps the widget for the main window and adds one start-up step that sizes the
 * button.
 */
#include "operations/content/unhyperlink_page.h"

#include "ui/page_host.h"
#include "ui/twips.h"

#include <QCheckBox>
#include <QPushButton>

namespace content {

namespace {

// W needs a constructor taking a caption and a parent, as check boxes and push buttons have. The
// parent owns the widget, so the page deletes none of them itself.
template <class W>
W* Place(QWidget* parent, const char* name, const QString& caption, int left, int top, int width, int height) {
  auto* w = new W(caption, parent);
  w->setObjectName(QString::fromLatin1(name));
  w->setGeometry(ui::RectTw(left, top, width, height));
  return w;
}

class Page : public ui::WidgetPage<UnHyperlinkPage> {
 public:
  std::vector<ui::PageStep> StartUpSteps() override {
    // Step 20: the operation buttons all take one size.
    return {ui::PageStep{20, 0, [this](automation::ErrorTrap& trap) {
                           // The resize runs inside the trap, so an error there goes to the trap
                           // of the start-up step. It replaces the size the constructor gave the
                           // button.
                           trap.Try([&] {
                             const QSize size = ui::OperationButtonSize();
                             widget_->CmdUnHyperlink->resize(ui::Px(size.width()), ui::Px(size.height()));
                           });
                         }}};
  }
};

}  // namespace

UnHyperlinkPage::UnHyperlinkPage(ui::PageHost& host, QWidget* parent) : QWidget(parent), host_(host) {
  setObjectName(QStringLiteral("UnHyperlinkPage"));
  if (parent) resize(parent->size());

  // Never saved: every start shows all four unticked.
  ChkUnHyperlink =
      Place<QCheckBox>(this, "ChkUnHyperlink", QStringLiteral("取消文档中的所有超链接效果"), 480, 480, 2775, 255);
  ChkAutoLists = Place<QCheckBox>(this, "ChkAutoLists", QStringLiteral("取消文档中的所有自动序号"), 480, 960, 2775, 255);
  ChkDeleteComments =
      Place<QCheckBox>(this, "ChkDeleteComments", QStringLiteral("取消文档中的所有批注"), 480, 1440, 2775, 255);
  ChkDelYu = Place<QCheckBox>(this, "ChkDelYu", QStringLiteral("取消文档中的所有域（自动更新）"), 480, 1920, 3675, 255);
  CmdUnHyperlink = Place<QPushButton>(this, "CmdUnHyperlink", QStringLiteral("设置"), 7440, 360, 975, 375);

  connect(CmdUnHyperlink, &QPushButton::clicked, this, &UnHyperlinkPage::CmdUnHyperlink_Click);
}

// Reads the boxes at the moment of the call; nothing is cached between presses.
UnHyperlinkOptions UnHyperlinkPage::Options() const {
  UnHyperlinkOptions o;
  o.unHyperlink = ChkUnHyperlink->isChecked();
  o.autoLists = ChkAutoLists->isChecked();
  o.deleteComments = ChkDeleteComments->isChecked();
  o.delYu = ChkDelYu->isChecked();
  return o;
}

void UnHyperlinkPage::CmdUnHyperlink_Click() {
  ui::WindowRunView view(host_, CmdUnHyperlink);
  RunUnHyperlink(Options(), host_.Entries(), view);
}

std::unique_ptr<ui::OperationPage> MakeUnHyperlinkPage() { return std::make_unique<Page>(); }

}  // namespace content
