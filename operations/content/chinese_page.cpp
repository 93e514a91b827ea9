/*
 * Lays out the controls for converting documents between simplified and traditional Chinese, and
 * turns a press of the button into a run. The constructor places the controls and sets the
 * starting choices; CmdGBBig_Click then reads them through Options and passes the result, with the
 * host's entries, to RunChinese, which does the document work. The button's size is not final
 * after construction, because the step from StartUpSteps sets it later.
 */
#include "operations/content/chinese_page.h"

#include "ui/page_host.h"
#include "ui/twips.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace content {

namespace {

// W must be constructible from a caption and a parent, as the five Qt classes used below are; the
// parent then owns the control and deletes it. Left and top are relative to that parent.
template <class W>
W* Place(QWidget* parent, const char* name, const QString& caption, int left, int top, int width, int height) {
  auto* w = new W(caption, parent);
  w->setObjectName(QString::fromLatin1(name));
  w->setGeometry(ui::RectTw(left, top, width, height));
  return w;
}

}  // namespace

ChineseWidget::ChineseWidget(ui::PageHost& host, QWidget* parent) : QWidget(parent), host_(host) {
  setObjectName(QStringLiteral("ChineseWidget"));
  resize(ui::Px(9375), ui::Px(2115));

  OptGB2Big5 = Place<QRadioButton>(this, "OptGB2Big5", QStringLiteral("简体中文转换为繁体中文"), 300, 300, 2835, 435);
  OptBig2GB = Place<QRadioButton>(this, "OptBig2GB", QStringLiteral("繁体中文转换为简体中文"), 3360, 300, 2475, 435);
  CmdGBBig = Place<QPushButton>(this, "CmdGBBig", QStringLiteral("转换(&Z)"), 6840, 360, 915, 375);
  ChkWord = Place<QCheckBox>(this, "ChkWord", QStringLiteral("转换时包括词汇"), 360, 840, 1995, 255);
  Frame4 = Place<QGroupBox>(this, "Frame4", QString(), 240, 1200, 3855, 615);
  Label19 = Place<QLabel>(Frame4, "Label19", QStringLiteral("对只读文档："), 120, 255, 1080, 180);
  Label19->adjustSize();  // auto-size, from its top left corner
  Label19->move(ui::Px(120), ui::Px(255));
  OptScTcSkip = Place<QRadioButton>(Frame4, "OptScTcSkip", QStringLiteral("跳过"), 1320, 240, 735, 255);
  OptScTcReadWrite =
      Place<QRadioButton>(Frame4, "OptScTcReadWrite", QStringLiteral("改为可写处理"), 2040, 240, 1695, 255);

  // Two groups: the direction, and the read-only policy inside Frame4.
  auto* direction = new QButtonGroup(this);
  direction->addButton(OptGB2Big5);
  direction->addButton(OptBig2GB);
  OptGB2Big5->setChecked(true);
  ChkWord->setChecked(true);
  OptScTcReadWrite->setChecked(true);

  connect(CmdGBBig, &QPushButton::clicked, this, &ChineseWidget::CmdGBBig_Click);
}

ChineseOptions ChineseWidget::Options() const {
  ChineseOptions o;
  // Tests the opposite button, so conversion to traditional is also the result if neither button
  // is checked.
  o.toTraditional = !OptBig2GB->isChecked();
  o.commonTerms = ChkWord->isChecked();
  o.readOnlySkip = OptScTcSkip->isChecked();
  return o;
}

void ChineseWidget::CmdGBBig_Click() {
  ui::WindowRunView view(host_, CmdGBBig);
  RunChinese(Options(), host_.Entries(), view);
}

std::vector<ui::PageStep> ChinesePage::StartUpSteps() {
  // The size every operation button takes comes from this one.
  return {ui::PageStep{20, 0, [this](automation::ErrorTrap& trap) {
                         trap.Try([&] {
                           // Asked for when the step runs, not when the list of steps is built.
                           const QSize size = ui::OperationButtonSize();
                           widget_->CmdGBBig->resize(ui::Px(size.width()), ui::Px(size.height()));
                         });
                       }}};
}

std::unique_ptr<ui::OperationPage> MakeChinesePage() { return std::make_unique<ChinesePage>(); }

}  // namespace content
