// The pictures-and-tables page: layout and start states, the enabling
// handler, the number boxes, and the checks of its button.
#include "operations/content/shape_page.h"

#include "automation/environment.h"
#include "operations/content/content_pages.h"
#include "tests/support/fake_word.h"
#include "tests/support/page_host_double.h"
#include "ui/msgbox.h"
#include "ui/operation_page.h"
#include "ui/twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using content::ShapePage;

// Drives a ShapePage inside the window of the host double. Message boxes go to boxes_ instead of
// the screen and are answered with their default button, so a click on the page's button never
// waits for a user.
class ShapePageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    page_ = new ShapePage(host_, &host_.window);
    host_.window.resize(page_->size());
    // The window has to be shown and active, because QApplication::focusWidget() is null otherwise
    // and the focus checks below would have nothing to compare.
    host_.window.show();
    QApplication::setActiveWindow(&host_.window);
    // The hook captures this, so TearDown must replace it before the fixture dies.
    ui::SetMsgBoxHook([this](const ui::MsgBoxCall& call) {
      boxes_.push_back(call);
      return call.defaultButton;
    });
  }
  void TearDown() override {
    // Replaces the recording hook with one that holds no pointer to the fixture. A box shown from
    // here on fails the test instead of being recorded.
    ui::SetMsgBoxHook([](const ui::MsgBoxCall& call) {
      ADD_FAILURE() << "unexpected message box: " << call.text.toStdString();
      return call.defaultButton;
    });
  }
  // setChecked emits toggled only when the state changes, so ticking a box that is already ticked
  // runs no handler. Processing the events lets focus changes settle before the caller looks.
  void Tick(int i, bool on = true) {
    page_->ChkPicture[size_t(i)]->setChecked(on);
    QApplication::processEvents();
  }

  testsupport::PageHostDouble host_;
  ShapePage* page_ = nullptr;
  std::vector<ui::MsgBoxCall> boxes_;
};

TEST_F(ShapePageTest, ControlsSitAtTheirTwipsPositionsWithTextsAndStartStates) {
  struct Control {
    const char* name;
    QString text;
    QRect twips;
    bool enabled;
  };
  // Positions are x, y, width, height in twips. Only the format list, the three number boxes and
  // the button start disabled; the lists for borders and for the two alignments are usable from
  // the start. The empty texts of line edits and lists are not compared.
  const std::vector<Control> controls = {
      {"ChkPicture_0", QStringLiteral("图像控制 - 颜色："), {360, 540, 1935, 315}, true},
      {"CmbPictureFormat", QString(), {2220, 540, 1155, 300}, false},
      {"ChkPicture_1", QStringLiteral("图像控制 - 亮度："), {360, 1140, 1935, 315}, true},
      {"txtPictureBrightness", QString(), {2220, 1140, 435, 315}, false},
      {"Label34", QStringLiteral("%"), {2700, 1140, 255, 315}, true},
      {"ChkPicture_2", QStringLiteral("图像控制 - 对比度："), {360, 1740, 2115, 315}, true},
      {"txtPictureContrast", QString(), {2340, 1740, 435, 315}, false},
      {"Label35", QStringLiteral("%"), {2820, 1740, 255, 315}, true},
      {"ChkPicture_3", QStringLiteral("图像边框："), {3840, 540, 1215, 315}, true},
      {"CmbPictureBorders", QString(), {5040, 540, 1455, 300}, true},
      {"ChkPicture_4", QStringLiteral("图像位置："), {3840, 1140, 1215, 315}, true},
      {"CmbAlign", QString(), {5040, 1140, 1455, 300}, true},
      {"ChkPicture_6", QStringLiteral("图像宽度："), {3840, 1740, 1215, 315}, true},
      {"txtPicWidth", QString(), {5040, 1740, 615, 315}, false},
      {"ChkPicture_5", QStringLiteral("表格位置："), {7500, 540, 1215, 315}, true},
      {"CmbAlignTable", QString(), {8700, 540, 1455, 300}, true},
      {"CmdBatchShape", QStringLiteral("设置"), {11100, 540, 975, 375}, false},
  };
  for (const Control& c : controls) {
    SCOPED_TRACE(c.name);
    // Controls are looked up by object name, so renaming one in the page breaks this test even if
    // its member keeps its name.
    auto* w = page_->findChild<QWidget*>(QString::fromLatin1(c.name));
    ASSERT_NE(w, nullptr);
    // Both sides use the same twips conversion, so the rounding to pixels cannot cause a
    // difference.
    EXPECT_EQ(w->geometry(), ui::RectTw(c.twips.x(), c.twips.y(), c.twips.width(), c.twips.height()));
    EXPECT_EQ(w->isEnabled(), c.enabled);
    if (auto* l = qobject_cast<QLabel*>(w)) {
      EXPECT_EQ(l->text(), c.text);
    }
    // Check boxes and the push button share this branch; the inner cast then picks out the check
    // boxes, which must start unticked.
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
      EXPECT_EQ(b->text(), c.text);
      if (auto* box = qobject_cast<QCheckBox*>(w)) {
        EXPECT_FALSE(box->isChecked());
      }
    }
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
      EXPECT_TRUE(e->text().isEmpty());
      EXPECT_EQ(e->maxLength(), 3);
    }
    if (auto* cb = qobject_cast<QComboBox*>(w)) {
      EXPECT_FALSE(cb->isEditable());
      EXPECT_EQ(cb->currentIndex(), -1) << "nothing selected before start-up";
    }
  }
  // The order of the items matters as much as their texts, because handlers and run work with the
  // index: item 1 of both alignment lists is the centred one.
  auto items = [](QComboBox* c) {
    QStringList out;
    for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
    return out;
  };
  EXPECT_EQ(items(page_->CmbPictureFormat), QStringList({"自动", "灰度", "黑白", "冲蚀"}));
  EXPECT_EQ(items(page_->CmbPictureBorders), QStringList({"实线方框", "无边框", "阴影方框"}));
  EXPECT_EQ(items(page_->CmbAlign), QStringList({"左对齐", "居中", "右对齐"}));
  EXPECT_EQ(items(page_->CmbAlignTable), QStringList({"左对齐", "居中", "右对齐"}));
  for (QLabel* l : {page_->Label34, page_->Label35}) {
    EXPECT_TRUE(l->font().bold());
    EXPECT_DOUBLE_EQ(l->font().pointSizeF(), 15.75);
    EXPECT_EQ(l->font().family(), QStringLiteral("宋体"));
  }
  EXPECT_EQ(page_->Label38->text(), QStringLiteral("像素"));
  EXPECT_EQ(page_->Label38->pos(), QPoint(ui::Px(5700), ui::Px(1800)));
}

