/*
 * Builds the main window from a table of page rows and routes commands to the document list or to
 * a page. Row numbers tie table_, pages_, rowFrames_ and rowMenus_ together, while buttons, tabs
 * and menu items carry a row's key, which SwitchByKey turns back into a row number. RunPelmaron
 * constructs the window and then calls StartUp, which probes Word and merges the pages' numbered
 * steps with the window's own; it must succeed before the window is shown. Closing runs the pages'
 * shutdown steps. One event filter serves both resizes of the client area, which lead to
 * LayoutControls, and mouse moves, which drive the status bar hint.
 */
#include "app/frmMain.h"

#include "app/about_page.h"
#include "app/frmOption.h"
#include "app/icons.h"
#include "app/layout.h"
#include "app/list/document_list.h"
#include "app/page_table.h"
#include "app/product.h"
#include "app/startup.h"
#include "automation/environment.h"
#include "automation/error_trap.h"
#include "base/settings/settings.h"
#include "ui/desktop.h"
#include "ui/modal.h"
#include "ui/msgbox.h"
#include "ui/twips.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <limits>

namespace app {
namespace {

// Panel 1 starts with this text and loses it to the first hover or progress text; the tooltip
// keeps it.
const QString kStartHint = QStringLiteral("Pelmaron - Word文档批处理工具");

// The key does the work: it becomes the action's object name and the string Toolbar1_ButtonClick
// dispatches on. The tag is the caption, drawn on the button only while captions are on.
struct ButtonSpec {
  const char* key;  // "" for a separator
  const char* tag;
  const char* tip;
  const char* icon;
  const char* theme;
  bool twoState;
};

// The window's own buttons before the pages' and after them.
const ButtonSpec kListButtons[] = {
    {"AddFile", "添加文档", "添加文档", "add_file", "document-open", false},
    {"AddFolder", "添加目录", "添加目录下所有文档", "add_folder", "folder-open", false},
    {"Remove", "移除文档", "移除文档列表", "remove", "list-remove", false},
    {"RemoveAll", "清空列表", "清空文档列表", "remove_all", "edit-clear", false},
    {"MoveUp", "上移", "上移文档", "move_up", "go-up", false},
    {"MoveDown", "下移", "下移文档", "move_down", "go-down", false},
};
const ButtonSpec kHelpButton = {"Help", "帮助", "帮助", "help", "help-contents", false};

QString U(const char* s) { return QString::fromUtf8(s); }

// Twips of a pixel length.
int Tw(int px) { return ui::Twips(px); }

// Applies a twips rectangle; a size the control cannot take is skipped.
void PlaceTw(QWidget* w, const QRect& tw) {
  if (!w) return;
  // The position is applied even when the size is skipped: a rectangle at y 3000 with height -15
  // moves the control and leaves its old size.
  w->move(ui::Px(tw.x()), ui::Px(tw.y()));
  if (tw.width() >= 0 && tw.height() >= 0) w->resize(ui::Px(tw.width()), ui::Px(tw.height()));
}

}  // namespace

frmMain::frmMain(QWidget* parent) : frmMain(PageTable(), parent) {}

frmMain::frmMain(std::vector<ui::PageRow> table, QWidget* parent) : QMainWindow(parent), table_(std::move(table)) {
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(QStringLiteral("Pelmaron - Word 文档批量处理工具"));
  setWindowIcon(QIcon(QStringLiteral(":/icons/pelmaron.svg")));

  client_ = new QWidget(this);
  client_->setObjectName(QStringLiteral("client"));
  setCentralWidget(client_);

  // A row without a creator gets a null page, so pages_ keeps one slot per row and a row number
  // fits both vectors. Code that uses pages_[r] has to allow for null.
  for (const ui::PageRow& row : table_) pages_.push_back(row.create ? row.create() : nullptr);
  // The order matters. BuildFrames fills rowFrames_ before BuildPages hands it out, BuildStatusBar
  // creates the panels the connections below use, and the pages come last because Build receives
  // this window as their host.
  BuildToolbar();
  List1_ = new list::DocumentList(client_);
  List1_->setObjectName(QStringLiteral("List1"));
  List1_->setGeometry(ui::RectTw(0, 840, 8175, 3120));
  BuildTabs();
  BuildFrames();
  BuildStatusBar();
  BuildMenus();
  BuildPages();

  connect(List1_, &list::DocumentList::countTextChanged, panel2_, &QLabel::setText);
  connect(List1_, &list::DocumentList::hoverCleared, this, [this] { panel1_->setText(QString()); });

  // A resize of the client runs LayoutControls, which uses the toolbar, list, tabs and status bar
  // without null checks, so the filter goes on only after they exist.
  client_->installEventFilter(this);
  TrackMouse(client_);

  auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
  // The application context lets F1 work while another window of the program is active, unless a
  // modal dialog blocks this one.
  f1->setContext(Qt::ApplicationShortcut);
  connect(f1, &QShortcut::activated, this, &frmMain::HelpKey);

  // Client area 15765 x 9135 twips, centred on the screen.
  const QSize clientSize(ui::Px(15765), ui::Px(9135));
  // The client sits below the menu bar, so the bar's height is added to the wanted client height.
  // The menus must already be built for the size hint to be right.
  resize(clientSize.width(), clientSize.height() + menuBar()->sizeHint().height());
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect avail = screen->availableGeometry();
    // Subtracting the window's own centre gives its top left corner. On a 1920 x 1080 area the
    // centre is (959, 539); a window of 1051 x 629 has its centre at (525, 314), so it moves to
    // (434, 225).
    move(avail.center() - rect().center());
  }
}

