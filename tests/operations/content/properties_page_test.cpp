// The summary-properties page: its controls, the enabling rule, and the
// texts and ticks it restores at start-up and saves at shutdown.
#include "operations/content/properties_page.h"

#include "base/settings/settings.h"
#include "tests/support/page_host_double.h"
#include "ui/twips.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

struct Built {
  testsupport::PageHostDouble host;
  QGroupBox frame;
  std::unique_ptr<ui::OperationPage> page = content::MakePropertiesPage();
  Built() {
    frame.resize(ui::Px(12795), ui::Px(2895));
    page->Build(host, {&frame});
  }
  QCheckBox* Box(int k) { return frame.findChild<QCheckBox*>(QStringLiteral("ChkProperty_%1").arg(k)); }
  QLineEdit* Text(int k) { return frame.findChild<QLineEdit*>(QStringLiteral("txtProperty_%1").arg(k)); }
  QPushButton* Button() { return frame.findChild<QPushButton*>(QStringLiteral("CmdSetAbstract")); }
  void Run(std::vector<ui::PageStep> steps) {
    std::sort(steps.begin(), steps.end(), [](auto& a, auto& b) { return std::tie(a.step, a.sub) < std::tie(b.step, b.sub); });
    automation::ErrorTrap trap;
    for (auto& s : steps) s.run(trap);
  }
};

TEST(PropertiesPage, ControlsAndTheEnablingRule) {
  Built b;
  const char* captions[] = {"标题：", "主题：", "作者：", "类别：", "关键字：", "备注：", "经理/主管：", "单位：", "超链接基础："};
  for (int k = 0; k < content::kPropertyCount; ++k) {
    ASSERT_NE(b.Box(k), nullptr) << k;
    ASSERT_NE(b.Text(k), nullptr) << k;
    EXPECT_EQ(b.Box(k)->text(), QString::fromUtf8(captions[k]));
  }
  EXPECT_EQ(b.Box(6)->geometry(), ui::RectTw(180, 1680, 915, 435));
  EXPECT_EQ(b.Text(8)->geometry(), ui::RectTw(7380, 2220, 5115, 375));
  ASSERT_NE(b.Button(), nullptr);
  EXPECT_EQ(b.Button()->text(), QStringLiteral("设置"));
  EXPECT_EQ(b.Button()->geometry(), ui::RectTw(9060, 240, 1455, 375));

  b.Box(3)->click();
  EXPECT_TRUE(b.Button()->isEnabled());
  b.Box(7)->click();
  b.Box(3)->click();
  EXPECT_TRUE(b.Button()->isEnabled());
  b.Box(7)->click();
  EXPECT_FALSE(b.Button()->isEnabled()) << "the last box unticked";

  b.Text(5)->setText(QStringLiteral("备注 { } \\ < & \""));
  b.Box(5)->click();
  auto* widget = b.frame.findChild<content::PropertiesPage*>();
  ASSERT_NE(widget, nullptr);
  const content::PropertiesOptions o = widget->Options();
  EXPECT_TRUE(o.ticked[5]);
  EXPECT_EQ(o.texts[5], QStringLiteral("备注 { } \\ < & \""));
}

TEST(PropertiesPage, StartUpAndShutdownKeepTextsAndTicks) {
  struct Case {
    QString stored;
    std::vector<int> ticked;
    bool enabled;
  };
  const std::vector<Case> cases = {{"5", {0, 2}, true},
                                   {"511", {0, 1, 2, 3, 4, 5, 6, 7, 8}, true},
                                   {"0", {}, false},
                                   {"abc", {}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored.toStdString());
    settings::ClearAllForTests();
    settings::SaveSetting(settings::kParam, QStringLiteral("Abstract"), c.stored);
    for (int k = 0; k < content::kPropertyCount; ++k)
      settings::SaveSetting(settings::kParam, QStringLiteral("txtProperty%1").arg(k), QStringLiteral("值%1").arg(k));
    Built b;
    b.Run(b.page->StartUpSteps());
    std::vector<int> on;
    for (int k = 0; k < content::kPropertyCount; ++k) {
      if (b.Box(k)->isChecked()) on.push_back(k);
      EXPECT_EQ(b.Text(k)->text(), QStringLiteral("值%1").arg(k));
    }
    EXPECT_EQ(on, c.ticked);
    EXPECT_EQ(b.Button()->isEnabled(), c.enabled);

    b.Text(4)->setText(QStringLiteral("甲,乙; 丙"));
    b.Run(b.page->ShutdownSteps());
    const QString mask = settings::GetSetting(settings::kParam, QStringLiteral("Abstract"));
    EXPECT_EQ(mask, c.enabled ? c.stored : QStringLiteral("0"));
    EXPECT_EQ(settings::GetSetting(settings::kParam, QStringLiteral("txtProperty4")), QStringLiteral("甲,乙; 丙"));
  }
}

}  // namespace
