/*
 * Drives a loaded main window through clicks, menu triggers, mouse events and resizing, and checks
 * that its parts stay in step. Page tests take a row of kPages, switch by tab, button or menu
 * item, and hand the row to ExpectPage, which compares frames, tabs, buttons and menu marks with
 * it. Load has to come first in each test, because it creates the window and runs the start-up
 * against the scripted probe. Links and message boxes do not reach the desktop: the fixture's
 * hooks collect them in urls_ and boxes_, which grow until a test clears them.
 */
#include "app/list/document_list.h"
#include "operations/output/rename_page.h"
#include "stats/frmStat.h"
#include "ui/twips.h"
#include "window_fixture.h"

#include <QAccessible>
#include <QAction>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QUrlQuery>

namespace {

using apptest::WindowTest;

// Ties together the parts that must agree while one page is shown. The key serves both as the
// tab's data and as the toolbar button's key.
struct PageCase {
  const char* key;
  // Index for Frame1. It does not follow the tab order, so it cannot be worked out from the row's
  // position.
  int frame;
  const char* menu;  // nullptr: About
};

// Rows stand in tab order, and some tests pick them by number, such as kPages[8] for CBig5, so a
// row inserted in the middle changes what those tests check. Frame 8 is missing because it belongs
// to the password page under older versions, which has its own test.
const PageCase kPages[] = {
    {"Unite", 0, "mnuUnite"},
    {"Print", 1, "mnuPrint"},
    {"Convert", 2, "mnuConvert"},
    {"BatchRename", 3, "mnuRename"},
    {"DeletePage", 12, "mnuDeletePage"},
    {"StrReplace", 5, "mnuStrReplace"},
    {"PageHeaderFooter", 6, "mnuHeaderFooter"},
    {"unHyperlink", 10, "mnuUnHyperlink"},
    {"CBig5", 7, "mnuGBBig"},
    {"CLock", 9, "mnuLockdoc"},  // the probe double reports 16.0
    {"Abstract", 11, "mnuAbstract"},
    {"BatchShape", 13, "mnuBatchShape"},
    {"About", 4, nullptr},
};

// The invariant after any page switch.
void ExpectPage(const app::frmMain& w, const PageCase& p, const std::string& how) {
  // Puts the way taken and the target page into each failure message, which is needed because one
  // test calls this function hundreds of times.
  SCOPED_TRACE(how + " -> " + p.key);
  int visible = 0;
  // isHidden looks at the frame's own state, while isVisible would also depend on its parents
  // being shown.
  for (int i = 0; i < app::frmMain::kFrameCount; ++i)
    if (!w.Frame1(i)->isHidden()) {
      ++visible;
      // Together with the count below this demands that the expected frame is shown and no other
      // one. The count alone would accept a wrong page.
      EXPECT_EQ(i, p.frame);
    }
  EXPECT_EQ(visible, 1);
  EXPECT_EQ(w.TabStrip1()->tabData(w.TabStrip1()->currentIndex()).toString(), QString::fromUtf8(p.key));
  // Gathers every pressed button before comparing, so a button left down from the previous page is
  // caught as well as a missing one.
  QStringList pressed;
  for (const QString& key : w.ButtonKeys())
    if (QAction* b = w.Button(key); b && b->isChecked()) pressed << key;
  // About has neither a button nor a menu item, so for it both lists must be empty.
  if (p.menu)
    EXPECT_EQ(pressed, QStringList{QString::fromUtf8(p.key)});
  else
    EXPECT_TRUE(pressed.isEmpty()) << pressed.join(',').toStdString();
  // OperationMenus holds the items of the twelve pages, so check marks elsewhere, such as that of
  // mnuCaption, play no part here.
  QStringList checked;
  for (QAction* m : w.OperationMenus())
    if (m->isChecked()) checked << m->objectName();
  if (p.menu)
    EXPECT_EQ(checked, QStringList{QString::fromUtf8(p.menu)});
  else
    EXPECT_TRUE(checked.isEmpty()) << checked.join(',').toStdString();
}

// Selects the tab whose data equals the key. If that tab is already current, Qt reports no change
// and the window's handler does not run; a key that no tab has leaves the selection alone.
void ClickTab(app::frmMain& w, const char* key) {
  for (int i = 0; i < w.TabStrip1()->count(); ++i)
    if (w.TabStrip1()->tabData(i).toString() == QLatin1String(key)) w.TabStrip1()->setCurrentIndex(i);
}

// Thirteen pages give 169 pairs, including each page to itself. Going through all of them finds
// state that just one particular page leaves behind.
TEST_F(WindowTest, EveryWayToEveryPageKeepsTheInvariant) {
  app::frmMain& w = Load();
  // From every page to every page, through each of the three ways.
  for (const PageCase& from : kPages) {
    for (const PageCase& to : kPages) {
      ClickTab(w, from.key);
      ExpectPage(w, from, "tab");
      ClickTab(w, to.key);
      ExpectPage(w, to, std::string("tab from ") + from.key);
      if (to.menu) {
        // Goes back to the starting page before the next way is tried. Otherwise the target would
        // already be shown and the button click would test nothing new.
        ClickTab(w, from.key);
        w.ButtonWidget(to.key)->click();  // flips the two-state button, then dispatches
        ExpectPage(w, to, std::string("button from ") + from.key);
        ClickTab(w, from.key);
        w.MenuItem(to.menu)->trigger();
        ExpectPage(w, to, std::string("menu from ") + from.key);
      }
    }
  }
  // A key that the dispatcher does not know would have raised a message box, so none may have
  // appeared on any route.
  EXPECT_TRUE(boxes_.empty());
}

// Mixes the three ways in one sequence, so that each switch has to clear the marks set by a
// different kind of control.
TEST_F(WindowTest, PrintTabThenReplaceButtonThenConvertMenu) {
  app::frmMain& w = Load();
  ClickTab(w, "Print");
  ExpectPage(w, kPages[1], "Print tab");
  // One is added to count positions from one, separators included: six buttons and a separator
  // come first, then Unite as the eighth and Print as the ninth.
  EXPECT_EQ(w.ButtonKeys().indexOf("Print") + 1, 9);
  w.ButtonWidget("StrReplace")->click();
  ExpectPage(w, kPages[5], "StrReplace button");
  EXPECT_EQ(w.ButtonKeys().indexOf("StrReplace") + 1, 13);
  w.MenuItem("mnuConvert")->trigger();
  ExpectPage(w, kPages[2], "mnuConvert");
  EXPECT_EQ(w.ButtonKeys().indexOf("Convert") + 1, 10);
  ClickTab(w, "About");
  ExpectPage(w, kPages[12], "About tab");
}

// Qt flips a checkable button or item before the handler runs, so clicking the current one first
// switches it off. The page code has to set it again although the page itself does not change.
TEST_F(WindowTest, ClickingThePressedButtonOrCheckedItemOfTheShownPageKeepsIt) {
  app::frmMain& w = Load();
  w.ButtonWidget("CBig5")->click();
  ExpectPage(w, kPages[8], "first click");
  w.ButtonWidget("CBig5")->click();
  ExpectPage(w, kPages[8], "second click");
  w.MenuItem("mnuGBBig")->trigger();  // flips the check mark, then switches
  ExpectPage(w, kPages[8], "menu item of the shown page");
}

// Frame 8 is expected up to version 9 and frame 9 above it, after rounding: 8.49 and 9.0 give
// frame 8, while 9.5 rounds to 10 and gives frame 9. Text that is not a number, such as abc, also
// leads to frame 9.
TEST_F(WindowTest, PasswordPageFollowsTheRoundedWordVersion) {
  struct Case {
    const char* version;
    int frame;
  } cases[] = {{"11.0", 9}, {"9.0", 8}, {"9.5", 9}, {"8.49", 8}, {"10.5", 9}, {"abc", 9}};
  for (const Case& c : cases) {
    // A fresh script drops what the previous round recorded. The version has to be in place before
    // Load, because the start-up runs the probe.
    script_ = apptest::ProbeScript{};
    script_.version = c.version;
    app::frmMain& w = Load();
    w.ButtonWidget("CLock")->click();
    ExpectPage(w, PageCase{"CLock", c.frame, "mnuLockdoc"}, c.version);
    // Moves away first, since choosing the tab that is already current would not trigger a switch.
    ClickTab(w, "About");
    ClickTab(w, "CLock");
    ExpectPage(w, PageCase{"CLock", c.frame, "mnuLockdoc"}, std::string("tab ") + c.version);
    // Destroys this window before the next round. Load builds the new window before it releases
    // the old one, so without this line two would exist at once.
    window_.reset();
  }
}

// The page reached first, Print, serves as a witness: after each unknown key it must still be
// shown with its marks intact.
TEST_F(WindowTest, UnknownKeyShowsItselfAndChangesNothing) {
  app::frmMain& w = Load();
  w.ButtonWidget("Print")->click();
  // Covers a made-up key, a known key in the wrong case, a key that exists for a tab but not for a
  // button, and an empty one.
  for (const char* key : {"Bogus", "print", "About", ""}) {
    boxes_.clear();
    // The handler is called directly, as no button in the toolbar could send these keys.
    w.Toolbar1_ButtonClick(QString::fromUtf8(key));
    ASSERT_EQ(boxes_.size(), 1u) << key;
    EXPECT_EQ(boxes_[0].text, QString::fromUtf8(key));
    EXPECT_EQ(boxes_[0].icon, automation::MsgIcon::None);
    EXPECT_EQ(boxes_[0].buttons, automation::MsgButtons::OK);
    ExpectPage(w, kPages[1], std::string("after key ") + key);
  }
  // A tab whose key is outside the table.
  boxes_.clear();
  w.TabStrip1()->addTab(QStringLiteral("x"));
  // The key must be set before the tab is selected, because the switch reads it from the tab's
  // data at that moment.
  w.TabStrip1()->setTabData(w.TabStrip1()->count() - 1, QStringLiteral("Mystery"));
  w.TabStrip1()->setCurrentIndex(w.TabStrip1()->count() - 1);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, "Mystery");
  EXPECT_EQ(boxes_[0].icon, automation::MsgIcon::None);
}