frmMain::~frmMain() = default;

// --- construction ------------------------------------------------------

void frmMain::BuildToolbar() {
  Toolbar1_ = new QToolBar(client_);
  Toolbar1_->setObjectName(QStringLiteral("Toolbar1"));
  Toolbar1_->setMovable(false);
  Toolbar1_->setFloatable(false);
  Toolbar1_->setIconSize(QSize(32, 32));
  Toolbar1_->setToolButtonStyle(Qt::ToolButtonIconOnly);
  Toolbar1_->setGeometry(ui::RectTw(0, 0, 15765, 570));

  // The action starts with an empty text and the caption is kept in the ButtonDef, from where
  // mnuCaption_Click copies it when captions are turned on. The order of buttons_ is the order on
  // the toolbar.
  auto addButton = [this](const QString& key, const QString& tag, const QString& tip, const QString& icon,
                          const QString& theme, bool twoState) {
    ButtonDef def;
    def.key = key;
    def.tag = tag;
    def.tip = tip;
    auto* action = new QAction(ToolbarIcon(theme, icon), QString(), this);
    action->setObjectName(key);
    action->setToolTip(tip);
    action->setCheckable(twoState);
    action->setData(key);
    def.action = action;
    Toolbar1_->addAction(action);
    // The key is captured by value because the lambda outlives the strings passed in.
    connect(action, &QAction::triggered, this, [this, key] { Toolbar1_ButtonClick(key); });
    buttons_.push_back(def);
  };
  auto addSpec = [&](const ButtonSpec& b) {
    addButton(U(b.key), U(b.tag), U(b.tip), U(b.icon), U(b.theme), b.twoState);
  };
  auto addSeparator = [this] {
    ButtonDef def;
    def.separator = Toolbar1_->addSeparator();
    buttons_.push_back(def);
  };
  for (const ButtonSpec& b : kListButtons) addSpec(b);
  addSeparator();
  // A row without button data gets no button; its page can still be reached by a tab or a menu
  // item.
  for (const ui::PageRow& row : table_)
    if (const auto& b = row.info.button)
      addButton(row.info.key, b->caption, b->hint, b->picture, b->theme, b->twoState);
  addSeparator();
  addSpec(kHelpButton);

  // The remove button's drop-down item.
  removeMenu_ = new QMenu(this);
  QAction* item = removeMenu_->addAction(QStringLiteral("清空文档列表"));
  item->setObjectName(QStringLiteral("Remove_RemoveAll"));
  item->setData(QStringLiteral("RemoveAll"));
  connect(item, &QAction::triggered, this, [this] { Toolbar1_ButtonMenuClick(QStringLiteral("RemoveAll")); });
  if (QToolButton* remove = ButtonWidget(QStringLiteral("Remove"))) {
    remove->setMenu(removeMenu_);
    remove->setPopupMode(QToolButton::MenuButtonPopup);
  }
  // The command is offered in the drop-down instead. The hidden button keeps its place in
  // buttons_, so lookups by key still find it.
  if (QAction* all = Button(QStringLiteral("RemoveAll"))) {
    all->setVisible(false);
    all->setEnabled(false);
  }
  for (const ButtonDef& b : buttons_) {
    QWidget* w = Toolbar1_->widgetForAction(b.action ? b.action : b.separator);
    if (w && b.action) {
      w->setObjectName(b.key);
      // Screen readers and automation find a button by its caption even
      // while captions are off.
      w->setAccessibleName(b.tag);
      w->setAccessibleDescription(b.tip);
    }
  }
  Toolbar1_->installEventFilter(this);
  TrackMouse(Toolbar1_);
  // Mouse moves go to the child under the pointer, so the buttons need the filter and tracking as
  // well as the toolbar. Without tracking, moves would arrive only while a mouse button is held.
  // Children added later are picked up in eventFilter.
  for (QWidget* child : Toolbar1_->findChildren<QWidget*>()) {
    child->installEventFilter(this);
    TrackMouse(child);
  }
}

