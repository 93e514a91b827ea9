// Every caption, tooltip and order of the main window and the options
// dialog, as whole tables: one wrong character or a swapped entry fails.
#include "app/frmOption.h"
#include "ui/twips.h"
#include "window_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>

namespace {

using apptest::WindowTest;

// Walks the toolbar's actions and the table side by side by index, so a button in the wrong place
// fails as surely as a wrong text. The order is that of the screen, separators included.
TEST_F(WindowTest, EveryToolbarButtonHasItsKeyTagTipAndStyle) {
  app::frmMain& w = Load();
  struct Button {
    const char* key;  // "" for a separator
    const char* tag;
    const char* tip;
    // True for the buttons that belong to a page and stay pressed while it is shown; plain
    // commands such as AddFile or stat must not be checkable.
    bool twoState;
  } buttons[] = {
      {"AddFile", "添加文档", "添加文档", false},
      {"AddFolder", "添加目录", "添加目录下所有文档", false},
      {"Remove", "移除文档", "移除文档列表", false},
      {"RemoveAll", "清空列表", "清空文档列表", false},
      {"MoveUp", "上移", "上移文档", false},
      {"MoveDown", "下移", "下移文档", false},
      {"", "", "", false},
      {"Unite", "合并或插入", "合并或插入文档", true},
      {"Print", "打印", "批量打印及页面设置", true},
      {"Convert", "类型转换", "批量类型转换", true},
      {"BatchRename", "批量改名", "文档批量改名", true},
      {"DeletePage", "删除指定页", "删除指定页", true},
      {"StrReplace", "内容替换", "批量内容替换", true},
      {"PageHeaderFooter", "页眉页脚页码", "批量设置页眉页脚页码", true},
      {"unHyperlink", "取消超链接", "取消超链接、自动序号、批注、域", true},
      {"CBig5", "简繁转换", "中文简繁字批量转换", true},
      {"CLock", "访问口令设置", "访问口令批量设置", true},
      {"Abstract", "设置属性-摘要", "批量设置“属性-摘要”", true},
      {"BatchShape", "设置图片表格", "批量设置图片和表格", true},
      {"stat", "统计", "创建统计报告", false},
      {"", "", "", false},
      {"Help", "帮助", "帮助", false},
  };
  const QList<QAction*> actions = w.Toolbar1()->actions();
  // An assertion rather than an expectation, because the loop below reads buttons[i] for every
  // action and a longer toolbar would run past the table.
  ASSERT_EQ(actions.size(), int(std::size(buttons)));
  for (int i = 0; i < actions.size(); ++i) {
    const Button& b = buttons[i];
    SCOPED_TRACE(std::to_string(i + 1) + " " + b.key);
    QAction* a = actions[i];
    // Both separators carry the same empty key, so a lookup by key could not tell them apart.
    // Their kind is checked and the button checks are skipped.
    if (!*b.key) {
      EXPECT_TRUE(a->isSeparator());
      continue;
    }
    // Compares pointers: looking up the key must give the very action at this position, not
    // another one with equal texts.
    EXPECT_EQ(a, w.Button(QString::fromUtf8(b.key)));
    EXPECT_EQ(w.ButtonTag(QString::fromUtf8(b.key)), QString::fromUtf8(b.tag));
    EXPECT_EQ(a->toolTip(), QString::fromUtf8(b.tip));
    EXPECT_EQ(a->isCheckable(), b.twoState);
    // Nothing is pressed after loading, since the window starts on the About page, which has no
    // button.
    EXPECT_FALSE(a->isChecked());
    // RemoveAll is the one hidden button. It keeps its place and texts in the toolbar, while its
    // command is offered in the drop-down of Remove.
    EXPECT_EQ(a->isVisible(), QLatin1String(b.key) != QLatin1String("RemoveAll"));
  }
}

// Tabs are checked in the order of the strip and frames in the order of their index. The two
// orders differ: the DeletePage tab is the fifth, while its frame is number 12.
TEST_F(WindowTest, EveryTabAndPageFrameHasItsCaption) {
  app::frmMain& w = Load();
  struct Tab {
    const char* key;
    const char* caption;
    const char* tip;
  } tabs[] = {
      {"Unite", "合并或插入", "文档合并"},
      {"Print", "打印及页面设置", "批量打印或批量页面设置"},
      {"Convert", "类型批量转换", "文档类型批量转换"},
      {"BatchRename", "批量改名", "批量改名"},
      {"DeletePage", "删除指定页", "删除指定页"},
      {"StrReplace", "内容替换", "内容替换"},
      {"PageHeaderFooter", "设置页眉页脚和页码", "设置页眉页脚"},
      {"unHyperlink", "取消超链接、自动序号、批注、域", "批量取消超链接 批量取消自动序号 批量取消批注"},
      {"CBig5", "简繁转换", "简繁字体转换"},
      {"CLock", "设置访问口令", "批量设置访问口令"},
      {"Abstract", "批量设置“属性-摘要”", "批量设置“属性-摘要”"},
      {"BatchShape", "批量设置图片和表格", "批量设置图片"},
      {"About", "关于Pelmaron", "关于Pelmaron"},
  };
  QTabBar* bar = w.TabStrip1();
  ASSERT_EQ(bar->count(), int(std::size(tabs)));
  for (int i = 0; i < bar->count(); ++i) {
    SCOPED_TRACE(tabs[i].key);
    EXPECT_EQ(bar->tabData(i).toString(), QString::fromUtf8(tabs[i].key));
    EXPECT_EQ(bar->tabText(i), QString::fromUtf8(tabs[i].caption));
    EXPECT_EQ(bar->tabToolTip(i), QString::fromUtf8(tabs[i].tip));
  }

  // The position in this array is the frame index, so it needs an entry for each index below
  // kFrameCount. Entry 4, the About frame, has no title, and entries 8 and 9 are equal because
  // both serve the password page.
  const char* frames[] = {"合并或插入文档",
                          "批量打印及页面设置",
                          "批量类型转换",
                          "文档批量改名",
                          "",
                          "内容替换",
                          "设置页眉、页脚和页码",
                          "简繁字体转换",
                          "设置访问口令",
                          "设置访问口令",
                          "取消超链接、自动序号、批注、域",
                          "批量设置“属性：摘要”",
                          "删除指定页",
                          "设置文档中的图片及表格"};
  for (int i = 0; i < app::frmMain::kFrameCount; ++i)
    EXPECT_EQ(w.Frame1(i)->title(), QString::fromUtf8(frames[i])) << "Frame1(" << i << ")";

  // The count panel stays empty until the list first changes.
  EXPECT_EQ(w.Panel(2)->text(), QString());
}

// Compares the menu bar with a nested table, level by level. Object names are checked along with
// captions because other tests find the items by name.
TEST_F(WindowTest, EveryMenuHoldsItsItemsInOrder) {
  app::frmMain& w = Load();
  struct Item {
    const char* name;
    const char* caption;  // nullptr: a separator
  };
  struct Menu {
    const char* name;
    const char* caption;
    std::vector<Item> items;
  };
  const std::vector<Menu> menus = {
      {"mnuFile", "文件(&F)", {{"mnuExit", "退出(&X)"}}},
      {"mnuDoc",
       "文档(&W)",
       {{"mnuAddDoc", "增加文档(&+)"},
        {"mnuAddFolder", "增入目录下所有文档"},
        {"mnuRemoveDoc", "移除(&-)"},
        {"mnuRemoveAll", "全部移除"}}},
      {"mnuOperate",
       "操作(&O)",
       {{"mnuPrint", "批量打印及页面设置(&P)"},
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
        {"mnus1", nullptr},
        {"mnuStat", "统计报告"},
        {"mnuSep", nullptr},
        {"mnuImpRecent", "批量导入“开始”菜单“文档” "},
        {"mnuClsRecent", "清空“开始”菜单“文档”文件夹"}}},
      {"mnuOpt", "选项(&P)", {{"mnuOption", "选项(&P)"}}},
      {"mnuView", "查看(&V)", {{"mnuCaption", "标题按钮(&C)"}}},
      {"mnuHelp", "帮助(&H)", {{"mnuHelp1", "帮助(&H)"}}},
  };
  const QList<QAction*> bar = w.menuBar()->actions();
  ASSERT_EQ(bar.size(), int(menus.size()));
  for (size_t m = 0; m < menus.size(); ++m) {
    SCOPED_TRACE(menus[m].name);
    EXPECT_EQ(bar[int(m)]->objectName(), QString::fromUtf8(menus[m].name));
    EXPECT_EQ(bar[int(m)]->text(), QString::fromUtf8(menus[m].caption));
    QMenu* menu = bar[int(m)]->menu();
    // The menu is dereferenced on the next line, so a bar entry without a drop-down must stop the
    // test here instead of crashing it.
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> items = menu->actions();
    ASSERT_EQ(items.size(), int(menus[m].items.size()));
    for (int i = 0; i < items.size(); ++i) {
      const Item& it = menus[m].items[size_t(i)];
      SCOPED_TRACE(it.name);
      EXPECT_EQ(items[i]->objectName(), QString::fromUtf8(it.name));
      // Separators have object names too, such as mnus1, so the null caption and not the name
      // tells what kind of entry is expected.
      EXPECT_EQ(items[i]->isSeparator(), it.caption == nullptr);
      if (it.caption) {
        EXPECT_EQ(items[i]->text(), QString::fromUtf8(it.caption));
      }
      // The letter after the ampersand in a caption is a menu mnemonic. It must not come with a
      // separate shortcut key.
      EXPECT_TRUE(items[i]->shortcut().isEmpty());
      EXPECT_FALSE(items[i]->isChecked());
    }
  }
}

TEST_F(WindowTest, OptionDialogControlsSitWhereTheyBelong) {
  // Creates window_, which is null until then and becomes the dialog's parent on the next line.
  Load();
  app::frmOption dialog(window_.get());
  struct Place {
    QWidget* control;
    QWidget* parent;
    // Holds x, y, width and height in twips, relative to the control's own parent. ChkLog at 60,
    // 300 is therefore measured from the corner of Frame5, not from that of the dialog.
    QRect twips;
  } places[] = {
      {dialog.Frame5, &dialog, {0, 60, 5835, 1395}},           {dialog.ChkLog, dialog.Frame5, {60, 300, 5115, 255}},
      {dialog.txtLog, dialog.Frame5, {360, 660, 4935, 315}},   {dialog.Command3, dialog.Frame5, {5280, 660, 315, 315}},
      {dialog.Label3, dialog.Frame5, {1320, 1020, 2835, 195}}, {dialog.CmdCancel, &dialog, {3600, 1560, 735, 375}},
      {dialog.CmdOK, &dialog, {5100, 1560, 735, 375}},
  };
  for (const Place& p : places) {
    SCOPED_TRACE(p.control->objectName().toStdString());
    EXPECT_EQ(p.control->parentWidget(), p.parent);
    // The expected rectangle goes through the ui conversion to pixels, so the table does not
    // depend on the screen's resolution.
    EXPECT_EQ(p.control->geometry(), ui::RectTw(p.twips.x(), p.twips.y(), p.twips.width(), p.twips.height()));
  }
  EXPECT_TRUE(dialog.Label3->text().isEmpty());
  // A fixed dialog: no minimise or maximise box, not resizable.
  EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMaximizeButtonHint);
  // Equal minimum and maximum sizes are what keeps the user from dragging the border.
  EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
  EXPECT_EQ(dialog.parentWidget(), window_.get());
}