TEST_F(WindowTest, ToolbarTabsFramesAndStatusBarCarryTheirTexts) {
  app::frmMain& w = Load();
  const QStringList keys = {
      "AddFile",     "AddFolder", "Remove",  "RemoveAll",   "MoveUp",     "MoveDown",   "",
      "Unite",       "Print",     "Convert", "BatchRename", "DeletePage", "StrReplace", "PageHeaderFooter",
      "unHyperlink", "CBig5",     "CLock",   "Abstract",    "BatchShape", "stat",       "",
      "Help"};
  // Separators count as empty keys, at indexes 6 and 20, so index arithmetic on this list matches
  // positions in the toolbar.
  EXPECT_EQ(w.ButtonKeys(), keys);
  EXPECT_EQ(w.Toolbar1()->actions().size(), 22);
  struct Tip {
    const char* key;
    const char* tag;
    const char* tip;
  } tips[] = {{"AddFolder", "添加目录", "添加目录下所有文档"},
              {"Remove", "移除文档", "移除文档列表"},
              {"RemoveAll", "清空列表", "清空文档列表"},
              {"unHyperlink", "取消超链接", "取消超链接、自动序号、批注、域"},
              {"Abstract", "设置属性-摘要", "批量设置“属性-摘要”"},
              {"stat", "统计", "创建统计报告"},
              {"Help", "帮助", "帮助"}};
  for (const Tip& t : tips) {
    EXPECT_EQ(w.Button(t.key)->toolTip(), QString::fromUtf8(t.tip)) << t.key;
    EXPECT_EQ(w.ButtonTag(t.key), QString::fromUtf8(t.tag)) << t.key;
  }
  for (const QString& key : keys) {
    if (key.isEmpty()) continue;
    QAction* b = w.Button(key);
    ASSERT_NE(b, nullptr) << key.toStdString();
    EXPECT_TRUE(b->text().isEmpty()) << "captions start off: " << key.toStdString();
    EXPECT_FALSE(b->icon().pixmap(32, 32).isNull()) << "no picture: " << key.toStdString();
    // The page buttons form one block, from Unite at index 7 to BatchShape at index 18. Those must
    // be checkable and the commands around them must not.
    const bool page = keys.indexOf(key) >= 7 && keys.indexOf(key) <= 18;
    EXPECT_EQ(b->isCheckable(), page) << key.toStdString();
  }
  EXPECT_EQ(w.Toolbar1()->iconSize(), QSize(32, 32));
  // Hidden and disabled, yet still found by key. Its command is reached through the single entry
  // in the menu of Remove.
  EXPECT_FALSE(w.Button("RemoveAll")->isVisible());
  EXPECT_FALSE(w.Button("RemoveAll")->isEnabled());
  QToolButton* remove = w.ButtonWidget("Remove");
  ASSERT_NE(remove->menu(), nullptr);
  ASSERT_EQ(remove->menu()->actions().size(), 1);
  EXPECT_EQ(remove->menu()->actions()[0]->text(), QStringLiteral("清空文档列表"));

  QTabBar* tabs = w.TabStrip1();
  ASSERT_EQ(tabs->count(), 13);
  const char* tabKeys[] = {
      "Unite",       "Print", "Convert", "BatchRename", "DeletePage", "StrReplace", "PageHeaderFooter",
      "unHyperlink", "CBig5", "CLock",   "Abstract",    "BatchShape", "About"};
  for (int i = 0; i < 13; ++i) EXPECT_EQ(tabs->tabData(i).toString(), QString::fromUtf8(tabKeys[i]));
  EXPECT_EQ(tabs->tabText(7), QStringLiteral("取消超链接、自动序号、批注、域"));
  EXPECT_EQ(tabs->tabToolTip(7), QStringLiteral("批量取消超链接 批量取消自动序号 批量取消批注"));
  EXPECT_EQ(tabs->tabText(12), QStringLiteral("关于Pelmaron"));

  EXPECT_EQ(w.Frame1(4)->title(), QString());
  EXPECT_EQ(w.Frame1(11)->title(), QStringLiteral("批量设置“属性：摘要”"));
  // Frames 8 and 9 are two forms of the password page for different versions, so the user must see
  // the same title on both.
  EXPECT_EQ(w.Frame1(8)->title(), w.Frame1(9)->title());
  EXPECT_EQ(w.Frame1(13)->objectName(), "Frame1_13");
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Pelmaron - Word 文档批量处理工具"));
  // The client area is specified in twips and compared after conversion to pixels.
  EXPECT_EQ(w.Client()->size(), QSize(ui::Px(15765), ui::Px(9135)));

  w.SetProgress(QStringLiteral("处理第1个文档：/d/a.doc"));
  EXPECT_EQ(w.Panel(1)->text(), QStringLiteral("处理第1个文档：/d/a.doc"));
}