void frmMain::BuildTabs() {
  TabStrip1_ = new QTabBar(client_);
  TabStrip1_->setObjectName(QStringLiteral("TabStrip1"));
  TabStrip1_->setUsesScrollButtons(true);
  TabStrip1_->setExpanding(false);
  TabStrip1_->setDrawBase(false);
  for (const ui::PageRow& row : table_) {
    // Rows without a caption are skipped, so a tab index is not a row number. The key stored as
    // tab data leads back to the row.
    if (row.info.tabCaption.isEmpty()) continue;
    const int i = TabStrip1_->addTab(row.info.tabCaption);
    TabStrip1_->setTabData(i, row.info.key);
    TabStrip1_->setTabToolTip(i, row.info.tabTip);
  }
  TabStrip1_->setGeometry(ui::RectTw(0, 3360, 9195, 615));
  // Connected after the tabs are added: the first addTab already changes the current index, and
  // TabStrip1_Click would then read rowFrames_ before BuildFrames has sized it.
  connect(TabStrip1_, &QTabBar::currentChanged, this, [this](int) { TabStrip1_Click(); });
}

void frmMain::BuildFrames() {
  // The frame count is the highest index plus one. With indexes 0, 1 and 4 it is 5, and the slots
  // 2 and 3 are filled by the last loop.
  int count = 0;
  for (const ui::PageRow& row : table_)
    for (const ui::PageInfo::Frame& f : row.info.frames) count = std::max(count, f.index + 1);
  Frame1_.assign(size_t(count), nullptr);
  rowFrames_.assign(table_.size(), {});
  for (size_t r = 0; r < table_.size(); ++r)
    for (const ui::PageInfo::Frame& f : table_[r].info.frames) {
      auto* frame = new QGroupBox(f.caption, client_);
      frame->setObjectName(QStringLiteral("Frame1_%1").arg(f.index));
      frame->setGeometry(ui::RectTw(0, 3360, 8175, 2715));
      frame->hide();
      Frame1_[size_t(f.index)] = frame;
      rowFrames_[r].push_back(frame);
    }
  // Indexes no row owns still get their frame, so Frame1(i) is never null.
  for (int i = 0; i < count; ++i)
    if (!Frame1_[size_t(i)]) {
      auto* frame = new QGroupBox(client_);
      frame->setObjectName(QStringLiteral("Frame1_%1").arg(i));
      frame->hide();
      Frame1_[size_t(i)] = frame;
    }
}

void frmMain::BuildStatusBar() {
  StatusBar1_ = new QStatusBar(client_);
  StatusBar1_->setObjectName(QStringLiteral("StatusBar1"));
  StatusBar1_->setSizeGripEnabled(false);
  panel1_ = new QLabel(kStartHint, StatusBar1_);
  panel1_->setObjectName(QStringLiteral("Panel1"));
  panel1_->setToolTip(kStartHint);
  panel2_ = new QLabel(StatusBar1_);
  panel2_->setObjectName(QStringLiteral("Panel2"));
  panel2_->setMinimumWidth(ui::Px(1800));
  StatusBar1_->addWidget(panel1_, 1);
  StatusBar1_->addPermanentWidget(panel2_);
  // LayoutControls reads this height back from the bar. At the design size the bar starts at 9135
  // - 330 = 8805 twips, as set below.
  StatusBar1_->setFixedHeight(ui::Px(330));
  StatusBar1_->setGeometry(ui::RectTw(0, 8805, 15765, 330));
}

