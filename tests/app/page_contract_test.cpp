// A page added through one row of the page table alone: its tab, toolbar
// button, menu item, frame and settings steps appear in their places.
#include "app/page_table.h"
#include "base/settings/settings.h"
#include "window_fixture.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QToolButton>

namespace apptest {
namespace {

// Owned by the test and shared with the page by reference. It must outlive the window's close,
// since the save step still writes to it.
struct Trace {
  QStringList steps;
};

// The smallest page that touches each part of the contract: a label in its own frame, a start-up
// step that reads a setting, one that fails, and a shutdown step that saves.
class ThrowawayPage final : public ui::OperationPage {
 public:
  explicit ThrowawayPage(Trace& trace) : trace_(trace) {}
  void Build(ui::PageHost&, const std::vector<QGroupBox*>& frames) override {
    // frames holds the frames named in the page's row, here only number 14. The frame becomes the
    // label's Qt parent and deletes it, so label_ does not own it.
    label_ = new QLabel(QStringLiteral("试验"), frames.front());
    label_->setObjectName(QStringLiteral("lblThrowaway"));
  }
  // Each step is a number, a sub-number and an action. The second step throws on purpose: loading
  // must contain the error and still finish.
  std::vector<ui::PageStep> StartUpSteps() override {
    // Between the conversion page's step 15 and the rename page's step 16.
    return {{15, 5,
             [this](automation::ErrorTrap&) {
               trace_.steps << "restore";
               // Build sets label_, so it has to run before this step. With nothing stored the
               // label shows none, which the test looks for.
               label_->setText(settings::GetSetting("Param", "txtThrowaway", "none"));
             }},
            {16, 0, [this](automation::ErrorTrap&) { throw std::runtime_error("trapped, start-up goes on"); }}};
  }
  std::vector<ui::PageStep> ShutdownSteps() override {
    return {{10, 0, [this](automation::ErrorTrap&) {
               trace_.steps << "save";
               settings::SaveSetting("Param", "txtThrowaway", "saved");
             }}};
  }

 private:
  Trace& trace_;
  QLabel* label_ = nullptr;
};

// Describes the page completely, so that the test adds this row and registers nothing else. The
// create function keeps a reference to trace, which must therefore outlive each load that uses the
// row.
ui::PageRow ThrowawayRow(Trace& trace) {
  ui::PageRow row;
  row.info.key = "Throwaway";
  row.info.tabCaption = "试验页";
  row.info.tabTip = "试验页提示";
  // The test later finds this button directly in front of the one keyed stat, which the third
  // value names.
  row.info.button = ui::PageInfo::Button{"试验", "试验按钮提示", "stat", "", true};
  ui::PageInfo::Menu menu;
  menu.name = "mnuThrowaway";
  menu.caption = "试验菜单";
  menu.position = 4;  // ties keep table order: right after mnuDeletePage
  // Puts the item at the end of the window's list of operation menu items; the test looks for it
  // at the back.
  menu.checkOrder = 12;
  row.info.menu = menu;
  row.info.frames = {{14, "试验框"}};
  row.create = [&trace] { return std::make_unique<ThrowawayPage>(trace); };
  return row;
}

using PageContractTest = WindowTest;

// Inserting at index 12 gives the page tab 12 and moves About to 13, making 14 tabs. Frame 14
// likewise raises the frame count to 15.
TEST_F(PageContractTest, OneRowBringsTabButtonMenuFrameAndSettingsSteps) {
  Trace trace;
  std::vector<ui::PageRow> table = app::PageTable();
  // Before the About row, so its tab comes before the About tab.
  table.insert(table.begin() + 12, ThrowawayRow(trace));
  app::frmMain& w = Load(&table);

  // The throwing step leaves no entry and save waits for shutdown, so one restore shows that the
  // steps ran once.
  EXPECT_EQ(trace.steps, QStringList{"restore"});
  auto* label = w.findChild<QLabel*>("lblThrowaway");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), "none");
  EXPECT_EQ(w.FrameCount(), 15);
  EXPECT_EQ(label->parentWidget(), w.Frame1(14));
  EXPECT_EQ(w.Frame1(14)->title(), "试验框");