// Assistive technology reads every toolbar button by its caption and hint,
// with captions off and on, can press it, and reads the status bar panels.
TEST_F(WindowTest, ToolbarAndStatusBarAreReadableThroughAccessibility) {
  app::frmMain& w = Load();
  for (bool captions : {false, true}) {
    // Captions are off after loading, so the first round runs without them and this one trigger
    // turns them on for the second.
    if (captions) w.MenuItem("mnuCaption")->trigger();
    for (const QString& key : w.ButtonKeys()) {
      if (key.isEmpty() || key == QLatin1String("RemoveAll")) continue;  // RemoveAll is the hidden drop-down twin
      QToolButton* button = w.ButtonWidget(key);
      ASSERT_NE(button, nullptr) << key.toStdString();
      QAccessibleInterface* a = QAccessible::queryAccessibleInterface(button);
      ASSERT_NE(a, nullptr) << key.toStdString();
      // The name has to come from the tag, because the button's own text is empty while captions
      // are off.
      EXPECT_EQ(a->text(QAccessible::Name), w.ButtonTag(key)) << key.toStdString();
      EXPECT_FALSE(a->text(QAccessible::Name).isEmpty()) << key.toStdString();
      EXPECT_EQ(a->text(QAccessible::Description), w.Button(key)->toolTip()) << key.toStdString();
    }
  }
  QAccessibleInterface* replace = QAccessible::queryAccessibleInterface(w.ButtonWidget("StrReplace"));
  ASSERT_NE(replace->actionInterface(), nullptr);
  // Presses the button through the accessibility interface instead of click, the way a screen
  // reader would. Events are processed afterwards in case the press is delivered through the event
  // loop.
  replace->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  QCoreApplication::processEvents();
  EXPECT_TRUE(w.Button("StrReplace")->isChecked());

  w.SetProgress(QStringLiteral("处理第1个文档：/d/a.doc"));
  EXPECT_EQ(QAccessible::queryAccessibleInterface(w.Panel(1))->text(QAccessible::Name),
            QStringLiteral("处理第1个文档：/d/a.doc"));
  EXPECT_EQ(QAccessible::queryAccessibleInterface(w.Panel(2))->text(QAccessible::Name), w.Panel(2)->text());
}

