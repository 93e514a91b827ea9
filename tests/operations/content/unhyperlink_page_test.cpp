// The removal page: its controls, their start state and the start-up step
// that sizes its button.
#include "operations/content/unhyperlink_page.h"

#include "tests/support/page_host_double.h"
#include "ui/page_host.h"
#include "ui/twips.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

TEST(UnHyperlinkPage, ControlsStartUntickedAndReadIntoOptions) {
  testsupport::PageHostDouble host;
  QGroupBox frame;
  frame.resize(ui::Px(9375), ui::Px(2655));
  auto page = content::MakeUnHyperlinkPage();
  page->Build(host, {&frame});
  // The first of each pair is the object name findChild searches for, the second the visible
  // caption. The order matters: found keeps it, and the last loop matches it with the option
  // fields.
  const std::vector<std::pair<const char*, QString>> boxes = {
      {"ChkUnHyperlink", QStringLiteral("取消文档中的所有超链接效果")},
      {"ChkAutoLists", QStringLiteral("取消文档中的所有自动序号")},
      {"ChkDeleteComments", QStringLiteral("取消文档中的所有批注")},
      {"ChkDelYu", QStringLiteral("取消文档中的所有域（自动更新）")}};
  std::vector<QCheckBox*> found;
  for (const auto& [name, caption] : boxes) {
    auto* box = frame.findChild<QCheckBox*>(QString::fromLatin1(name));
    // Ends the test when a box is missing, because the next lines dereference it.
    ASSERT_NE(box, nullptr) << name;
    EXPECT_EQ(box->text(), caption);
    EXPECT_FALSE(box->isChecked());
    found.push_back(box);
  }
  EXPECT_EQ(found[3]->geometry(), ui::RectTw(480, 1920, 3675, 255));
  auto* button = frame.findChild<QPushButton*>(QStringLiteral("CmdUnHyperlink"));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->text(), QStringLiteral("设置"));
  // Checked before the start-up step runs, since that step replaces this size.
  EXPECT_EQ(button->geometry(), ui::RectTw(7440, 360, 975, 375));

  // Start-up step 20 gives it the common size of the operation buttons.
  const auto steps = page->StartUpSteps();
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_EQ(steps[0].step, 20);
  automation::ErrorTrap trap;
  steps[0].run(trap);
  const QSize size = ui::OperationButtonSize();
  // The common size is in twips, so width and height are each converted to pixels before
  // comparing.
  EXPECT_EQ(button->size(), QSize(ui::Px(size.width()), ui::Px(size.height())));
  EXPECT_TRUE(page->ShutdownSteps().empty()) << "nothing of the page is saved";

  // Each box feeds its own option.
  for (size_t i = 0; i < found.size(); ++i) {
    // Clearing all boxes first leaves exactly one ticked per pass. With i = 2 the options must
    // read false, false, true, false, so two boxes wired to each other's option would fail.
    for (auto* b : found) b->setChecked(false);
    found[i]->setChecked(true);
    auto* widget = frame.findChild<content::UnHyperlinkPage*>();
    const content::UnHyperlinkOptions o = widget->Options();
    EXPECT_EQ((std::vector<bool>{o.unHyperlink, o.autoLists, o.deleteComments, o.delYu}),
              (std::vector<bool>{i == 0, i == 1, i == 2, i == 3}));
  }
}

}  // namespace