void frmMain::BuildMenus() {
  QMenuBar* bar = menuBar();
  auto menu = [&](const char* name, const char* caption) {
    QMenu* m = bar->addMenu(U(caption));
    m->setObjectName(U(name));
    m->menuAction()->setObjectName(U(name));
    return m;
  };
  auto item = [&](QMenu* m, const char* name, const char* caption, auto slot, bool checkable = false) {
    QAction* a = m->addAction(U(caption));
    a->setObjectName(U(name));
    a->setCheckable(checkable);
    connect(a, &QAction::triggered, this, slot);
    return a;
  };
  auto separator = [&](QMenu* m, const char* name) { m->addSeparator()->setObjectName(U(name)); };

  QMenu* file = menu("mnuFile", "文件(&F)");
  item(file, "mnuExit", "退出(&X)", &frmMain::mnuExit_Click);

  QMenu* doc = menu("mnuDoc", "文档(&W)");
  item(doc, "mnuAddDoc", "增加文档(&+)", &frmMain::mnuAddDoc_Click);
  item(doc, "mnuAddFolder", "增入目录下所有文档", &frmMain::mnuAddFolder_Click);
  item(doc, "mnuRemoveDoc", "移除(&-)", &frmMain::mnuRemoveDoc_Click);
  item(doc, "mnuRemoveAll", "全部移除", &frmMain::mnuRemoveAll_Click);

  QMenu* op = menu("mnuOperate", "操作(&O)");
  // One slot per row, null where the row has no menu item, so that ShowPage can index it by row.
  rowMenus_.assign(table_.size(), nullptr);
  std::vector<size_t> byPosition;
  for (size_t r = 0; r < table_.size(); ++r)
    if (table_[r].info.menu) byPosition.push_back(r);
  // Menu order comes from position, not from the table: if row 2 has position 5 and row 3 has
  // position 1, row 3 is added first. Equal positions keep table order.
  std::stable_sort(byPosition.begin(), byPosition.end(), [this](size_t a, size_t b) {
    return table_[a].info.menu->position < table_[b].info.menu->position;
  });
  std::vector<std::pair<int, QAction*>> checkList;
  for (size_t r : byPosition) {
    const ui::PageInfo::Menu& m = *table_[r].info.menu;
    if (!m.separatorBefore.isEmpty()) op->addSeparator()->setObjectName(m.separatorBefore);
    QAction* a = op->addAction(m.caption);
    a->setObjectName(m.name);
    a->setCheckable(m.checkable);
    const QString key = table_[r].info.key;
    connect(a, &QAction::triggered, this, [this, key] { Toolbar1_ButtonClick(key); });
    rowMenus_[r] = a;
    // A negative checkOrder keeps the item out of opMenus_, so CheckOperationMenu will not clear
    // its mark.
    if (m.checkOrder >= 0) checkList.emplace_back(m.checkOrder, a);
  }
  std::stable_sort(checkList.begin(), checkList.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [order, a] : checkList) opMenus_.push_back(a);
  separator(op, "mnuSep");
  item(op, "mnuImpRecent", "批量导入“开始”菜单“文档” ", &frmMain::mnuImpRecent_Click);
  item(op, "mnuClsRecent", "清空“开始”菜单“文档”文件夹", &frmMain::mnuClsRecent_Click);

  QMenu* opt = menu("mnuOpt", "选项(&P)");
  item(opt, "mnuOption", "选项(&P)", &frmMain::mnuOption_Click);

  QMenu* view = menu("mnuView", "查看(&V)");
  mnuCaption_ = item(view, "mnuCaption", "标题按钮(&C)", &frmMain::mnuCaption_Click, true);

  QMenu* help = menu("mnuHelp", "帮助(&H)");
  item(help, "mnuHelp1", "帮助(&H)", &frmMain::mnuHelp1_Click);
}

void frmMain::BuildPages() {
  for (size_t r = 0; r < table_.size(); ++r) {
    if (!pages_[r]) continue;
    // Build gets the row's own frames, which may be an empty list. Resize follows at once, so the
    // page is laid out before the first resize event.
    pages_[r]->Build(*this, rowFrames_[r]);
    pages_[r]->Resize(rowFrames_[r]);
    // These members only point at the About page's labels and own nothing. They stay null if the
    // table has no such page.
    if (auto* about = dynamic_cast<AboutPage*>(pages_[r].get())) {
      picIcon = about->Widget()->picIcon;
      lblTitle = about->Widget()->lblTitle;
      lblDescription = about->Widget()->lblDescription;
      lblCopyright = about->Widget()->lblCopyright;
    }
  }
}

