// The page-deletion page: layout, its part of start-up, the number box's
// filter and the button's enabling, and the empty-list message of its button.
#include "operations/content/delete_page_page.h"

#include "automation/environment.h"
#include "tests/support/fake_word.h"
#include "tests/support/page_host_double.h"
#include "ui/msgbox.h"
#include "ui/twips.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Builds the page into a group box in the host double's window and checks its row of controls,
// then types and clicks as a user would. RunStartUp() runs the page's start-up steps, which SetUp
// leaves out, so a test can see the state before and after them. Message boxes go to a hook that
// stores the call and answers with its default button, so no test waits for input. The number box
// is followed from single keys through whole insertions to the empty state, with the button's
// enabling beside it.
class DeletePagePageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame_ = new QGroupBox(QStringLiteral("删除指定页"), &host_.window);
    frame_->setObjectName(QStringLiteral("Frame1_12"));
    frame_->setGeometry(0, 0, ui::Px(9375), ui::Px(2115));
    page_.Build(host_, {frame_});
    w_ = page_.Widget();
    host_.window.resize(frame_->size());
    host_.window.show();
    ui::SetMsgBoxHook([this](const ui::MsgBoxCall& call) {
      boxes_.push_back(call);
      return call.defaultButton;
    });
  }
  // Drops the hook that captures this fixture before the fixture is destroyed; a box shown after
  // this point is reported as a failure.
  void TearDown() override {
    ui::SetMsgBoxHook([](const ui::MsgBoxCall& call) {
      ADD_FAILURE() << "unexpected message box: " << call.text.toStdString();
      return call.defaultButton;
    });
  }
  // The same trap is handed to each step and read after the last one.
  void RunStartUp() {
    automation::ErrorTrap trap;
    for (const ui::PageStep& s : page_.StartUpSteps()) s.run(trap);
    EXPECT_FALSE(trap.HasError());
  }

  testsupport::PageHostDouble host_;
  QGroupBox* frame_ = nullptr;
  content::DeletePage page_;
  content::DeletePageWidget* w_ = nullptr;
  std::vector<ui::MsgBoxCall> boxes_;
};

TEST_F(DeletePagePageTest, ControlsSitInOneRowAtTheirTwipsPositions) {
  struct Control {
    const char* name;
    QString caption;
    QRect twips;
    bool autoSize;  // a label: only its top left corner is fixed
  };
  const std::vector<Control> controls = {
      {"Label23", QStringLiteral("删除"), {1320, 780, 360, 180}, true},
      {"CmbDeletePageType", QString(), {1740, 720, 915, 300}, false},
      {"Label24", QStringLiteral("第："), {2700, 780, 360, 180}, true},
      {"txtDeletePagePage", QStringLiteral("1"), {3000, 720, 555, 330}, false},
      {"Label31", QStringLiteral("页"), {3600, 780, 180, 180}, true},
      {"CmdDeletePage", QStringLiteral("删除"), {5160, 720, 1035, 375}, false},  // not sized like the others
  };
  for (const Control& c : controls) {
    SCOPED_TRACE(c.name);
    auto* w = frame_->findChild<QWidget*>(QString::fromLatin1(c.name));
    ASSERT_NE(w, nullptr);
    const QRect px = ui::RectTw(c.twips.x(), c.twips.y(), c.twips.width(), c.twips.height());
    // Auto-sized labels take their size from their text, so only the corner is compared; the other
    // controls must match in full.
    if (c.autoSize) {
      EXPECT_EQ(w->pos(), px.topLeft());
    } else {
      EXPECT_EQ(w->geometry(), px);
    }
    if (auto* l = qobject_cast<QLabel*>(w)) {
      EXPECT_EQ(l->text(), c.caption);
    }
    if (auto* b = qobject_cast<QPushButton*>(w)) {
      EXPECT_EQ(b->text(), c.caption);
    }
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
      EXPECT_EQ(e->text(), c.caption);
      EXPECT_EQ(e->maxLength(), std::numeric_limits<int>::max()) << "no length limit of its own";
    }
  }
  // The loop above compares no text for the combo box, so its entries are checked here. Their
  // order matters, since a later test selects 顺数 by index 0.
  EXPECT_FALSE(w_->CmbDeletePageType->isEditable());
  EXPECT_EQ(w_->CmbDeletePageType->count(), 2);
  EXPECT_EQ(w_->CmbDeletePageType->itemText(0), QStringLiteral("顺数"));
  EXPECT_EQ(w_->CmbDeletePageType->itemText(1), QStringLiteral("倒数"));
  EXPECT_TRUE(w_->CmdDeletePage->isEnabled());
}