// Finds the items by name, wherever they hang, whereas the table in the texts test checks their
// place in the menus.
TEST_F(WindowTest, MenuBarCaptionsAndNames) {
  app::frmMain& w = Load();
  struct Item {
    const char* name;
    const char* caption;
  } items[] = {
      {"mnuExit", "退出(&X)"},
      {"mnuAddDoc", "增加文档(&+)"},
      {"mnuAddFolder", "增入目录下所有文档"},
      {"mnuRemoveDoc", "移除(&-)"},
      {"mnuRemoveAll", "全部移除"},
      {"mnuPrint", "批量打印及页面设置(&P)"},
      {"mnuUnite", "文档合并或插入(&U)"},
      {"mnuConvert", "批量类型转换(&C)"},
      {"mnuRename", "批量改名(&N)"},
      {"mnuDeletePage", "批量删除指定页面(&D)"},
      {"mnuStrReplace", "批量字符串替换(&R)"},
      {"mnuHeaderFooter", "批量设置页眉页脚(&H)"},
      {"mnuGBBig", "批量中文简繁转换(&F)"},
      {"mnuLockdoc", "批量设置访问口令(&L)"},
      {"mnuUnHyperlink", "批量取消超链接或自动序号"},
      {"mnuAbstract", "批量设置“属性-摘要”"},
      {"mnuBatchShape", "批量设置图片和表格"},
      {"mnuStat", "统计报告"},
      {"mnuImpRecent", "批量导入“开始”菜单“文档” "},
      {"mnuClsRecent", "清空“开始”菜单“文档”文件夹"},
      {"mnuOption", "选项(&P)"},
      {"mnuCaption", "标题按钮(&C)"},
      {"mnuHelp1", "帮助(&H)"},
  };
  for (const Item& i : items) {
    QAction* a = w.MenuItem(i.name);
    ASSERT_NE(a, nullptr) << i.name;
    EXPECT_EQ(a->text(), QString::fromUtf8(i.caption)) << i.name;
    EXPECT_TRUE(a->shortcut().isEmpty()) << i.name;
    EXPECT_FALSE(a->isChecked()) << i.name;
  }
  QStringList bar;
  for (QAction* a : w.menuBar()->actions()) bar << a->text();
  EXPECT_EQ(bar, (QStringList{"文件(&F)", "文档(&W)", "操作(&O)", "选项(&P)", "查看(&V)", "帮助(&H)"}));
  // The list's popup menu must not turn up as an entry of the menu bar.
  for (QAction* a : w.menuBar()->actions()) EXPECT_NE(a->objectName(), "mnuLstPop");
  EXPECT_NE(w.MenuItem("mnus1"), nullptr);
  EXPECT_NE(w.MenuItem("mnuSep"), nullptr);
  QStringList order;
  for (QAction* m : w.OperationMenus()) order << m->objectName();
  // This order is not that of the menu on the screen: mnuDeletePage stands fifth in the menu but
  // eleventh here.
  EXPECT_EQ(order,
            (QStringList{"mnuPrint", "mnuUnite", "mnuConvert", "mnuRename", "mnuStrReplace", "mnuHeaderFooter",
                         "mnuGBBig", "mnuLockdoc", "mnuUnHyperlink", "mnuAbstract", "mnuDeletePage", "mnuBatchShape"}));
}