std::vector<ui::PageStep> frmMain::SortedSteps(bool startUp) const {
  struct Keyed {
    ui::PageStep step;
    size_t row;
  };
  // The row is stored with each step because the pages' lists are merged here and the last sort
  // criterion needs it.
  std::vector<Keyed> all;
  for (size_t r = 0; r < pages_.size(); ++r) {
    if (!pages_[r]) continue;
    for (ui::PageStep& st : startUp ? pages_[r]->StartUpSteps() : pages_[r]->ShutdownSteps())
      all.push_back({std::move(st), r});
  }
  // Steps (15, 1) of row 0, (15, 0) of row 4 and (8, 0) of row 9 run as row 9, row 4, row 0. Steps
  // equal in all three keep the order in which their page returned them.
  std::stable_sort(all.begin(), all.end(), [](const Keyed& a, const Keyed& b) {
    if (a.step.step != b.step.step) return a.step.step < b.step.step;
    if (a.step.sub != b.step.sub) return a.step.sub < b.step.sub;
    return a.row < b.row;
  });
  std::vector<ui::PageStep> out;
  for (Keyed& k : all) out.push_back(std::move(k.step));
  return out;
}

// Runs the pages' steps numbered up to upTo that have not run yet.
void frmMain::RunSteps(std::vector<ui::PageStep>& steps, int upTo, size_t& next, automation::ErrorTrap& trap) {
  // next belongs to the caller and only moves forward, so a second call continues where the first
  // stopped and no step runs twice. The list must be sorted by step number for the upTo test to
  // work. An empty run is passed over.
  for (; next < steps.size() && steps[next].step <= upTo; ++next)
    if (steps[next].run) trap.Try([&] { steps[next].run(trap); });
}

void frmMain::TrackMouse(QWidget* widget) { widget->setMouseTracking(true); }

// --- start-up and shutdown ---------------------------------------------

bool frmMain::StartUp() {
  automation::Environment& env = automation::Env();
  automation::ErrorTrap trap;
  std::unique_ptr<automation::WordApplication> probe;
  // The window's own steps are numbered 1-14; the pages' steps (7-8 of the
  // About page, 15 on of the operation pages) run at their numbers.
  std::vector<ui::PageStep> pageSteps = SortedSteps(true);
  // Shared by both RunSteps calls. The first stops after step 8 and the second takes all the rest,
  // so a page step numbered 9 to 14 would run after the window's own step 14.
  size_t next = 0;

  // 1-2: the probe; without it the program ends here.
  trap.Try([&] {
    if (env.CreateWord) probe = env.CreateWord();
  });
  // This test has to come before the flags are read, since ReadProbeFlags gets the dereferenced
  // probe. Returning here leaves loaded_ false.
  if (!probe) {
    ui::MsgBox(nullptr, NoWordMessage(), automation::MsgIcon::Information);
    return false;
  }
  // 3-4: the flags.
  const ProbeFlags flags = ReadProbeFlags(*probe);
  env.IsWPS = flags.isWps;
  env.IsDocxSupported = flags.isDocxSupported;
  // 5-6
  trap.Clear();
  // The compatibility pack is looked up only if the probe itself reported no docx support.
  if (!env.IsDocxSupported) trap.Try([&] { env.IsDocxSupported = HasCompatPack(); });
  // 7-8: the About page's texts; the help file is HelpFile().
  RunSteps(pageSteps, 8, next, trap);
  // 9-10: log settings.
  trap.Try([&] {
    const LogSettings log = LoadLogSettings(ProgramFolder());
    env.IsRecordError = log.isRecordError;
    env.LogFile = log.logFile;
  });
  // 11: the list takes dropped files.
  trap.Try([&] { List1_->setAcceptDrops(true); });
  // 12-13: the version text, then the probe goes.
  trap.Try([&] { wordVersion_ = probe->Version(); });
  env.WordVersion = wordVersion_;
  // The version has to be read before this, while the probe is still running.
  trap.Try([&] { probe->Quit(); });
  probe.reset();
  // 14
  trap.Try([&] { ShowAbout(); });
  // 15 on: the pages' start state and stored values.
  RunSteps(pageSteps, std::numeric_limits<int>::max(), next, trap);

  // From here on, closing the window runs the pages' shutdown steps.
  loaded_ = true;
  return true;
}

void frmMain::ShutDown() {
  // Nothing is saved if start-up did not finish, as the pages never got their stored values. A
  // second close does not save again.
  if (!loaded_ || unloaded_) return;
  unloaded_ = true;
  // The pages' saves, in the order of their step numbers; no trap.
  automation::ErrorTrap unused;
  for (ui::PageStep& st : SortedSteps(false))
    if (st.run) st.run(unused);
}