// Goes through MakeShapePage and Build with a frame of its own, so the fixture's page_ plays no
// part. It shows that building leaves the format list without a selection until the start-up step
// is run.
TEST_F(ShapePageTest, StartUpStepSixteenSelectsAutomatic) {
  auto page = content::MakeShapePage();
  QGroupBox frame;
  page->Build(host_, {&frame});
  const auto steps = page->StartUpSteps();
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_EQ(steps[0].step, 16);
  auto* combo = frame.findChild<QComboBox*>(QStringLiteral("CmbPictureFormat"));
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->currentIndex(), -1);
  automation::ErrorTrap trap;
  steps[0].run(trap);
  EXPECT_EQ(combo->currentText(), QStringLiteral("自动"));
  // The step only selects an item. Enabling the list remains the work of check box 0.
  EXPECT_FALSE(combo->isEnabled());
  EXPECT_TRUE(page->ShutdownSteps().empty()) << "nothing is saved";
}

// Ticks one box at a time, so the state of the button can come only from the box under test. A
// null input means the box has no control to enable, and a null list means it sets none.
TEST_F(ShapePageTest, EachBoxEnablesTheButtonItsInputAndSetsItsList) {
  struct Case {
    int box;
    QWidget* input;        // enabled exactly while the box is ticked
    QWidget* focusOnTick;  // gets the focus when the box is ticked
    QComboBox* list;       // set on every change
    int item;
  };
  const std::vector<Case> cases = {
      {0, page_->CmbPictureFormat, nullptr, nullptr, -1},
      {1, page_->txtPictureBrightness, page_->txtPictureBrightness, nullptr, -1},
      {2, page_->txtPictureContrast, page_->txtPictureContrast, nullptr, -1},
      {3, nullptr, nullptr, page_->CmbPictureBorders, 0},
      {4, nullptr, nullptr, page_->CmbAlign, 1},
      {5, nullptr, nullptr, page_->CmbAlignTable, 1},
      {6, page_->txtPicWidth, nullptr, nullptr, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    // The focus starts on the check box itself, so a handler that moves it can be told from one
    // that leaves it alone.
    page_->ChkPicture[size_t(c.box)]->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), page_->ChkPicture[size_t(c.box)]);
    if (c.list) c.list->setCurrentIndex(2 - c.item);  // some other item
    Tick(c.box);
    EXPECT_TRUE(page_->CmdBatchShape->isEnabled());
    if (c.input) {
      EXPECT_TRUE(c.input->isEnabled());
    }
    // Boxes 1 and 2 hand the focus to their number box. Boxes 0 and 6 also enable an input, yet
    // the focus has to stay on the check box.
    QWidget* expected = c.focusOnTick ? c.focusOnTick : page_->ChkPicture[size_t(c.box)];
    EXPECT_EQ(QApplication::focusWidget(), expected)
        << "focus: " << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "");
    if (c.list) {
      EXPECT_EQ(c.list->currentIndex(), c.item);
      c.list->setCurrentIndex(2 - c.item);
    }
    Tick(c.box, false);
    EXPECT_FALSE(page_->CmdBatchShape->isEnabled()) << "no box is ticked";
    if (c.input) {
      EXPECT_FALSE(c.input->isEnabled());
    }
    if (c.list) {
      EXPECT_EQ(c.list->currentIndex(), c.item) << "unticking sets it too";
      // The lists of boxes 3, 4 and 5 stay enabled with the box unticked, unlike the inputs of the
      // other boxes.
      EXPECT_TRUE(c.list->isEnabled());
    }
  }
  // The button stays on while any box is ticked.
  Tick(6);
  Tick(2);
  Tick(6, false);
  EXPECT_TRUE(page_->CmdBatchShape->isEnabled());
  // Box 2 was the last one ticked, so only now does the button go off.
  Tick(2, false);
  EXPECT_FALSE(page_->CmdBatchShape->isEnabled());
}

