/*
 * Builds the pictures-and-tables page, keeps its inputs in step with the seven tick boxes and
 * starts the run. A tick or untick goes through ChkPicture_Click, which decides what is enabled
 * and whether the button can be pressed. On a press, Options() takes a snapshot and RunShapes
 * works from it; a corrected text comes back through a callback that finds the box by its object
 * name. ShapeOperationPage wraps the widget and has the first colour selected at start-up.
 */
#include "operations/content/shape_page.h"

#include "operations/content/content_pages.h"
#include "ui/operation_page.h"
#include "ui/page_host.h"
#include "ui/twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace content {

namespace {

template <class W>
W* Place(QWidget* parent, const char* name, const QString& caption, int left, int top, int width, int height) {
  auto* w = new W(caption, parent);
  w->setObjectName(QString::fromLatin1(name));
  w->setGeometry(ui::RectTw(left, top, width, height));
  return w;
}

QComboBox* PlaceList(QWidget* parent, const char* name, const QStringList& items, int left, int top, int width,
                     int height) {
  auto* c = new QComboBox(parent);
  c->setObjectName(QString::fromLatin1(name));
  c->setEditable(false);
  c->addItems(items);
  // Filling an empty QComboBox selects its first item, so the index is put back: the list starts
  // blank and reports -1 until something is chosen.
  c->setCurrentIndex(-1);
  c->setGeometry(ui::RectTw(left, top, width, height));
  return c;
}

// Digits only, typed or pasted, at most three.
QLineEdit* PlaceNumber(QWidget* parent, const char* name, int left, int top, int width, int height) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  e->setGeometry(ui::RectTw(left, top, width, height));
  e->setMaxLength(3);
  // The pattern also accepts an empty box, so the run still has to check for a missing number. The
  // edit owns the validator.
  e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
  // ChkPicture_Click enables the box once its tick box is set.
  e->setEnabled(false);
  return e;
}

// The top of 0 is provisional; the constructor moves the label to its row with setGeometry.
QLabel* PercentLabel(QWidget* parent, const char* name, int left) {
  QLabel* l = Place<QLabel>(parent, name, QStringLiteral("%"), left, 0, 255, 315);
  QFont font(QStringLiteral("宋体"));
  font.setPointSizeF(15.75);
  font.setBold(true);
  l->setFont(font);
  return l;
}

class ShapeOperationPage final : public ui::WidgetPage<ShapePage> {
 public:
  // widget_ is read when the step runs, not when the list is made, and a null one is passed over.
  std::vector<ui::PageStep> StartUpSteps() override {
    return {ui::PageStep{16, 0, [this](automation::ErrorTrap& trap) {
                           trap.Try([&] {
                             if (widget_) widget_->SelectFirstColor();
                           });
                         }}};
  }
};

}  // namespace

ShapePage::ShapePage(ui::PageHost& host, QWidget* parent) : QWidget(parent), host_(host) {
  setObjectName(QStringLiteral("ShapePage"));
  resize(ui::Px(12255), ui::Px(2235));

  struct Box {
    const char* caption;
    int left, top, width;
  };
  // The position in this table is the box number: it becomes the index in ChkPicture and in
  // ShapeOptions::boxes and is used with the kBox constants, so moving a row would tie its caption
  // to another setting. The place on screen is independent of it: the width box is last here but
  // stands in the middle column.
  const Box boxes[7] = {
      {"图像控制 - 颜色：", 360, 540, 1935},    {"图像控制 - 亮度：", 360, 1140, 1935},
      {"图像控制 - 对比度：", 360, 1740, 2115}, {"图像边框：", 3840, 540, 1215},
      {"图像位置：", 3840, 1140, 1215},         {"表格位置：", 7500, 540, 1215},
      {"图像宽度：", 3840, 1740, 1215},
  };
  for (int i = 0; i < 7; ++i) {
    auto* c = new QCheckBox(QString::fromUtf8(boxes[i].caption), this);
    c->setObjectName(QStringLiteral("ChkPicture_%1").arg(i));
    c->setGeometry(ui::RectTw(boxes[i].left, boxes[i].top, boxes[i].width, 315));
    ChkPicture[size_t(i)] = c;
  }

  CmbPictureFormat =
      PlaceList(this, "CmbPictureFormat",
                {QStringLiteral("自动"), QStringLiteral("灰度"), QStringLiteral("黑白"), QStringLiteral("冲蚀")}, 2220,
                540, 1155, 300);
  CmbPictureFormat->setEnabled(false);
  txtPictureBrightness = PlaceNumber(this, "txtPictureBrightness", 2220, 1140, 435, 315);
  Label34 = PercentLabel(this, "Label34", 2700);
  Label34->setGeometry(ui::RectTw(2700, 1140, 255, 315));
  txtPictureContrast = PlaceNumber(this, "txtPictureContrast", 2340, 1740, 435, 315);
  Label35 = PercentLabel(this, "Label35", 2820);
  Label35->setGeometry(ui::RectTw(2820, 1740, 255, 315));
  CmbPictureBorders = PlaceList(this, "CmbPictureBorders",
                                {QStringLiteral("实线方框"), QStringLiteral("无边框"), QStringLiteral("阴影方框")},
                                5040, 540, 1455, 300);
  const QStringList align = {QStringLiteral("左对齐"), QStringLiteral("居中"), QStringLiteral("右对齐")};
  CmbAlign = PlaceList(this, "CmbAlign", align, 5040, 1140, 1455, 300);
  txtPicWidth = PlaceNumber(this, "txtPicWidth", 5040, 1740, 615, 315);
  Label38 = Place<QLabel>(this, "Label38", QStringLiteral("像素"), 5700, 1800, 360, 180);
  Label38->adjustSize();  // auto-size
  Label38->move(ui::Px(5700), ui::Px(1800));
  CmbAlignTable = PlaceList(this, "CmbAlignTable", align, 8700, 540, 1455, 300);
  CmdBatchShape = Place<QPushButton>(this, "CmdBatchShape", QStringLiteral("设置"), 11100, 540, 975, 375);
  CmdBatchShape->setEnabled(false);

  // One slot serves the seven boxes, so i is captured by value to tell them apart. Unlike clicked,
  // toggled also fires when code changes a box.
  for (int i = 0; i < 7; ++i)
    connect(ChkPicture[size_t(i)], &QCheckBox::toggled, this, [this, i] { ChkPicture_Click(i); });
  connect(CmdBatchShape, &QPushButton::clicked, this, &ShapePage::CmdBatchShape_Click);
  // Sends the events of these two boxes through eventFilter first, for the limit of 100.
  // txtPicWidth is left out, since a width may go up to the 999 that three digits allow.
  txtPictureBrightness->installEventFilter(this);
  txtPictureContrast->installEventFilter(this);
}

