// The find-and-replace page: layout, start states, tab order, and the two
// checks of its button, answered through the message-box hook.
#include "operations/content/replace_page.h"

#include "automation/environment.h"
#include "tests/support/fake_word.h"
#include "tests/support/page_host_double.h"
#include "ui/msgbox.h"
#include "ui/page_host.h"
#include "ui/twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

using HostDouble = testsupport::PageHostDouble;

// Each test gets a fresh page in the window of a host double and works it through its own widgets:
// positions and start states are read, the focus chain is walked, the replace button is clicked.
// Message boxes arrive at a hook that records the call and answers with its default button, so no
// test waits for a user. The document list goes in through host_.entries and progress texts come
// back in host_.progress. Tests that click the button install a FakeWord first, so the run never
// needs a real Word.
class ReplacePageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    page_ = new content::ReplacePage(host_, &host_.window);
    host_.window.resize(page_->size());
    // The window must be visible: a widget in a hidden window does not become
    // QApplication::focusWidget(), and the focus checks would then fail.
    host_.window.show();
    ui::SetMsgBoxHook([this](const ui::MsgBoxCall& call) {
      boxes_.push_back(call);
      // The focus moves after the box is answered.
      focusAtBox_ = QApplication::focusWidget();
      return call.defaultButton;
    });
  }
  void TearDown() override {
    // The hook from SetUp captures this, which is gone after the test. Its replacement captures
    // nothing and turns a box that comes later into a test failure.
    ui::SetMsgBoxHook([](const ui::MsgBoxCall& call) {
      ADD_FAILURE() << "unexpected message box: " << call.text.toStdString();
      return call.defaultButton;
    });
  }

  HostDouble host_;
  content::ReplacePage* page_ = nullptr;
  std::vector<ui::MsgBoxCall> boxes_;
  QWidget* focusAtBox_ = nullptr;
};

TEST_F(ReplacePageTest, ControlsSitAtTheirTwipsPositionsWithCaptionsAndStartStates) {
  struct Control {
    const char* name;
    QString caption;  // text of a label, button, check or option
    QRect twips;
  };
  const std::vector<Control> controls = {
      {"Label10", QStringLiteral("查找内容："), {120, 420, 900, 180}},
      {"txtFind", QString(), {1080, 360, 2055, 270}},
      {"Label11", QStringLiteral("替换为："), {3420, 420, 900, 180}},
      {"txtReplaceWith", QString(), {4200, 360, 2055, 270}},
      {"CmdReplace", QStringLiteral("替换(&R)"), {6480, 360, 915, 375}},  // sized like the other operation buttons
      {"ChkMatchCase", QStringLiteral("区分大小写"), {120, 940, 1335, 255}},
      {"ChkMatchByte", QStringLiteral("区分全角半角"), {1740, 940, 1455, 255}},
      {"ChkReplaceShape", QStringLiteral("替换时包含文本框中的内容"), {3600, 940, 2475, 255}},
      {"ChkHyperLink", QStringLiteral("替换文档中的超链接地址"), {6480, 940, 3375, 255}},
      {"Label18", QStringLiteral("对只读文件："), {120, 1500, 1095, 255}},
      {"OptReadOnlySkip", QStringLiteral("跳过"), {1140, 1500, 675, 255}},
      {"OptReadOnlyUpdate", QStringLiteral("改为可写文件处理"), {1860, 1500, 1755, 255}},
  };
  for (const Control& c : controls) {
    SCOPED_TRACE(c.name);
    auto* w = page_->findChild<QWidget*>(QString::fromLatin1(c.name));
    // ASSERT leaves the whole test on a missing control, so the checks below never dereference
    // null.
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->geometry(), ui::RectTw(c.twips.x(), c.twips.y(), c.twips.width(), c.twips.height()));
    if (auto* l = qobject_cast<QLabel*>(w)) {
      EXPECT_EQ(l->text(), c.caption);
    }
    // QAbstractButton is the common base of push buttons, check boxes and options, so one cast
    // covers all three kinds. Line edits match neither this cast nor the label one, so their null
    // caption is never compared.
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
      EXPECT_EQ(b->text(), c.caption);
    }
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
      EXPECT_TRUE(e->text().isEmpty());
      // A plain QLineEdit stops at 32767 characters, so this holds only if the page raises the
      // limit itself.
      EXPECT_EQ(e->maxLength(), std::numeric_limits<int>::max()) << "no length limit of its own";
    }
  }
  EXPECT_EQ(page_->size(), QSize(ui::Px(9375), ui::Px(2115)));
  EXPECT_TRUE(page_->CmdReplace->isEnabled());
  const content::ReplaceOptions o = page_->Options();
  EXPECT_FALSE(o.matchCase);
  EXPECT_TRUE(o.matchByte);
  EXPECT_TRUE(o.replaceShape);
  EXPECT_FALSE(o.hyperLink);
  EXPECT_FALSE(o.readOnlySkip);
  // ReplaceOptions carries only readOnlySkip, which would also be false with neither option
  // chosen. This checks that the other one of the pair is really selected.
  EXPECT_TRUE(page_->OptReadOnlyUpdate->isChecked());
}

