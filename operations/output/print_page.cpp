/*
 * Builds the print page and turns its two buttons into runs over the host's entries. The
 * constructor places every child widget at fixed twip positions and connects the signals to the
 * slots. Each button slot copies the present state of its widgets into an options struct, wraps
 * its button in a WindowRunView and calls RunPrint or RunPageSetup, which do the checking. The
 * check-box slots keep the margin boxes, the orientation buttons and the setup button in step with
 * the ticks. PrintOperationPage ties the widget to the page host: it supplies start-up steps and
 * moves Line1 whenever the frames are laid out.
 */
#include "operations/output/print_page.h"

#include "operations/output/output_pages.h"
#include "operations/output/page_setup_run.h"
#include "operations/output/print_run.h"
#include "ui/page_host.h"
#include "ui/twips.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>

namespace output {

namespace {

const QColor kTitleBlue(0x00, 0x00, 0xC0);  // &H00C00000, BGR

// With autoSize the width and height in rect are dropped in favour of the size hint, and only its
// position counts. The parent owns the label.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, const QRect& rect, bool autoSize,
                  bool blue = false) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QLatin1String(name));
  label->setGeometry(rect);
  if (blue) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, kTitleBlue);
    label->setPalette(p);
  }
  if (autoSize) label->resize(label->sizeHint());
  return label;
}

// A sheet with a folded corner and a few text lines, in a box of w x h pixels.
QPixmap SheetPicture(int w, int h) {
  QPixmap pm(w, h);
  // A new pixmap starts with undefined pixels; the transparent fill lets the page show through
  // around the sheet.
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  // The half pixel puts the one-pixel pen on the middle of a pixel row, which keeps the straight
  // edges sharp under antialiasing.
  const QRectF sheet(1.5, 1.5, w - 3.0, h - 3.0);
  // A box of 24 x 32 pixels gets a fold of 24 / 4 = 6.
  const qreal fold = qMin(w, h) / 4.0;
  QPolygonF outline;
  outline << sheet.topLeft() << QPointF(sheet.right() - fold, sheet.top()) << QPointF(sheet.right(), sheet.top() + fold)
          << sheet.bottomRight() << sheet.bottomLeft();
  p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
  p.setBrush(Qt::white);
  p.drawPolygon(outline);
  p.drawPolyline(QPolygonF{QPointF(sheet.right() - fold, sheet.top()),
                           QPointF(sheet.right() - fold, sheet.top() + fold),
                           QPointF(sheet.right(), sheet.top() + fold)});
  p.setPen(QPen(kTitleBlue, 1));
  const qreal margin = qMin(w, h) / 5.0;
  // For 24 x 32 pixels the margin is 4.8, so the lines start at y = 1.5 + 6 + 2 = 9.5 and stop
  // before 30.5 - 2.4 = 28.1, which gives seven lines, the last at 27.5.
  for (qreal y = sheet.top() + fold + 2; y < sheet.bottom() - margin / 2; y += 3.0)
    p.drawLine(QPointF(sheet.left() + margin, y), QPointF(sheet.right() - margin, y));
  return pm;
}

// The twips are converted first because the sheet is drawn at the label's exact pixel size, so
// nothing has to be scaled.
QLabel* MakePicture(QWidget* parent, const char* name, int leftTw, int topTw, int widthTw, int heightTw) {
  auto* picture = new QLabel(parent);
  picture->setObjectName(QLatin1String(name));
  const QRect rect = ui::RectTw(leftTw, topTw, widthTw, heightTw);
  picture->setPixmap(SheetPicture(rect.width(), rect.height()));
  picture->setGeometry(rect);
  return picture;
}

class PrintOperationPage final : public ui::WidgetPage<PrintPage> {
 public:
  // The list holds callbacks, not finished work: each one touches the widget only when it is
  // called with a trap. They capture this, so the page has to outlive them.
  std::vector<ui::PageStep> StartUpSteps() override {
    // The operation buttons all take CmdGBBig's size, width first; BtnPrint
    // is the seventh of them, CmdPrintPage the tenth.
    auto size = [this](QPushButton* (PrintPage::*button)() const) {
      // The member pointer is captured by value because this inner lambda runs after size has
      // returned.
      return [this, button](automation::ErrorTrap& trap) {
        trap.Try([&] {
          const QSize s = ui::OperationButtonSize();
          QPushButton* b = (widget_->*button)();
          b->resize(ui::Px(s.width()), b->height());
          b->resize(b->width(), ui::Px(s.height()));
        });
      };
    };
    return {{20, 7, size(&PrintPage::BtnPrint)},
            {20, 10, size(&PrintPage::CmdPrintPage)},
            {21, 2, [this](automation::ErrorTrap& trap) { trap.Try([&] { widget_->Line1()->raise(); }); }}};
  }