TEST_F(WindowTest, CaptionToggleShowsTagsAndGrowsTheWindow) {
  app::frmMain& w = Load();
  // Both heights are taken before the first toggle, because the second toggle must bring back
  // exactly these values.
  const int height = w.height();
  const int toolbar = w.Toolbar1()->height();
  w.mnuCaption()->trigger();
  // Lets the pending layout and resize events run, without which the sizes below could still be
  // the old ones.
  QCoreApplication::processEvents();
  EXPECT_TRUE(w.mnuCaption()->isChecked());
  for (const QString& key : w.ButtonKeys())
    if (!key.isEmpty()) {
      EXPECT_EQ(w.Button(key)->text(), w.ButtonTag(key)) << key.toStdString();
    }
  EXPECT_EQ(w.Button("AddFile")->text(), QStringLiteral("添加文档"));
  EXPECT_EQ(w.Button("RemoveAll")->text(), QStringLiteral("清空列表"));  // the hidden one too
  EXPECT_GT(w.Toolbar1()->height(), toolbar);
  // The window grows by a fixed 100 twips, however much the toolbar itself gained.
  EXPECT_EQ(w.height(), height + ui::Px(100));
  // The layout that followed the height change put the list under the new toolbar.
  EXPECT_EQ(w.List1()->y(), ui::Px(ui::Twips(w.Toolbar1()->height()) + 30));
  EXPECT_GT(w.TabStrip1()->y(), w.List1()->y() + w.List1()->height());

  w.mnuCaption()->trigger();
  QCoreApplication::processEvents();
  EXPECT_FALSE(w.mnuCaption()->isChecked());
  for (const QString& key : w.ButtonKeys())
    if (!key.isEmpty()) {
      EXPECT_TRUE(w.Button(key)->text().isEmpty()) << key.toStdString();
    }
  EXPECT_EQ(w.height(), height);
  EXPECT_EQ(w.Toolbar1()->height(), toolbar);
}