void frmMain::closeEvent(QCloseEvent* event) {
  ShutDown();
  // option_ is a QPointer and turns null by itself if the dialog is destroyed, so this test is
  // enough.
  if (option_) option_->close();
  event->accept();
}

// --- PageHost ----------------------------------------------------------

QStringList frmMain::Entries() const { return List1_->Entries(); }

void frmMain::SetEntry(int index, const QString& text) { List1_->SetEntry(index, text); }

void frmMain::SetProgress(const QString& text) {
  panel1_->setText(text);
  // Paints at once, so the text also appears while a long operation keeps the event loop from
  // running.
  panel1_->repaint();
}

QWidget* frmMain::Window() { return this; }

frmOption* frmMain::OptionDialog() const { return option_; }

// --- lookups -----------------------------------------------------------

QAction* frmMain::Button(const QString& key) const {
  // The empty key is shared by the separators and names no button.
  if (key.isEmpty()) return nullptr;
  for (const ButtonDef& b : buttons_)
    if (b.key == key) return b.action;
  return nullptr;
}

QToolButton* frmMain::ButtonWidget(const QString& key) const {
  QAction* a = Button(key);
  return a ? qobject_cast<QToolButton*>(Toolbar1_->widgetForAction(a)) : nullptr;
}

QString frmMain::ButtonTag(const QString& key) const {
  for (const ButtonDef& b : buttons_)
    if (b.key == key) return b.tag;
  return QString();
}

QStringList frmMain::ButtonKeys() const {
  QStringList keys;
  for (const ButtonDef& b : buttons_) keys << b.key;
  return keys;
}

QAction* frmMain::MenuItem(const QString& name) const {
  // Searches all descendants, so toolbar actions, whose object names are their keys, are found
  // too. A name used twice returns the first match, so names should stay unique.
  for (QAction* a : findChildren<QAction*>())
    if (a->objectName() == name) return a;
  return nullptr;
}

int frmMain::TabIndex(const QString& key) const {
  for (int i = 0; i < TabStrip1_->count(); ++i)
    if (TabStrip1_->tabData(i).toString() == key) return i;
  return -1;
}

// --- layout ------------------------------------------------------------