TEST_F(DeletePagePageTest, StartUpStep21SelectsCountingFromTheEnd) {
  const auto steps = page_.StartUpSteps();
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_EQ(steps[0].step, 21);
  // Fetching the steps has not run them, so nothing is selected yet. This proves that the choice
  // seen below comes from the step and not from building the page.
  EXPECT_EQ(w_->CmbDeletePageType->currentIndex(), -1);  // the form's own state before start-up
  RunStartUp();
  EXPECT_EQ(w_->CmbDeletePageType->currentText(), QStringLiteral("倒数"));
  const content::DeletePageOptions o = w_->Options();
  EXPECT_TRUE(o.fromEnd);
  EXPECT_EQ(o.number, QStringLiteral("1"));
  // Options() reads the widgets at the time of the call, so the new selection shows without
  // another start-up.
  w_->CmbDeletePageType->setCurrentIndex(0);
  EXPECT_FALSE(w_->Options().fromEnd);
}

TEST_F(DeletePagePageTest, BoxTakesDigitsAndBackspaceOnlyAndEnablesTheButtonWhileNotEmpty) {
  QLineEdit* box = w_->txtDeletePagePage;
  box->setFocus();
  // Puts the cursor after the default 1, so typed digits are appended. Of the keys a2-b .3 only 2
  // and 3 are accepted, which gives 123.
  box->end(false);
  QTest::keyClicks(box, QStringLiteral("a2-b .3"));
  EXPECT_EQ(box->text(), QStringLiteral("123"));
  box->insert(QStringLiteral("4x"));  // a paste holding a letter is refused whole
  EXPECT_EQ(box->text(), QStringLiteral("123"));
  box->insert(QStringLiteral("45"));
  EXPECT_EQ(box->text(), QStringLiteral("12345"));
  // Four deletions take 12345 back to 1. The button must stay enabled until the next one empties
  // the box.
  for (int i = 0; i < 4; ++i) QTest::keyClick(box, Qt::Key_Backspace);
  EXPECT_EQ(box->text(), QStringLiteral("1"));
  EXPECT_TRUE(w_->CmdDeletePage->isEnabled());
  QTest::keyClick(box, Qt::Key_Backspace);
  EXPECT_TRUE(box->text().isEmpty());
  EXPECT_FALSE(w_->CmdDeletePage->isEnabled());
  // One digit is enough to enable the button again, so the enabling follows the text in both
  // directions.
  QTest::keyClick(box, Qt::Key_7);
  EXPECT_EQ(box->text(), QStringLiteral("7"));
  EXPECT_TRUE(w_->CmdDeletePage->isEnabled());
}

TEST_F(DeletePagePageTest, EmptyListShowsItsMessageAndLeavesTheButtonEnabled) {
  testsupport::FakeWord word;
  auto installed = word.Install();
  // Makes the list empty whatever the host double starts with, so the click has to end in the
  // message.
  host_.entries.clear();
  QTest::mouseClick(w_->CmdDeletePage, Qt::LeftButton);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, QStringLiteral("没有需要处理的文档！"));
  EXPECT_TRUE(w_->CmdDeletePage->isEnabled());
  EXPECT_EQ(word.CreationAttempts(), 0);
}

}  // namespace