TEST_F(WindowTest, ResizeLaysOutListTabsAndPagesInTwips) {
  app::frmMain& w = Load();
  // The list: under the toolbar, 50 twips in, 100 narrower than the client.
  EXPECT_EQ(w.List1()->x(), ui::Px(50));
  // The client is 15765 twips wide, and taking off 100 leaves 15665.
  EXPECT_EQ(w.List1()->width(), ui::Px(15665));
  // The list may take up to 55 percent of the client's height, with 15 twips of slack for rounding
  // to whole pixels. For 9135 twips the integer division gives 5024, so the limit is 5039.
  EXPECT_LE(ui::Twips(w.List1()->height()), ui::Twips(w.Client()->height()) * 55 / 100 + 15);
  EXPECT_EQ(w.Frame1(0)->geometry(), w.Frame1(13)->geometry());
  // The bottom of a QRect is its last row, one less than top plus height, hence the minus one.
  EXPECT_EQ(w.StatusBar1()->geometry().bottom(), w.Client()->height() - 1);
  // A small window: the list keeps 100 twips, the pages 2500.
  w.resize(w.width(), 150);
  QCoreApplication::processEvents();
  EXPECT_EQ(w.List1()->height(), ui::Px(100));
  // The lower limit wins over the space available: at 15 twips a pixel, 2500 twips are about 167
  // pixels, more than the whole 150 pixel window.
  EXPECT_EQ(w.FrameHeightTwips(), 2500);
  EXPECT_EQ(w.Frame1(5)->height(), ui::Px(2500));
  // Back to a large window.
  w.resize(1200, 800);
  QCoreApplication::processEvents();
  EXPECT_EQ(w.List1()->width(), w.Client()->width() - ui::Px(100));
  EXPECT_GT(w.FrameHeightTwips(), 2500);
}