TEST_F(ShapePageTest, NumberBoxesTakeDigitsOnlyAndClampOnLeaving) {
  // The number boxes start disabled, and a disabled line edit takes neither focus nor keys, so
  // their check boxes are ticked first.
  Tick(1);
  Tick(2);
  Tick(6);
  for (QLineEdit* box : {page_->txtPictureBrightness, page_->txtPictureContrast, page_->txtPicWidth}) {
    SCOPED_TRACE(box->objectName().toStdString());
    box->setFocus();
    box->clear();
    // The letters, the blank and the minus sign are dropped one by one, which leaves 1, 2 and 5,
    // just as many characters as fit.
    QTest::keyClicks(box, "1a -2x5");
    EXPECT_EQ(box->text(), QStringLiteral("125"));
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(box->text(), QStringLiteral("12"));
    box->clear();
    // Typed keys are filtered singly, but a paste is taken or refused as a whole: 7x does not
    // become 7.
    QGuiApplication::clipboard()->setText(QStringLiteral("7x"));
    box->paste();
    EXPECT_TRUE(box->text().isEmpty()) << "a paste that is no number never enters";
    QGuiApplication::clipboard()->setText(QStringLiteral("150"));
    box->paste();
    EXPECT_EQ(box->text(), QStringLiteral("150"));
    QTest::keyClicks(box, "9");
    EXPECT_EQ(box->text(), QStringLiteral("150")) << "three characters at most";
  }
  // Leaving: brightness and contrast above 100 become 100; width does not.
  page_->CmdBatchShape->setFocus();
  // Brightness and contrast were already left inside the loop, when the next box took the focus.
  // Moving on to the button leaves the width box as well, so all three have been through the
  // leaving step.
  QApplication::processEvents();
  EXPECT_EQ(page_->txtPictureBrightness->text(), QStringLiteral("100"));
  EXPECT_EQ(page_->txtPictureContrast->text(), QStringLiteral("100"));
  EXPECT_EQ(page_->txtPicWidth->text(), QStringLiteral("150"));
  page_->txtPictureBrightness->setFocus();
  // 100 is the limit itself and must come through unchanged.
  page_->txtPictureBrightness->setText(QStringLiteral("100"));
  page_->CmdBatchShape->setFocus();
  EXPECT_EQ(page_->txtPictureBrightness->text(), QStringLiteral("100"));
}