  // The base class goes first, so the frame's place is read after its layout. The frame is in
  // pixels while PlaceLine1 takes twips, hence the conversion. Without a frame or a widget the
  // line stays where it is.
  void Resize(const std::vector<QGroupBox*>& frames) override {
    ui::OperationPage::Resize(frames);
    if (frames.empty() || !widget_) return;
    const QGroupBox* frame = frames.front();
    widget_->PlaceLine1(ui::Twips(frame->x()), ui::Twips(frame->width()));
  }
};

}  // namespace

// Every child gets this as its parent, so Qt deletes them together with the page. The host is only
// referenced and must outlive it.
PrintPage::PrintPage(ui::PageHost& host, QWidget* parent)
    : QWidget(parent),
      host_(host),
      copies_(new QLineEdit(QStringLiteral("1"), this)),
      duplex_(new QCheckBox(QStringLiteral("手动双面打印"), this)),
      hint_(new QLineEdit(QStringLiteral("点击“确定”按钮开始发送打印作业。"), this)),
      printButton_(new QPushButton(QStringLiteral("打印(&P)"), this)),
      line_(new QFrame(this)),
      marginsBox_(new QCheckBox(QStringLiteral("页边距设置（厘米）："), this)),
      orientationBox_(new QCheckBox(QStringLiteral("打印页面方向设置："), this)),
      portrait_(new QRadioButton(QStringLiteral("纵向"), this)),
      landscape_(new QRadioButton(QStringLiteral("横向"), this)),
      setupButton_(new QPushButton(QStringLiteral("设置"), this)) {
  setObjectName(QStringLiteral("PrintPage"));

  // The printing row.
  MakeLabel(this, "Label29", QStringLiteral("打印："), ui::RectTw(120, 360, 540, 180), false, true);
  MakeLabel(this, "Label12", QStringLiteral("每个文档打印份数："), ui::RectTw(720, 360, 1620, 180), false);
  copies_->setObjectName(QStringLiteral("TxtCopy"));
  copies_->setGeometry(ui::RectTw(2340, 300, 555, 315));
  // Two characters limit the typed count to 99; whether the text is a number at all is decided by
  // ReadCopyCount when the run starts.
  copies_->setMaxLength(2);
  duplex_->setObjectName(QStringLiteral("ChkManualDuplexPrint"));
  duplex_->setGeometry(ui::RectTw(3300, 360, 1455, 255));
  hint_->setObjectName(QStringLiteral("TxtPrintingFile"));
  hint_->setGeometry(ui::RectTw(5580, 360, 3195, 255));
  hint_->setReadOnly(true);
  hint_->setFocusPolicy(Qt::NoFocus);
  {
    QPalette p = hint_->palette();
    // The read-only hint takes the button colour as its background, so it does not look like a box
    // to type in.
    p.setColor(QPalette::Base, p.color(QPalette::Button));
    hint_->setPalette(p);
  }
  printButton_->setObjectName(QStringLiteral("BtnPrint"));
  printButton_->setGeometry(ui::RectTw(9120, 300, 855, 375));

  line_->setObjectName(QStringLiteral("Line1"));
  line_->setFrameShape(QFrame::HLine);
  line_->setFrameShadow(QFrame::Sunken);
  PlaceLine1(20, 10060);  // from 120 to 9960 until the window lays it out

  // The page-setup rows.
  MakeLabel(this, "Label30", QStringLiteral("页面设置："), ui::RectTw(120, 1095, 900, 180), true, true);
  marginsBox_->setObjectName(QStringLiteral("ChkPrintArea"));
  marginsBox_->setGeometry(ui::RectTw(120, 1500, 2175, 210));
  static const char* const sides[4] = {"上:", "下:", "左:", "右:"};
  for (int k = 0; k < 4; ++k) {
    // The four sides stand 1080 twips apart: for k = 2 the label starts at 2400 + 2160 = 4560 and
    // its box at 4920.
    const int left = 2400 + 1080 * k;
    MakeLabel(this, QStringLiteral("lblPage_%1").arg(k).toLatin1().constData(), QString::fromUtf8(sides[k]),
              ui::RectTw(left, 1500, 270, 180), true);
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QStringLiteral("txtPage_%1").arg(k));
    edit->setGeometry(ui::RectTw(left + 360, 1440, 420, 315));
    edit->setMaxLength(4);
    // Matches the unticked check box; ChkPrintArea_Click enables the boxes.
    edit->setEnabled(false);
    marginEdits_[size_t(k)] = edit;
  }
  orientationBox_->setObjectName(QStringLiteral("ChkPrintOrientation"));
  orientationBox_->setGeometry(ui::RectTw(120, 1905, 1935, 255));
  portrait_->setObjectName(QStringLiteral("OptPortrait"));
  portrait_->setGeometry(ui::RectTw(2160, 1905, 700, 255));
  portrait_->setChecked(true);
  portrait_->setEnabled(false);
  MakePicture(this, "Picture4", 2880, 1905, 375, 480);
  landscape_->setObjectName(QStringLiteral("OptLandscape"));
  landscape_->setGeometry(ui::RectTw(3720, 1905, 700, 255));
  landscape_->setEnabled(false);
  MakePicture(this, "Picture3", 4395, 1905, 495, 345);
  auto* group = new QButtonGroup(this);
  group->addButton(portrait_);
  group->addButton(landscape_);
  setupButton_->setObjectName(QStringLiteral("CmdPrintPage"));
  setupButton_->setGeometry(ui::RectTw(6660, 1850, 855, 375));
  // Neither setup row is ticked yet, so there is nothing to apply; EnableSetupButton takes over
  // from here.
  setupButton_->setEnabled(false);

  connect(printButton_, &QPushButton::clicked, this, &PrintPage::BtnPrint_Click);
  connect(setupButton_, &QPushButton::clicked, this, &PrintPage::CmdPrintPage_Click);
  // toggled also fires when code changes the tick, so the dependent widgets follow in that case
  // too.
  connect(marginsBox_, &QCheckBox::toggled, this, &PrintPage::ChkPrintArea_Click);
  connect(orientationBox_, &QCheckBox::toggled, this, &PrintPage::ChkPrintOrientation_Click);
}