TEST_F(WindowTest, ToolbarHoverHintFollowsThePointer) {
  app::frmMain& w = Load();
  QToolBar* bar = w.Toolbar1();
  const QRect addFile = bar->actionGeometry(w.Button("AddFile"));
  const QRect print = bar->actionGeometry(w.Button("Print"));
  // The separator has no key of its own to look up, so it is taken by its index, right after
  // MoveDown.
  const QRect sep = bar->actionGeometry(bar->actions().at(6));
  const QRect help = bar->actionGeometry(w.Button("Help"));
  struct Case {
    QPoint p;
    const char* panel;
  } cases[] = {
      {addFile.center(), "添加文档"},
      {print.center(), "批量打印及页面设置"},  // another button replaces the text
      {addFile.topLeft(), ""},                 // exactly on the left and top edges
      {QPoint(addFile.x(), addFile.center().y()), ""},
      {sep.center(), ""},  // a separator's tooltip is empty
      {help.center(), "帮助"},
      {QPoint(help.right() + 20, help.center().y()), ""},  // right of the last button
  };
  // The cases run in order on one panel, so an expected empty text after a filled one shows that
  // the hint was cleared. The left and top edges of a button do not count as inside it.
  for (const Case& c : cases) {
    w.Toolbar1_MouseMove(c.p);
    EXPECT_EQ(w.Panel(1)->text(), QString::fromUtf8(c.panel)) << c.p.x() << "," << c.p.y();
  }
  // Through the event path: a move over a button widget, then over the background.
  QWidget* button = w.ButtonWidget("StrReplace");
  // Sent to the button itself with a position in the button's coordinates, so the window has to
  // translate it before it can find the right hint.
  QMouseEvent over(QEvent::MouseMove, QPointF(button->rect().center()),
                   QPointF(button->mapToGlobal(button->rect().center())), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(button, &over);
  EXPECT_EQ(w.Panel(1)->text(), QStringLiteral("批量内容替换"));
  // This point lies near the bottom of the client area, far from the toolbar, and must clear the
  // hint that the previous event left.
  QMouseEvent background(QEvent::MouseMove, QPointF(2, w.Client()->height() - 40), QPointF(0, 0), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w.Client(), &background);
  EXPECT_EQ(w.Panel(1)->text(), QString());
}

TEST_F(WindowTest, HelpMailAndOnlineHelpGoThroughTheDesktop) {
  app::frmMain& w = Load();
  // No help file beside the program: F1 and the Help button open nothing.
  w.ButtonWidget("Help")->click();
  EXPECT_TRUE(urls_.empty());
  // An empty file is enough, as the program just has to find it beside itself; its content is not
  // read here.
  QFile chm(Folder() + "/Pelmaron.chm");
  ASSERT_TRUE(chm.open(QIODevice::WriteOnly));
  chm.close();
  w.ButtonWidget("Help")->click();
  w.HelpKey();
  // One link comes from the button and one from the help key, so both must lead to an opening.
  ASSERT_EQ(urls_.size(), 2u);
  EXPECT_EQ(urls_[0], QUrl::fromLocalFile(Folder() + "/Pelmaron.chm"));

  urls_.clear();
  w.MenuItem("mnuHelp1")->trigger();
  ASSERT_EQ(urls_.size(), 1u);
  // The menu item goes online even though the local file now exists. Just the path is compared,
  // and the host merely has to be present.
  EXPECT_EQ(urls_[0].path(), "/soft/Pelmaron_Help.asp");
  EXPECT_FALSE(urls_[0].host().isEmpty());

  urls_.clear();
  // Despite its name this is a release of the left button, the event on which the label reacts.
  QMouseEvent press(QEvent::MouseButtonRelease, QPointF(3, 3), QPointF(3, 3), Qt::LeftButton, Qt::NoButton,
                    Qt::NoModifier);
  QApplication::sendEvent(w.lblDescription, &press);
  ASSERT_EQ(urls_.size(), 1u);
  EXPECT_EQ(urls_[0].scheme(), "mailto");
  EXPECT_EQ(urls_[0].path(), w.lblDescription->text());
  // The subject is percent-encoded in the link, so it has to be fully decoded before the
  // comparison.
  EXPECT_EQ(QUrlQuery(urls_[0]).queryItemValue("subject", QUrl::FullyDecoded), QStringLiteral("关于Pelmaron"));
  EXPECT_TRUE(w.lblDescription->font().underline());
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(WindowTest, ListCommandsAndPopupTwinsDoTheSame) {
  app::frmMain& w = Load();
  list::DocumentList* list = w.List1();
  // Each act is a different control for the same command and runs on a freshly filled list, so a
  // twin that is not connected fails under its own name.
  struct Case {
    const char* how;
    std::function<void()> act;
  } cases[] = {
      {"mnuRemoveAll", [&] { w.MenuItem("mnuRemoveAll")->trigger(); }},
      {"mnuRemoveAll2", [&] { list->mnuRemoveAll2->trigger(); }},
      {"drop-down item", [&] { w.ButtonWidget("Remove")->menu()->actions()[0]->trigger(); }},
  };
  for (const Case& c : cases) {
    list->addItem("/d/a.doc");
    list->addItem("/d/b.doc");
    c.act();
    EXPECT_EQ(list->count(), 0) << c.how;
    EXPECT_EQ(w.Panel(2)->text(), QStringLiteral("0个文件")) << c.how;
  }
  for (const char* key : {"mnuRemoveDoc", "toolbar"}) {
    list->addItem("/d/a.doc");
    list->addItem("/d/b.doc");
    // Just the first row is selected, so the second must survive; a removal that ignored the
    // selection would leave the wrong entries.
    list->item(0)->setSelected(true);
    if (QLatin1String(key) == QLatin1String("toolbar"))
      w.ButtonWidget("Remove")->click();
    else
      w.MenuItem(key)->trigger();
    EXPECT_EQ(w.Entries(), QStringList{"/d/b.doc"}) << key;
    EXPECT_EQ(w.Panel(2)->text(), QStringLiteral("1个文件")) << key;
    // Empties the list so that the next round again starts with two entries.
    list->clear();
  }
  list->addItem("/d/a.doc");
  list->addItem("/d/b.doc");
  // Selects the second row, which must change places with the first.
  list->item(1)->setSelected(true);
  w.ButtonWidget("MoveUp")->click();
  EXPECT_EQ(w.Entries(), (QStringList{"/d/b.doc", "/d/a.doc"}));
  // Replaces the text of row 0 in place, leaving the number and order of the entries as they were.
  w.SetEntry(0, "/d/c.doc");
  EXPECT_EQ(w.Entries(), (QStringList{"/d/c.doc", "/d/a.doc"}));
}

}  // namespace

namespace {

using apptest::WindowTest;

TEST_F(WindowTest, StatisticsWindowOpensModallyOverTheMainWindow) {
  app::frmMain& w = Load();
  std::vector<QDialog*> seen;
  // Returns at once without showing the dialog, so the test goes on. Type and parent are checked
  // in here, while the dialog surely exists; afterwards its pointer is just counted and compared
  // with null.
  ui::SetModalHook([&](QDialog& d) {
    seen.push_back(&d);
    EXPECT_NE(qobject_cast<stats::frmStat*>(&d), nullptr);
    EXPECT_EQ(d.parentWidget(), &w);
    return 0;
  });
  w.ButtonWidget("stat")->click();
  w.MenuItem("mnuStat")->trigger();
  // One opening from the toolbar and one from the menu.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_NE(seen[0], nullptr);
  // The window's own notice for an empty list, once per opening.
  ASSERT_EQ(boxes_.size(), 2u);
  EXPECT_EQ(boxes_[0].text, QStringLiteral("没有需要生成统计报告的文档！"));
  // Neither button nor item is a page: the About page stays.
  EXPECT_FALSE(w.Frame1(4)->isHidden());
}

TEST_F(WindowTest, ExitClosesWithoutAskingAndSavesThePageParameters) {
  app::frmMain& w = Load();
  // Chooses another option on the rename page, so that the value found in the settings after
  // closing can be traced to this click.
  w.PageWidget<output::RenamePage>("BatchRename")->Option4()->click();
  w.MenuItem("mnuExit")->trigger();
  EXPECT_FALSE(w.isVisible());
  EXPECT_TRUE(boxes_.empty());
  // The choice must have reached the settings by the time the trigger returns, without any
  // separate save step.
  EXPECT_EQ(settings::GetSetting("Rename", "Cmd"), "4");
}

TEST_F(WindowTest, PointerOverTheListOrBackgroundClearsTheHint) {
  app::frmMain& w = Load();
  struct Case {
    const char* name;
    // The viewport of the list receives the mouse events, not the list widget around it, so the
    // event has to be sent there.
    QWidget* target;
  } cases[] = {{"list", w.List1()->viewport()}, {"background", w.Client()}};
  for (const Case& c : cases) {
    // Fills the panel first, since an empty one at the end proves nothing unless there was a text
    // to clear.
    w.SetProgress(QStringLiteral("处理第1个文档：/d/a.doc"));
    const QPointF at(5, 5);
    QMouseEvent move(QEvent::MouseMove, at, c.target->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(c.target, &move);
    EXPECT_EQ(w.Panel(1)->text(), QString()) << c.name;
  }
}

}  // namespace