void frmMain::LayoutControls() {
  const int w = client_->width();
  const int h = client_->height();
  // The size hint is used instead of the current height because it changes when captions are
  // turned on or off.
  const int toolbarH = Toolbar1_->sizeHint().height();
  Toolbar1_->setGeometry(0, 0, w, toolbarH);
  const int statusH = StatusBar1_->height();
  StatusBar1_->setGeometry(0, h - statusH, w, statusH);

  // ComputeLayout works in twips, so pixel sizes are converted on the way in, and PlaceTw converts
  // the results back.
  LayoutInput in;
  in.clientWidth = Tw(w);
  in.clientHeight = Tw(h);
  in.toolbarHeight = Tw(toolbarH);
  in.tabStripHeight = 615;
  in.statusBarHeight = Tw(statusH);
  in.frameHeight = frameHeightTw_;
  const LayoutOutput out = ComputeLayout(in);

  PlaceTw(List1_, out.list);
  List1_->update();
  PlaceTw(TabStrip1_, out.tabStrip);
  for (QGroupBox* f : Frame1_) PlaceTw(f, out.frame);
  // The height is fed into the next layout. A negative result is not stored, so a window made too
  // small does not lose the last usable height.
  if (out.frame.height() >= 0) frameHeightTw_ = out.frame.height();

  // The pages come last because they fit themselves to frames that have just been resized.
  for (size_t r = 0; r < pages_.size(); ++r)
    if (pages_[r]) pages_[r]->Resize(rowFrames_[r]);
}

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
  if (watched == client_ && event->type() == QEvent::Resize) {
    LayoutControls();
  } else if (event->type() == QEvent::MouseMove) {
    auto* me = static_cast<QMouseEvent*>(event);
    if (watched == client_) {
      ClearHint();
    } else if (auto* w = qobject_cast<QWidget*>(watched); w && (w == Toolbar1_ || Toolbar1_->isAncestorOf(w))) {
      // The position is relative to the child under the pointer, so it is mapped first: a move at
      // x 5 in a button that starts at x 100 becomes 105.
      Toolbar1_MouseMove(w->mapTo(Toolbar1_, me->position().toPoint()));
      // A move without a pressed button ends here; passed on, it would reach
      // the window's background and clear the hint again.
      if (me->buttons() == Qt::NoButton) return true;
    }
  } else if (event->type() == QEvent::ChildAdded && watched == Toolbar1_) {
    // Covers widgets the toolbar creates after construction; children that are not widgets fail
    // the cast and are ignored.
    if (auto* w = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child())) {
      w->installEventFilter(this);
      TrackMouse(w);
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void frmMain::ClearHint() { panel1_->setText(QString()); }

void frmMain::Toolbar1_MouseMove(const QPoint& pos) {
  std::vector<QRect> rects;
  rects.reserve(buttons_.size());
  for (const ButtonDef& b : buttons_) {
    QAction* a = b.action ? b.action : b.separator;
    // A hidden button still adds an empty rectangle, so the index returned by the hit test is also
    // the index in buttons_.
    rects.push_back(a->isVisible() ? Toolbar1_->actionGeometry(a) : QRect());
  }
  const int hit = FirstStrictHit(rects, pos);
  if (hit < 0) {
    panel1_->setText(QString());
    return;
  }
  const QString& tip = buttons_[size_t(hit)].tip;
  // Moves arrive in quick succession, so the label is touched only when the tip changes. Over a
  // separator the tip is empty and the hint is cleared.
  if (panel1_->text() != tip) panel1_->setText(tip);
}

void frmMain::mnuCaption_Click() {
  const bool on = mnuCaption_->isChecked();
  for (const ButtonDef& b : buttons_)
    if (b.action) b.action->setText(on ? b.tag : QString());
  Toolbar1_->setToolButtonStyle(on ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
  Toolbar1_->adjustSize();
  const int toolbarH = Toolbar1_->sizeHint().height();
  // Toolbar and list are placed here directly because a maximised window returns below without
  // being resized.
  Toolbar1_->setGeometry(0, 0, client_->width(), toolbarH);
  List1_->move(List1_->x(), toolbarH);
  if (isMaximized() || isFullScreen()) return;  // the outer height cannot change
  // The same amount is added and taken away, so switching captions on and off again restores the
  // old height.
  const int delta = ui::Px(100);
  resize(width(), height() + (on ? delta : -delta));
}

// --- page switches -----------------------------------------------------

void frmMain::ShowPage(size_t row) {
  const QString& key = table_[row].info.key;
  // Clicking a two-state button that is already on switches it off; this puts the check back.
  // setChecked does not emit triggered, so the click handler is not entered again.
  if (QAction* button = Button(key)) button->setChecked(true);
  // The nested switch ends by itself: there the tab is already current, so it is not selected
  // again. Its result is then simply repeated by the lines below.
  const int tab = TabIndex(key);
  // Selecting the tab runs TabStrip1_Click, which runs this switch again.
  if (TabStrip1_->currentIndex() != tab) TabStrip1_->setCurrentIndex(tab);
  for (QGroupBox* f : Frame1_) f->hide();
  const std::vector<QGroupBox*>& frames = rowFrames_[row];
  if (!frames.empty()) {
    const int shown = pages_[row] ? pages_[row]->ShownFrame() : 0;
    // The page's answer is forced into range: with two frames, 5 gives frame 1 and -1 gives frame
    // 0. A null page shows frame 0.
    frames.at(size_t(std::clamp(shown, 0, int(frames.size()) - 1)))->show();
  }
  QAction* menu = rowMenus_[row];
  CheckOperationMenu(menu && menu->isCheckable() ? menu : nullptr);
}

void frmMain::CheckOperationMenu(QAction* menu) {
  // Makes the marks exclusive by hand and restores the one that a click on the active item has
  // just removed. A null menu leaves these items unmarked.
  for (QAction* m : opMenus_) m->setChecked(false);
  if (menu) menu->setChecked(true);
}

void frmMain::ShowAbout() { SwitchByKey(QStringLiteral("About")); }

int frmMain::RowOf(const QString& key) const {
  for (size_t r = 0; r < table_.size(); ++r)
    if (table_[r].info.key == key) return int(r);
  return -1;
}

ui::OperationPage* frmMain::Page(const QString& key) const {
  const int r = RowOf(key);
  return r < 0 ? nullptr : pages_[size_t(r)].get();
}

// A page with frames is shown; a page without frames (the statistics
// window) is activated.
bool frmMain::SwitchByKey(const QString& key) {
  const int r = RowOf(key);
  if (r < 0) return false;
  if (rowFrames_[size_t(r)].empty()) {
    if (pages_[size_t(r)]) pages_[size_t(r)]->Activate(*this);
  } else {
    ShowPage(size_t(r));
  }
  // True means that the key is in the table, even if its row has neither frames nor a page and
  // nothing happened.
  return true;
}

void frmMain::TabStrip1_Click() {
  // ShowPage only sets a check, so the button of the page being left is cleared here.
  for (const ButtonDef& b : buttons_)
    if (b.action && b.action->isChecked()) b.action->setChecked(false);
  const int i = TabStrip1_->currentIndex();
  // Without a current tab the key is empty; a key no row has ends in the message box.
  const QString key = i >= 0 ? TabStrip1_->tabData(i).toString() : QString();
  if (!SwitchByKey(key)) ui::MsgBox(this, key, automation::MsgIcon::None);
}

void frmMain::Toolbar1_ButtonClick(const QString& key) {
  // Operation menu items arrive here as well as buttons. The fixed names are tested first, so a
  // page row with one of these keys could not be reached by its button or menu item.
  if (key == QLatin1String("AddFile")) {
    List1_->AddDocument();
  } else if (key == QLatin1String("RemoveAll")) {
    List1_->RemoveAllDocument();
  } else if (key == QLatin1String("AddFolder")) {
    List1_->AddFolderDocument();
  } else if (key == QLatin1String("Remove")) {
    List1_->RemoveDocument();
  } else if (key == QLatin1String("MoveUp")) {
    List1_->ArrangeItem(1);
  } else if (key == QLatin1String("MoveDown")) {
    List1_->ArrangeItem(2);
  } else if (key == QLatin1String("Help")) {
    HelpKey();
  } else if (key == QLatin1String("About") || !SwitchByKey(key)) {
    // About has a tab but no button: a button with that key is unknown too.
    ui::MsgBox(this, key, automation::MsgIcon::None);
  }
}

void frmMain::Toolbar1_ButtonMenuClick(const QString& key) {
  if (key == QLatin1String("RemoveAll")) List1_->RemoveAllDocument();
}

void frmMain::CreateStat() { SwitchByKey(QStringLiteral("stat")); }

// --- menus and links ---------------------------------------------------

void frmMain::mnuExit_Click() { close(); }
void frmMain::mnuAddDoc_Click() { List1_->AddDocument(); }
void frmMain::mnuAddFolder_Click() { List1_->AddFolderDocument(); }
void frmMain::mnuRemoveDoc_Click() { List1_->RemoveDocument(); }
void frmMain::mnuRemoveAll_Click() { List1_->RemoveAllDocument(); }
void frmMain::mnuImpRecent_Click() { List1_->AddToRecentDocs(); }
void frmMain::mnuClsRecent_Click() { List1_->mnuClsRecent_Click(); }

void frmMain::mnuOption_Click() {
  // A dialog hidden by OK is shown again as it was; after Cancel a new one loads.
  if (!option_) option_ = new frmOption(this);
  // The dialog may be gone when this returns, so the pointer is tested again below.
  ui::ShowModal(*option_);
  if (option_ && option_->Discarded()) {
    option_->hide();
    // deleteLater lets events still under way for the dialog finish. Clearing the pointer at once
    // makes the next call create a new dialog.
    option_->deleteLater();
    option_ = nullptr;
  }
}

void frmMain::mnuHelp1_Click() {
  QUrl url;
  url.setScheme(QStringLiteral("https"));
  url.setHost(HelpHost());
  url.setPath(HelpPath());
  ui::OpenUrl(url);
}

void frmMain::HelpKey() {
  const QString help = HelpFile();
  // If the help file is missing, F1 and the Help button do nothing.
  if (QFileInfo::exists(help)) ui::OpenUrl(QUrl::fromLocalFile(help));
}

// --- entry -------------------------------------------------------------

int RunPelmaron() {
  // Chinese text needs a CJK face where the default one has none.
  const QStringList families = QFontDatabase::families();
  // The first installed face in this order is used and the other is not tried. It is appended, so
  // the default font still draws what it can. This needs an existing QApplication and comes before
  // the window, whose controls take the font when they are created.
  for (const QString& cjk : {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Zen Hei")}) {
    if (families.contains(cjk)) {
      QFont f = QApplication::font();
      QStringList fam = f.families();
      // An empty family list would make the CJK face the main font, so the default family is put
      // in front.
      if (fam.isEmpty()) fam << f.family();
      if (!fam.contains(cjk)) fam << cjk;
      f.setFamilies(fam);
      QApplication::setFont(f);
      break;
    }
  }
  frmMain window;
  // StartUp has already shown its message, so the program ends with exit code 0 and no event loop.
  if (!window.StartUp()) return 0;
  window.show();
  return QApplication::exec();
}

}  // namespace app