void ShapePage::SelectFirstColor() { CmbPictureFormat->setCurrentIndex(0); }

// Runs on ticking and unticking alike. The enabled states are worked out afresh from the boxes
// themselves; index only picks what to focus or reset.
void ShapePage::ChkPicture_Click(int index) {
  bool any = false;
  for (QCheckBox* c : ChkPicture) any = any || c->isChecked();
  CmdBatchShape->setEnabled(any);
  CmbPictureFormat->setEnabled(ChkPicture[kBoxColor]->isChecked());
  txtPictureBrightness->setEnabled(ChkPicture[kBoxBrightness]->isChecked());
  txtPictureContrast->setEnabled(ChkPicture[kBoxContrast]->isChecked());
  txtPicWidth->setEnabled(ChkPicture[kBoxWidth]->isChecked());
  switch (index) {
    case kBoxBrightness:
      // After an untick the edit has just been disabled above, so the focus is not sent to it.
      if (txtPictureBrightness->isEnabled()) txtPictureBrightness->setFocus();
      break;
    case kBoxContrast:
      if (txtPictureContrast->isEnabled()) txtPictureContrast->setFocus();
      break;
    case kBoxBorders:
      // The reset happens on unticking too, so an earlier choice is dropped: back to the solid
      // frame here, and to centred in the two alignment lists below.
      CmbPictureBorders->setCurrentIndex(0);
      break;
    case kBoxAlign:
      CmbAlign->setCurrentIndex(1);
      break;
    case kBoxAlignTable:
      CmbAlignTable->setCurrentIndex(1);
      break;
    default:
      break;
  }
}

// Leaving the brightness or contrast box with more than 100 in it.
bool ShapePage::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut && (watched == txtPictureBrightness || watched == txtPictureContrast)) {
    auto* box = static_cast<QLineEdit*>(watched);
    const std::optional<int> n = BoxNumber(box->text());
    // "250" becomes "100", while "100" and an empty box stay as they are. The run repeats the
    // limit, for a start made while the box still has the focus.
    if (!box->text().isEmpty() && n && *n > 100) box->setText(QStringLiteral("100"));
  }
  // Handing the event on lets the edit deal with its own loss of focus; returning true here would
  // swallow it.
  return QWidget::eventFilter(watched, event);
}

// Texts are handed over as typed, and a list with nothing chosen gives -1. Judging the numbers is
// left to the run's checks.
ShapeOptions ShapePage::Options() const {
  ShapeOptions o;
  for (size_t i = 0; i < ChkPicture.size(); ++i) o.boxes[i] = ChkPicture[i]->isChecked();
  o.colorIndex = CmbPictureFormat->currentIndex();
  o.brightnessText = txtPictureBrightness->text();
  o.contrastText = txtPictureContrast->text();
  o.bordersIndex = CmbPictureBorders->currentIndex();
  o.alignIndex = CmbAlign->currentIndex();
  o.alignTableIndex = CmbAlignTable->currentIndex();
  o.widthText = txtPicWidth->text();
  return o;
}

void ShapePage::CmdBatchShape_Click() {
  ui::WindowRunView view(host_, CmdBatchShape);
  // The callback is used when the run caps a text, so that the box shows the value really applied.
  // It captures the page, which therefore has to exist for as long as the run may call it.
  RunShapes(Options(), host_.Entries(), view, [this](const QString& name, const QString& text) {
    if (auto* box = findChild<QLineEdit*>(name)) box->setText(text);
  });
}

std::unique_ptr<ui::OperationPage> MakeShapePage() { return std::make_unique<ShapeOperationPage>(); }

}  // namespace content