TEST_F(ReplacePageTest, TabOrderFollowsTheFormsOrder) {
  const QStringList expected = {"txtFind",         "txtReplaceWith",  "CmdReplace",
                                "ChkMatchCase",    "ChkMatchByte",    "OptReadOnlyUpdate",
                                "OptReadOnlySkip", "ChkReplaceShape", "ChkHyperLink"};
  QStringList order;
  QWidget* w = page_->txtFind;
  // Qt's focus chain is a ring through all widgets of the window, labels included. The inner loop
  // passes over those without the TabFocus bit, and the walk ends after as many names as are
  // expected.
  for (int i = 0; i < expected.size(); ++i) {
    order << w->objectName();
    w = w->nextInFocusChain();
    while (w && !(w->focusPolicy() & Qt::TabFocus)) w = w->nextInFocusChain();
  }
  EXPECT_EQ(order, expected);
}

TEST_F(ReplacePageTest, ButtonChecksShowTheirMessageAndMoveTheFocus) {
  struct Case {
    const char* name;
    QStringList entries;
    QString find;
    QString message;
    bool focusToFind;
  };
  const std::vector<Case> cases = {
      {"no document", {}, "abc", QStringLiteral("没有需要处理的文档！"), false},
      {"no find text", {"/nowhere/a.doc"}, "", QStringLiteral("请输入要替换的字符！"), true},
  };
  testsupport::FakeWord word;
  auto installed = word.Install();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes_.clear();
    host_.entries = c.entries;
    page_->txtFind->setText(c.find);
    page_->txtReplaceWith->setText("x");
    // The focus starts on the button in both cases, so finding it in txtFind afterwards can only
    // come from the failed check, and not finding it shows that the empty list leaves it alone.
    page_->CmdReplace->setFocus();
    QApplication::processEvents();
    page_->CmdReplace->click();
    QApplication::processEvents();
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, c.message);
    EXPECT_EQ(boxes_[0].icon, ui::MsgIcon::Information);
    EXPECT_EQ(boxes_[0].buttons, ui::MsgButtons::OK);
    EXPECT_EQ(QApplication::focusWidget() == page_->txtFind, c.focusToFind);
    EXPECT_TRUE(page_->CmdReplace->isEnabled());
    EXPECT_TRUE(host_.progress.isEmpty());
  }
  // Counted over both cases: a failed check returns before Word is started.
  EXPECT_EQ(word.CreationAttempts(), 0);
}

TEST_F(ReplacePageTest, ButtonRunsOverTheListWithTheControlsAsRead) {
  testsupport::FakeWord word;
  auto installed = word.Install();
  // This fixture does not restore Env(), so the test does it by hand. No ASSERT may stand between
  // here and the restore, or an early return would leak the changed settings into later tests.
  const automation::Environment saved = automation::Env();
  automation::Env().IsWPS = false;
  automation::Env().IsRecordError = false;  // the entry is not on disk
  // The first a is full-width. With ChkMatchByte off it equals the plain a, so both "ａb" and "ab"
  // become "-", while ChkMatchCase keeps "AB".
  word.AddDocument("/d/a.doc", QStringLiteral("ａb ab AB"));
  host_.entries = {"/d/a.doc"};
  page_->txtFind->setText("ab");
  page_->txtReplaceWith->setText("-");
  page_->ChkMatchCase->setChecked(true);
  page_->ChkMatchByte->setChecked(false);
  page_->CmdReplace->click();
  automation::Env() = saved;
  EXPECT_EQ(word.Text("/d/a.doc"), QStringLiteral("- - AB"));
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, QStringLiteral("字符替换完成！"));
  // One text for the entry, then an empty one that clears the progress display at the end.
  EXPECT_EQ(host_.progress, QStringList({QStringLiteral("处理第1个文档：/d/a.doc"), QString()}));
  EXPECT_TRUE(page_->CmdReplace->isEnabled());
}

}  // namespace
