/*
 * Builds the start page from labels at fixed twips positions and fills it in two stages. The
 * constructor sets the picture and the mail address, while the title and the notice line stay
 * empty until the window runs this page's start-up steps 7 and 8. A left click on the mail label
 * is caught by an event filter and opens a mail with a preset subject.
 */
#include "app/about_page.h"

#include "app/product.h"
#include "ui/desktop.h"
#include "ui/twips.h"

#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QUrl>
#include <QUrlQuery>

namespace app {

AboutWidget::AboutWidget(ui::PageHost&, QWidget* frame) : QWidget(frame) {
  setObjectName(QStringLiteral("AboutPage"));
  picIcon = new QLabel(this);
  picIcon->setObjectName(QStringLiteral("picIcon"));
  picIcon->setGeometry(ui::RectTw(540, 300, 480, 480));
  picIcon->setPixmap(QIcon(QStringLiteral(":/icons/pelmaron.svg")).pixmap(QSize(ui::Px(480), ui::Px(480))));

  lblTitle = new QLabel(this);
  lblTitle->setObjectName(QStringLiteral("lblTitle"));
  // Heights grow by 60 twips: a 9-point line of these fonts needs 16 pixels.
  lblTitle->setGeometry(ui::RectTw(1200, 420, 3720, 180 + 60));
  lblTitle->setStyleSheet(QStringLiteral("color: black;"));

  lblDescription = new QLabel(SupportMail(), this);
  lblDescription->setObjectName(QStringLiteral("lblDescription"));
  lblDescription->setGeometry(ui::RectTw(1200, 765, 2835, 210 + 60));
  QFont mailFont;
  mailFont.setFamilies(
      {QStringLiteral("SimSun"), QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC")});
  mailFont.setPointSize(9);
  mailFont.setUnderline(true);
  lblDescription->setFont(mailFont);
  lblDescription->setStyleSheet(QStringLiteral("color: black;"));
  lblDescription->setCursor(Qt::PointingHandCursor);
  // A QLabel has no click signal, so this widget watches the label's events and recognises the
  // click itself.
  lblDescription->installEventFilter(this);

  lblCopyright = new QLabel(this);
  lblCopyright->setObjectName(QStringLiteral("lblCopyright"));
  lblCopyright->setGeometry(ui::RectTw(1200, 1140, 3835, 255 + 30));
  // Copies the frame's size once; nothing here follows later changes of the frame.
  if (frame) setGeometry(0, 0, frame->width(), frame->height());
}

void AboutWidget::lblDescription_Click() {
  QUrl url(QStringLiteral("mailto:") + SupportMail());
  url.setQuery(QStringLiteral("subject=关于Pelmaron"));
  ui::OpenUrl(url);
}

bool AboutWidget::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lblDescription && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
    lblDescription_Click();
  // The release is passed on even after it has opened the mail, so the label still gets it.
  return QWidget::eventFilter(watched, event);
}

// The lambdas keep the raw widget pointer, so the widget must outlive the returned steps.
std::vector<ui::PageStep> AboutPage::StartUpSteps() {
  AboutWidget* w = widget_;
  // The notice line (the help file is HelpFile()), then the title.
  return {{7, 0, [w](automation::ErrorTrap& trap) { trap.Try([&] { w->lblCopyright->setText(NoticeLine()); }); }},
          {8, 0, [w](automation::ErrorTrap& trap) { trap.Try([&] { w->lblTitle->setText(ProgramTitle()); }); }}};
}

std::unique_ptr<ui::OperationPage> MakeAboutPage() { return std::make_unique<AboutPage>(); }

}  // namespace app