// Each refused case must show exactly one box, leave Word unstarted and put the focus on the field
// to correct. A null focus means that the focus is not checked.
TEST_F(ShapePageTest, ChecksShowTheirMessageAndMoveTheFocusAfterTheBox) {
  struct Case {
    const char* name;
    QStringList entries;
    std::vector<int> ticked;
    QString brightness, contrast, width;
    QString message;  // empty: the checks pass
    const char* focus;
  };
  const QStringList one = {"/d/a.doc"};
  // The rows also fix the order of the checks: documents first, then brightness, contrast and
  // width. With boxes 1, 2 and 6 ticked and all fields empty, only brightness is reported; once it
  // holds 50, contrast is next. Width is judged by value, so 000 counts as zero, while 0 and 100
  // are accepted for the percentages.
  const std::vector<Case> cases = {
      {"no document", {}, {6}, "", "", "", QStringLiteral("没有需要处理的文档！"), nullptr},
      {"no brightness", one, {1, 2, 6}, "", "", "", QStringLiteral("请输入亮度值 (1-99) ！"), "txtPictureBrightness"},
      {"no contrast", one, {1, 2, 6}, "50", "", "", QStringLiteral("请输入对比度值 (1-99) ！"), "txtPictureContrast"},
      {"no width", one, {1, 6}, "50", "", "", QStringLiteral("请输入图片宽度像素值！"), "txtPicWidth"},
      {"zero width", one, {6}, "", "", "0", QStringLiteral("请输入正确的图片宽度像素值！"), "txtPicWidth"},
      {"000 width", one, {6}, "", "", "000", QStringLiteral("请输入正确的图片宽度像素值！"), "txtPicWidth"},
      {"0 and 100 pass", one, {1, 2}, "0", "100", "", QString(), nullptr},
  };
  testsupport::FakeWord word;
  auto installed = word.Install();
  // The environment is shared by the whole process, so a copy is kept and put back after the
  // cases.
  const automation::Environment saved = automation::Env();
  automation::Env().IsWPS = false;
  automation::Env().IsRecordError = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the previous case ticked. Each case then ticks at least one box, because click()
    // does nothing on a disabled button.
    for (int i = 0; i < 7; ++i) Tick(i, false);
    for (int i : c.ticked) Tick(i);
    page_->txtPictureBrightness->setText(c.brightness);
    page_->txtPictureContrast->setText(c.contrast);
    page_->txtPicWidth->setText(c.width);
    host_.entries = c.entries;
    boxes_.clear();
    // With the focus on the button first, a later focus on a field can only come from the check
    // that failed.
    page_->CmdBatchShape->setFocus();
    QApplication::processEvents();
    // The counter runs on through the cases, so it is compared with its value just before the
    // click and not with zero.
    const int attempts = word.CreationAttempts();
    page_->CmdBatchShape->click();
    QApplication::processEvents();
    ASSERT_FALSE(boxes_.empty());
    if (c.message.isEmpty()) {
      // Here the run goes ahead, so only the last box is compared; the checks below are for
      // refused cases.
      EXPECT_EQ(boxes_.back().text, QStringLiteral("处理完成！"));
      continue;
    }
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, c.message);
    EXPECT_EQ(boxes_[0].icon, ui::MsgIcon::Information);
    EXPECT_EQ(word.CreationAttempts(), attempts) << "the office is not started";
    if (c.focus) {
      EXPECT_EQ(QApplication::focusWidget(), page_->findChild<QWidget*>(QString::fromLatin1(c.focus)));
    }
    EXPECT_TRUE(page_->CmdBatchShape->isEnabled());
  }
  automation::Env() = saved;
}

TEST_F(ShapePageTest, TheRunClampsTheBoxesAndUsesTheControlsAsRead) {
  testsupport::FakeWord word;
  auto installed = word.Install();
  const automation::Environment saved = automation::Env();
  automation::Env().IsWPS = false;
  automation::Env().IsRecordError = false;
  testsupport::FakeDocData data;
  data.pictures.inlines.resize(1);
  data.pictures.inlines[0].width = 300;
  data.pictures.inlines[0].height = 200;
  word.AddDocument("/d/a.doc", data);
  host_.entries = {"/d/a.doc"};
  page_->SelectFirstColor();
  Tick(0);
  // The run writes the index plus one, so item 3 arrives as colour type 4 below.
  page_->CmbPictureFormat->setCurrentIndex(3);
  Tick(1);
  Tick(6);
  // Set without focus changes: only the run's own check clamps it.
  page_->txtPictureBrightness->setText(QStringLiteral("150"));
  page_->txtPicWidth->setText(QStringLiteral("100"));
  // click() does not move the focus. The brightness box got it from Tick(1) and still has it, so
  // its leaving step has not run and 150 is what the run finds.
  page_->CmdBatchShape->click();
  automation::Env() = saved;
  EXPECT_EQ(page_->txtPictureBrightness->text(), QStringLiteral("100"));
  const auto& pic = word.Document("/d/a.doc").pictures.inlines[0];
  EXPECT_EQ(pic.colorType, 4);
  // 100 percent is stored as 1.0. The fallback of -1 makes a brightness that was never set fail
  // the comparison.
  EXPECT_FLOAT_EQ(pic.brightness.value_or(-1), 1.0f);
  EXPECT_FLOAT_EQ(pic.width, 100);
  // The height follows the width in whole numbers: 200 * 100 / 300 is 66.67, cut to 66.
  EXPECT_FLOAT_EQ(pic.height, 66);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, QStringLiteral("处理完成！"));
  // The empty text at the end clears the progress display.
  EXPECT_EQ(host_.progress, QStringList({QStringLiteral("处理第1个文档：/d/a.doc"), QString()}));
}

}  // namespace