  // Tab: after the last operation tab, before About.
  QTabBar* tabs = w.TabStrip1();
  ASSERT_EQ(tabs->count(), 14);
  EXPECT_EQ(tabs->tabText(12), "试验页");
  EXPECT_EQ(tabs->tabToolTip(12), "试验页提示");
  // The tab's data holds the page key, which identifies About without relying on its caption.
  EXPECT_EQ(tabs->tabData(13).toString(), "About");

  // Button: after BatchShape, before stat.
  const QStringList keys = w.ButtonKeys();
  const int at = int(keys.indexOf("Throwaway"));
  // indexOf gives -1 for a missing key, so the test stops before it looks up the neighbours.
  ASSERT_GE(at, 0);
  EXPECT_EQ(keys.at(at - 1), "BatchShape");
  EXPECT_EQ(keys.at(at + 1), "stat");
  EXPECT_EQ(w.ButtonTag("Throwaway"), "试验");
  EXPECT_TRUE(w.Button("Throwaway")->isCheckable());

  // Menu item: at its position in the operations menu, in the check list.
  QAction* item = w.MenuItem("mnuThrowaway");
  ASSERT_NE(item, nullptr);
  QMenu* op = w.findChild<QMenu*>("mnuOperate");
  ASSERT_NE(op, nullptr);
  QStringList names;
  for (QAction* a : op->actions()) names << a->objectName();
  EXPECT_EQ(names.indexOf("mnuThrowaway"), names.indexOf("mnuDeletePage") + 1);
  EXPECT_EQ(w.OperationMenus().back(), item);

  // The switch from each place shows the frame and checks the menu item.
  for (auto how : {0, 1, 2}) {
    // Goes back to About before each way of switching. Otherwise the second and third passes would
    // find the frame already shown and prove nothing.
    w.SwitchByKey("About");
    if (how == 0) tabs->setCurrentIndex(12);
    if (how == 1) w.Button("Throwaway")->trigger();
    if (how == 2) item->trigger();
    QCoreApplication::processEvents();
    EXPECT_FALSE(w.Frame1(14)->isHidden()) << how;
    EXPECT_TRUE(w.Frame1(4)->isHidden()) << how;
    EXPECT_TRUE(item->isChecked()) << how;
    EXPECT_EQ(tabs->currentIndex(), 12) << how;
  }

  // Closing runs the shutdown steps, so the trace gains save and the setting gets its value.
  w.close();
  EXPECT_EQ(trace.steps, (QStringList{"restore", "save"}));
  EXPECT_EQ(settings::GetSetting("Param", "txtThrowaway", ""), "saved");
}

TEST_F(PageContractTest, StepsOfSeveralPagesRunInStepSubRowOrder) {
  std::vector<QString> order;
  auto rowWith = [&order](const char* key, int frame, std::vector<std::pair<int, int>> steps) {
    struct P final : ui::EmptyPage {
      std::vector<ui::PageStep> s;
      std::vector<ui::PageStep> StartUpSteps() override { return s; }
    };
    ui::PageRow row;
    row.info.key = key;
    row.info.frames = {{frame, ""}};
    // key and steps are copied into the function because it runs after rowWith has returned; order
    // is shared by reference, so both pages write to one list.
    row.create = [&order, key = QString(key), steps] {
      auto p = std::make_unique<P>();
      for (auto [n, sub] : steps)
        p->s.push_back({n, sub, [&order, key, n, sub](automation::ErrorTrap&) {
                          order.push_back(QStringLiteral("%1:%2.%3").arg(key).arg(n).arg(sub));
                        }});
      return p;
    };
    return row;
  };
  std::vector<ui::PageRow> table;
  table.push_back(rowWith("A", 0, {{22, 1}, {17, 0}}));
  table.push_back(rowWith("B", 1, {{22, 0}, {22, 2}, {17, 0}, {7, 0}}));
  app::frmMain& w = Load(&table);
  (void)w;
  EXPECT_EQ(order, (std::vector<QString>{"B:7.0", "A:17.0", "B:17.0", "B:22.0", "A:22.1", "B:22.2"}));
}

}  // namespace
}  // namespace apptest