void PrintPage::PlaceLine1(int frameLeft, int frameWidth) {
  const LineX x = ComputeLine1(frameLeft, frameWidth);
  const int x1 = ui::Px(x.x1), x2 = ui::Px(x.x2);
  // The frame is two pixels high and straddles 840 twips. A narrow window can put the right end
  // before the left one: a frame at 20 with width 150 gives 120 and 50, and qMax turns the
  // negative width into 0.
  line_->setGeometry(x1, ui::Px(840) - 1, qMax(0, x2 - x1), 2);
}

// One ticked row is enough; the run receives both flags and the button stays off only when both
// are clear.
void PrintPage::EnableSetupButton() {
  setupButton_->setEnabled(marginsBox_->isChecked() || orientationBox_->isChecked());
}

// Reads the check box instead of a signal argument, so the slot can also be called directly to
// bring the boxes in line.
void PrintPage::ChkPrintArea_Click() {
  for (QLineEdit* edit : marginEdits_) edit->setEnabled(marginsBox_->isChecked());
  EnableSetupButton();
}

void PrintPage::ChkPrintOrientation_Click() {
  portrait_->setEnabled(orientationBox_->isChecked());
  landscape_->setEnabled(orientationBox_->isChecked());
  EnableSetupButton();
}

// The copy count goes over as typed, since RunPrint reads it and reports a bad one. The view lives
// on the stack and is used only during the call.
void PrintPage::BtnPrint_Click() {
  PrintOptions options;
  options.copies = copies_->text();
  options.manualDuplex = duplex_->isChecked();
  ui::WindowRunView view(host_, printButton_);
  RunPrint(options, host_.Entries(), view);
}

// Options are a snapshot taken before the run. RunPageSetup changes marginTexts in place, which is
// why the struct is a named local that is read again after the call.
void PrintPage::CmdPrintPage_Click() {
  PageSetupOptions options;
  options.margins = marginsBox_->isChecked();
  for (size_t k = 0; k < 4; ++k) options.marginTexts[k] = marginEdits_[k]->text();
  options.orientation = orientationBox_->isChecked();
  options.landscape = landscape_->isChecked();
  ui::WindowRunView view(host_, setupButton_);
  // Enabling or disabling a check box does not emit toggled, so the margin boxes and the
  // orientation buttons keep their state during the run.
  RunPageSetup(options, host_.Entries(), view, [this](bool enabled) {
    marginsBox_->setEnabled(enabled);
    orientationBox_->setEnabled(enabled);
  });
  // The check trimmed the boxes it looked at.
  for (size_t k = 0; k < 4; ++k)
    if (marginEdits_[k]->text() != options.marginTexts[k]) marginEdits_[k]->setText(options.marginTexts[k]);
}

// The caller owns the returned page.
std::unique_ptr<ui::OperationPage> MakePrintPage() { return std::make_unique<PrintOperationPage>(); }

}  // namespace output
