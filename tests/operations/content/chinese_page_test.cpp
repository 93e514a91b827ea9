// The Chinese conversion page: layout and defaults, its start-up step that
// sizes its button, the two option groups and the empty-list message.
#include "operations/content/chinese_page.h"

#include "automation/environment.h"
#include "tests/support/fake_word.h"
#include "tests/support/page_host_double.h"
#include "ui/msgbox.h"
#include "ui/page_host.h"
#include "ui/twips.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Builds the page into a group box in the host double's window, shows it and works its widgets
// with simulated clicks. A message-box hook stores each call in the fixture and answers with that
// call's default button, so a click that raises a box returns at once and the test can read the
// text afterwards. The tests follow the state from the built defaults and from clicks into
// Options(), run the single start-up step by hand, and click the button while the list is empty.
class ChinesePageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame_ = new QGroupBox(QStringLiteral("简繁字体转换"), &host_.window);
    frame_->setObjectName(QStringLiteral("Frame1_7"));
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
  // The hook set in SetUp captures this fixture, which is destroyed after the test. Replacing it
  // with one that captures nothing keeps a later box from writing to a dead vector and turns it
  // into a test failure.
  void TearDown() override {
    ui::SetMsgBoxHook([](const ui::MsgBoxCall& call) {
      ADD_FAILURE() << "unexpected message box: " << call.text.toStdString();
      return call.defaultButton;
    });
  }

  // Declared before page_ and so destroyed after it. Its window is the Qt parent of frame_ and
  // deletes it, which is why frame_ is a plain pointer.
  testsupport::PageHostDouble host_;
  QGroupBox* frame_ = nullptr;
  content::ChinesePage page_;
  content::ChineseWidget* w_ = nullptr;
  std::vector<ui::MsgBoxCall> boxes_;
};

TEST_F(ChinesePageTest, ControlsCaptionsPositionsAndDefaults) {
  struct Control {
    const char* name;
    QString caption;
    QRect twips;  // relative to the containing frame
    const char* parent;
  };
  const std::vector<Control> controls = {
      {"OptGB2Big5", QStringLiteral("简体中文转换为繁体中文"), {300, 300, 2835, 435}, "ChineseWidget"},
      {"OptBig2GB", QStringLiteral("繁体中文转换为简体中文"), {3360, 300, 2475, 435}, "ChineseWidget"},
      {"CmdGBBig", QStringLiteral("转换(&Z)"), {6840, 360, 915, 375}, "ChineseWidget"},
      {"ChkWord", QStringLiteral("转换时包括词汇"), {360, 840, 1995, 255}, "ChineseWidget"},
      {"Frame4", QString(), {240, 1200, 3855, 615}, "ChineseWidget"},
      {"OptScTcSkip", QStringLiteral("跳过"), {1320, 240, 735, 255}, "Frame4"},
      {"OptScTcReadWrite", QStringLiteral("改为可写处理"), {2040, 240, 1695, 255}, "Frame4"},
  };
  for (const Control& c : controls) {
    SCOPED_TRACE(c.name);
    // findChild searches all levels, so it also finds the two buttons nested in Frame4. The parent
    // check below is what pins the nesting.
    auto* w = frame_->findChild<QWidget*>(QString::fromLatin1(c.name));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->parentWidget()->objectName(), QString::fromLatin1(c.parent));
    EXPECT_EQ(w->geometry(), ui::RectTw(c.twips.x(), c.twips.y(), c.twips.width(), c.twips.height()));
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
      EXPECT_EQ(b->text(), c.caption);
    }
    if (auto* g = qobject_cast<QGroupBox*>(w)) {
      EXPECT_TRUE(g->title().isEmpty());
    }
  }
  EXPECT_EQ(w_->Label19->text(), QStringLiteral("对只读文档："));
  EXPECT_EQ(w_->Label19->parentWidget(), w_->Frame4);
  EXPECT_EQ(w_->Label19->pos(), ui::RectTw(120, 255, 1080, 180).topLeft());
  // This default and OptScTcReadWrite can both be checked because the two pairs have different
  // parents; Qt's auto-exclusive radio buttons exclude only their siblings.
  EXPECT_TRUE(w_->OptGB2Big5->isChecked());
  EXPECT_TRUE(w_->ChkWord->isChecked());
  EXPECT_TRUE(w_->OptScTcReadWrite->isChecked());
  EXPECT_TRUE(w_->CmdGBBig->isEnabled());
  const content::ChineseOptions o = w_->Options();
  EXPECT_TRUE(o.toTraditional);
  EXPECT_TRUE(o.commonTerms);
  EXPECT_FALSE(o.readOnlySkip);
}

TEST_F(ChinesePageTest, DirectionAndReadOnlyPolicyAreTwoGroups) {
  QTest::mouseClick(w_->OptBig2GB, Qt::LeftButton);
  QTest::mouseClick(w_->OptScTcSkip, Qt::LeftButton);
  EXPECT_FALSE(w_->OptGB2Big5->isChecked());
  EXPECT_FALSE(w_->OptScTcReadWrite->isChecked());
  // ChkWord starts checked, so this click clears it. After the three clicks each field of
  // Options() is the opposite of its default.
  QTest::mouseClick(w_->ChkWord, Qt::LeftButton);
  const content::ChineseOptions o = w_->Options();
  EXPECT_FALSE(o.toTraditional);
  EXPECT_FALSE(o.commonTerms);
  EXPECT_TRUE(o.readOnlySkip);
}

TEST_F(ChinesePageTest, StartUpStep20GivesTheButtonTheSizeEveryOperationButtonTakes) {
  // A deliberately wrong size, so the check at the end passes only if the step itself resizes the
  // button.
  w_->CmdGBBig->resize(10, 10);
  const auto steps = page_.StartUpSteps();
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_EQ(steps[0].step, 20);
  EXPECT_EQ(steps[0].sub, 0);  // before the buttons that take its size
  automation::ErrorTrap trap;
  steps[0].run(trap);
  EXPECT_FALSE(trap.HasError());
  const QSize size = ui::OperationButtonSize();
  EXPECT_EQ(size, QSize(915, 375));
  EXPECT_EQ(w_->CmdGBBig->size(), QSize(ui::Px(size.width()), ui::Px(size.height())));
}

TEST_F(ChinesePageTest, EmptyListShowsItsMessageAndStartsNothing) {
  // Installed before the click so that the creation count at the end can show that no office was
  // asked for.
  testsupport::FakeWord word;
  auto installed = word.Install();
  QTest::mouseClick(w_->CmdGBBig, Qt::LeftButton);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, QStringLiteral("没有需要处理的文档！"));
  EXPECT_TRUE(w_->CmdGBBig->isEnabled());
  EXPECT_EQ(word.CreationAttempts(), 0);
}

}  // namespace