// The whole program: start-up, the event loop, the options dialog left
// hidden by OK, then the main window closes. The loop must end by itself;
// the fallback timer only keeps a broken build from hanging the test.
TEST_F(WindowTest, ProgramEndsWhenTheMainWindowClosesEvenWithAHiddenOptionDialog) {
  // The font belongs to the whole application. It is put back after the run so that a change made
  // there does not reach the tests that follow.
  const QFont font = QApplication::font();
  bool optionShown = false;
  bool optionHidden = false;
  // Takes the place of the dialog's modal loop: it shows the dialog, presses OK as a user would
  // and returns the result. It runs inside the trigger of mnuOption below, and the flags keep what
  // it saw.
  ui::SetModalHook([&](QDialog& d) {
    d.show();
    optionShown = d.isVisible();
    // A dialog of another type gets no click and stays visible, which leaves optionHidden false
    // and fails the test.
    if (auto* option = qobject_cast<app::frmOption*>(&d)) option->CmdOK->click();
    optionHidden = !d.isVisible();
    return d.result();
  });
  // Queued before the program starts, so it fires once events are processed inside RunPelmaron.
  // The main window is searched for among the top-level widgets because RunPelmaron creates it and
  // returns just an exit code.
  QTimer::singleShot(0, [] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* main = qobject_cast<app::frmMain*>(top); main && main->isVisible()) {
        // The options come first: after mnuExit the main window is closed, and the case of a
        // hidden dialog left behind would not arise.
        main->MenuItem("mnuOption")->trigger();
        main->MenuItem("mnuExit")->trigger();
      }
  });
  QTimer fallback;
  fallback.setSingleShot(true);
  // Leaves the loop with 99, so a run that hangs for the full minute shows up as a wrong exit
  // code.
  QObject::connect(&fallback, &QTimer::timeout, [] { QCoreApplication::exit(99); });
  fallback.start(60000);
  const int rc = app::RunPelmaron();
  fallback.stop();
  QApplication::setFont(font);
  EXPECT_EQ(rc, 0);
  EXPECT_TRUE(optionShown);
  EXPECT_TRUE(optionHidden);
  // The counters must read one each: a second probe, or one that was created but not quit, would
  // fail here.
  EXPECT_EQ(script_.created, 1);
  EXPECT_EQ(script_.quits, 1);
  // The closing ran the shutdown; the dialog's OK wrote the Option section.
  EXPECT_EQ(settings::GetSetting("Rename", "Cmd"), "1");
  EXPECT_EQ(settings::GetSetting("Option", "isRecordError"), "True");
  // Hidden top-level widgets may still exist at this point; what counts is that none is left on
  // the screen.
  for (QWidget* top : QApplication::topLevelWidgets())
    EXPECT_FALSE(top->isVisible()) << top->objectName().toStdString();
}

}  // namespace
