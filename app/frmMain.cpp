#include "app/frmMain.h"

#include "app/frmOption.h"
#include "app/icons.h"
#include "app/layout.h"
#include "app/list/document_list.h"
#include "app/modal.h"
#include "app/product.h"
#include "app/startup.h"
#include "automation/environment.h"
#include "automation/error_trap.h"
#include "base/settings/settings.h"
#include "operations/content/replace_page.h"
#include "operations/output/convert_page.h"
#include "operations/output/rename_page.h"
#include "stats/frmStat.h"
#include "ui/desktop.h"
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

namespace app {
namespace {

const QString kStartHint = QStringLiteral("Pelmaron - Word文档批处理工具");

struct ButtonSpec {
  const char* key;  // "" for a separator
  const char* tag;
  const char* tip;
  const char* icon;
  const char* theme;
  bool twoState;
};

// Toolbar1, left to right.
const ButtonSpec kButtons[] = {
    {"AddFile", "添加文档", "添加文档", "add_file", "document-open", false},
    {"AddFolder", "添加目录", "添加目录下所有文档", "add_folder", "folder-open", false},
    {"Remove", "移除文档", "移除文档列表", "remove", "list-remove", false},
    {"RemoveAll", "清空列表", "清空文档列表", "remove_all", "edit-clear", false},
    {"MoveUp", "上移", "上移文档", "move_up", "go-up", false},
    {"MoveDown", "下移", "下移文档", "move_down", "go-down", false},
    {"", "", "", "", "", false},
    {"Unite", "合并或插入", "合并或插入文档", "unite", "", true},
    {"Print", "打印", "批量打印及页面设置", "print", "document-print", true},
    {"Convert", "类型转换", "批量类型转换", "convert", "", true},
    {"BatchRename", "批量改名", "文档批量改名", "rename", "", true},
    {"DeletePage", "删除指定页", "删除指定页", "delete_page", "", true},
    {"StrReplace", "内容替换", "批量内容替换", "replace", "edit-find-replace", true},
    {"PageHeaderFooter", "页眉页脚页码", "批量设置页眉页脚页码", "header_footer", "", true},
    {"unHyperlink", "取消超链接", "取消超链接、自动序号、批注、域", "unhyperlink", "", true},
    {"CBig5", "简繁转换", "中文简繁字批量转换", "gbbig", "", true},
    {"CLock", "访问口令设置", "访问口令批量设置", "lock", "", true},
    {"Abstract", "设置属性-摘要", "批量设置“属性-摘要”", "abstract", "document-properties", true},
    {"BatchShape", "设置图片表格", "批量设置图片和表格", "shape", "insert-image", true},
    {"stat", "统计", "创建统计报告", "stat", "", false},
    {"", "", "", "", "", false},
    {"Help", "帮助", "帮助", "help", "help-contents", false},
};

struct TabSpec {
  const char* key;
  const char* caption;
  const char* tip;
};

// TabStrip1, left to right.
const TabSpec kTabs[] = {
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

const char* const kFrameCaptions[frmMain::kFrameCount] = {
    "合并或插入文档",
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
    "设置文档中的图片及表格",
};

QString U(const char* s) { return QString::fromUtf8(s); }

// Twips of a pixel length.
int Tw(int px) { return ui::Twips(px); }

// Applies a twips rectangle; a size the control cannot take is skipped.
void PlaceTw(QWidget* w, const QRect& tw) {
  if (!w) return;
  w->move(ui::Px(tw.x()), ui::Px(tw.y()));
  if (tw.width() >= 0 && tw.height() >= 0) w->resize(ui::Px(tw.width()), ui::Px(tw.height()));
}

}  // namespace

frmMain::frmMain(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(QStringLiteral("Pelmaron - Word 文档批量处理工具"));
  setWindowIcon(QIcon(QStringLiteral(":/icons/pelmaron.svg")));

  client_ = new QWidget(this);
  client_->setObjectName(QStringLiteral("client"));
  setCentralWidget(client_);

  BuildToolbar();
  List1_ = new list::DocumentList(client_);
  List1_->setObjectName(QStringLiteral("List1"));
  List1_->setGeometry(ui::RectTw(0, 840, 8175, 3120));
  BuildTabs();
  BuildFrames();
  BuildAbout();
  BuildStatusBar();
  BuildMenus();
  PlacePages();

  connect(List1_, &list::DocumentList::countTextChanged, panel2_, &QLabel::setText);
  connect(List1_, &list::DocumentList::hoverCleared, this, [this] { panel1_->setText(QString()); });

  client_->installEventFilter(this);
  TrackMouse(client_);

  auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
  f1->setContext(Qt::ApplicationShortcut);
  connect(f1, &QShortcut::activated, this, &frmMain::HelpKey);

  // Client area 15765 x 9135 twips, centred on the screen.
  const QSize clientSize(ui::Px(15765), ui::Px(9135));
  resize(clientSize.width(), clientSize.height() + menuBar()->sizeHint().height());
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect avail = screen->availableGeometry();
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

  for (const ButtonSpec& spec : kButtons) {
    ButtonDef def;
    def.key = U(spec.key);
    def.tag = U(spec.tag);
    def.tip = U(spec.tip);
    if (def.key.isEmpty()) {
      def.separator = Toolbar1_->addSeparator();
      buttons_.push_back(def);
      continue;
    }
    auto* action = new QAction(ToolbarIcon(U(spec.theme), U(spec.icon)), QString(), this);
    action->setObjectName(def.key);
    action->setToolTip(def.tip);
    action->setCheckable(spec.twoState);
    action->setData(def.key);
    def.action = action;
    Toolbar1_->addAction(action);
    const QString key = def.key;
    connect(action, &QAction::triggered, this, [this, key] { Toolbar1_ButtonClick(key); });
    buttons_.push_back(def);
  }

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
  if (QAction* all = Button(QStringLiteral("RemoveAll"))) {
    all->setVisible(false);
    all->setEnabled(false);
  }
  for (const ButtonDef& b : buttons_) {
    QWidget* w = Toolbar1_->widgetForAction(b.action ? b.action : b.separator);
    if (w && b.action) w->setObjectName(b.key);
  }
  Toolbar1_->installEventFilter(this);
  TrackMouse(Toolbar1_);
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
  for (const TabSpec& t : kTabs) {
    const int i = TabStrip1_->addTab(U(t.caption));
    TabStrip1_->setTabData(i, U(t.key));
    TabStrip1_->setTabToolTip(i, U(t.tip));
  }
  TabStrip1_->setGeometry(ui::RectTw(0, 3360, 9195, 615));
  connect(TabStrip1_, &QTabBar::currentChanged, this, [this](int) { TabStrip1_Click(); });
}

void frmMain::BuildFrames() {
  for (int i = 0; i < kFrameCount; ++i) {
    auto* frame = new QGroupBox(U(kFrameCaptions[i]), client_);
    frame->setObjectName(QStringLiteral("Frame1_%1").arg(i));
    frame->setGeometry(ui::RectTw(0, 3360, 8175, 2715));
    frame->hide();
    Frame1_[size_t(i)] = frame;
  }
}

void frmMain::BuildAbout() {
  QGroupBox* about = Frame1_[4];
  picIcon = new QLabel(about);
  picIcon->setObjectName(QStringLiteral("picIcon"));
  picIcon->setGeometry(ui::RectTw(540, 300, 480, 480));
  picIcon->setPixmap(QIcon(QStringLiteral(":/icons/pelmaron.svg")).pixmap(QSize(ui::Px(480), ui::Px(480))));

  lblTitle = new QLabel(about);
  lblTitle->setObjectName(QStringLiteral("lblTitle"));
  // Heights grow by 60 twips: a 9-point line of these fonts needs 16 pixels.
  lblTitle->setGeometry(ui::RectTw(1200, 420, 3720, 180 + 60));
  lblTitle->setStyleSheet(QStringLiteral("color: black;"));

  lblDescription = new QLabel(SupportMail(), about);
  lblDescription->setObjectName(QStringLiteral("lblDescription"));
  lblDescription->setGeometry(ui::RectTw(1200, 765, 2835, 210 + 60));
  QFont mailFont;
  mailFont.setFamilies(
      {QStringLiteral("SimSun"), QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC")});
  mailFont.setPointSize(9);
  mailFont.setUnderline(true);
  lblDescription->setFont(mailFont);
  lblDescription->setStyleSheet(QStringLiteral("color: black;"));
  lblDescription->setCursor(Qt::PointingHandCursor);
  lblDescription->installEventFilter(this);

  lblCopyright = new QLabel(about);
  lblCopyright->setObjectName(QStringLiteral("lblCopyright"));
  lblCopyright->setGeometry(ui::RectTw(1200, 1140, 3835, 255 + 30));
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
  QAction* mnuPrint = item(op, "mnuPrint", "批量打印及页面设置(&P)", &frmMain::PrintDocument, true);
  QAction* mnuUnite = item(op, "mnuUnite", "文档合并或插入(&U)", &frmMain::UniteDocument, true);
  QAction* mnuConvert = item(op, "mnuConvert", "批量类型转换(&C)", &frmMain::ConvertDocument, true);
  QAction* mnuRename = item(op, "mnuRename", "批量改名(&N)", &frmMain::BatchRename, true);
  QAction* mnuDeletePage = item(op, "mnuDeletePage", "批量删除指定页面(&D)", &frmMain::DeletePage, true);
  QAction* mnuStrReplace = item(op, "mnuStrReplace", "批量字符串替换(&R)", &frmMain::StrReplace, true);
  QAction* mnuHeaderFooter = item(op, "mnuHeaderFooter", "批量设置页眉页脚(&H)", &frmMain::SetHeaderFooter, true);
  QAction* mnuGBBig = item(op, "mnuGBBig", "批量中文简繁转换(&F)", &frmMain::ConvertGBBig, true);
  QAction* mnuLockdoc = item(op, "mnuLockdoc", "批量设置访问口令(&L)", &frmMain::LockDocument, true);
  QAction* mnuUnHyperlink = item(op, "mnuUnHyperlink", "批量取消超链接或自动序号", &frmMain::UnHyperlink, true);
  QAction* mnuAbstract = item(op, "mnuAbstract", "批量设置“属性-摘要”", &frmMain::SetAbstract, true);
  QAction* mnuBatchShape = item(op, "mnuBatchShape", "批量设置图片和表格", &frmMain::BatchShape, true);
  separator(op, "mnus1");
  item(op, "mnuStat", "统计报告", &frmMain::mnuStat_Click);
  separator(op, "mnuSep");
  item(op, "mnuImpRecent", "批量导入“开始”菜单“文档” ", &frmMain::mnuImpRecent_Click);
  item(op, "mnuClsRecent", "清空“开始”菜单“文档”文件夹", &frmMain::mnuClsRecent_Click);
  opMenus_ = {mnuPrint, mnuUnite,   mnuConvert,     mnuRename,   mnuStrReplace, mnuHeaderFooter,
              mnuGBBig, mnuLockdoc, mnuUnHyperlink, mnuAbstract, mnuDeletePage, mnuBatchShape};

  QMenu* opt = menu("mnuOpt", "选项(&P)");
  item(opt, "mnuOption", "选项(&P)", &frmMain::mnuOption_Click);

  QMenu* view = menu("mnuView", "查看(&V)");
  mnuCaption_ = item(view, "mnuCaption", "标题按钮(&C)", &frmMain::mnuCaption_Click, true);

  QMenu* help = menu("mnuHelp", "帮助(&H)");
  item(help, "mnuHelp1", "帮助(&H)", &frmMain::mnuHelp1_Click);
}

void frmMain::PlacePages() {
  replacePage_ = new content::ReplacePage(*this, Frame1_[5]);
  replacePage_->setObjectName(QStringLiteral("ReplacePage"));
  convertPage_ = new output::ConvertPage(*this, Frame1_[2]);
  convertPage_->setObjectName(QStringLiteral("ConvertPage"));
  renamePage_ = new output::RenamePage(*this, Frame1_[3]);
  renamePage_->setObjectName(QStringLiteral("RenamePage"));
  // The about page's labels sit above whatever fills a frame.
  for (QWidget* page :
       {static_cast<QWidget*>(replacePage_), static_cast<QWidget*>(convertPage_), static_cast<QWidget*>(renamePage_)})
    page->setGeometry(0, 0, page->parentWidget()->width(), page->parentWidget()->height());
}

void frmMain::TrackMouse(QWidget* widget) { widget->setMouseTracking(true); }

// --- start-up and shutdown ---------------------------------------------

bool frmMain::Form_Load() {
  automation::Environment& env = automation::Env();
  automation::ErrorTrap trap;
  std::unique_ptr<automation::WordApplication> probe;

  // 1-2: the probe; without it the program ends here.
  trap.Try([&] {
    if (env.CreateWord) probe = env.CreateWord();
  });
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
  if (!env.IsDocxSupported) trap.Try([&] { env.IsDocxSupported = HasCompatPack(); });
  // 7-8: the About page's texts; the help file is HelpFile().
  trap.Try([&] { lblCopyright->setText(NoticeLine()); });
  trap.Try([&] { lblTitle->setText(ProgramTitle()); });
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
  trap.Try([&] { probe->Quit(); });
  probe.reset();
  // 14
  trap.Try([&] { ShowAbout(); });
  // 15-23: the pages' start state and stored values, in this order. A page
  // that has no step here yet adds its own line at its number.
  // 15: the conversion page's output types.
  trap.Try([&] { convertPage_->FillOutputTypes(env.IsDocxSupported); });
  // 16: CmbPictureFormat (pictures page); the rename panels and case lists
  //     come with the rename page's step below.
  // 17: txtHeader, txtFooter (header page), txtProperty (properties page).
  // 18: Abstract (properties page).
  // 19: OptUniteIns_Unite (merge page).
  // 20: operation button sizes: each page gives its button OperationButtonSize().
  // 21: CmbDeletePageType, Line1 (delete-page and print pages).
  // 22: header controls with their click handlers (header page), then the
  //     rename controls; 23: the rename type.
  trap.Try([&] { renamePage_->RestoreSettings(); });

  loaded_ = true;
  return true;
}

void frmMain::Form_Unload() {
  if (!loaded_ || unloaded_) return;
  unloaded_ = true;
  // In this order; a page that has no step here yet adds its line at its number.
  // 1-2: txtProperty texts and the Abstract mask (properties page).
  // 3: chkPageNumber, ChkSetFooter, ChkSetHeader, ChkFirstPagePageNumber (header page).
  // 4-6, 8-9: the rename controls and type (the header page's lists of 6 and
  //     its texts of 7 go with the header page).
  renamePage_->SaveSettings();
}

void frmMain::closeEvent(QCloseEvent* event) {
  Form_Unload();
  if (option_) option_->close();
  event->accept();
}

// --- PageHost ----------------------------------------------------------

QStringList frmMain::Entries() const { return List1_->Entries(); }

void frmMain::SetEntry(int index, const QString& text) { List1_->SetEntry(index, text); }

void frmMain::SetProgress(const QString& text) {
  panel1_->setText(text);
  panel1_->repaint();
}

QWidget* frmMain::Window() { return this; }

frmOption* frmMain::OptionDialog() const { return option_; }

// --- lookups -----------------------------------------------------------

QAction* frmMain::Button(const QString& key) const {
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

void frmMain::Form_Resize() {
  const int w = client_->width();
  const int h = client_->height();
  const int toolbarH = Toolbar1_->sizeHint().height();
  Toolbar1_->setGeometry(0, 0, w, toolbarH);
  const int statusH = StatusBar1_->height();
  StatusBar1_->setGeometry(0, h - statusH, w, statusH);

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
  if (out.frame.height() >= 0) frameHeightTw_ = out.frame.height();

  for (QGroupBox* f : Frame1_)
    for (QWidget* page : f->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (page != picIcon && page != lblTitle && page != lblDescription && page != lblCopyright)
        page->setGeometry(0, 0, f->width(), f->height());

  if (renamePage_) {
    QWidget* frame2 = renamePage_->Frame2();
    const QRect pics[3] = {renamePage_->Picture1(0)->geometry(), renamePage_->Picture1(1)->geometry(),
                           renamePage_->Picture1(2)->geometry()};
    auto toTw = [](const QRect& r) { return QRect(Tw(r.x()), Tw(r.y()), Tw(r.width()), Tw(r.height())); };
    const QRect picsTw[3] = {toTw(pics[0]), toTw(pics[1]), toTw(pics[2])};
    const RenameLayout rl = ComputeRenameLayout(toTw(frame2->geometry()), picsTw);
    frame2->move(ui::Px(rl.frame2.x()), ui::Px(rl.frame2.y()));
    for (int i = 0; i < 3; ++i) PlaceTw(renamePage_->Picture1(i), rl.picture[i]);
  }
}

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
  if (watched == client_ && event->type() == QEvent::Resize) {
    Form_Resize();
  } else if (event->type() == QEvent::MouseMove) {
    auto* me = static_cast<QMouseEvent*>(event);
    if (watched == client_) {
      Form_MouseMove();
    } else if (auto* w = qobject_cast<QWidget*>(watched); w && (w == Toolbar1_ || Toolbar1_->isAncestorOf(w))) {
      Toolbar1_MouseMove(w->mapTo(Toolbar1_, me->position().toPoint()));
      // A move without a pressed button ends here; passed on, it would reach
      // the window's background and clear the hint again.
      if (me->buttons() == Qt::NoButton) return true;
    }
  } else if (watched == lblDescription && event->type() == QEvent::MouseButtonRelease) {
    if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) lblDescription_Click();
  } else if (event->type() == QEvent::ChildAdded && watched == Toolbar1_) {
    if (auto* w = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child())) {
      w->installEventFilter(this);
      TrackMouse(w);
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void frmMain::Form_MouseMove() { panel1_->setText(QString()); }

void frmMain::Toolbar1_MouseMove(const QPoint& pos) {
  std::vector<QRect> rects;
  rects.reserve(buttons_.size());
  for (const ButtonDef& b : buttons_) {
    QAction* a = b.action ? b.action : b.separator;
    rects.push_back(a->isVisible() ? Toolbar1_->actionGeometry(a) : QRect());
  }
  const int hit = FirstStrictHit(rects, pos);
  if (hit < 0) {
    panel1_->setText(QString());
    return;
  }
  const QString& tip = buttons_[size_t(hit)].tip;
  if (panel1_->text() != tip) panel1_->setText(tip);
}

void frmMain::mnuCaption_Click() {
  const bool on = mnuCaption_->isChecked();
  for (const ButtonDef& b : buttons_)
    if (b.action) b.action->setText(on ? b.tag : QString());
  Toolbar1_->setToolButtonStyle(on ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
  Toolbar1_->adjustSize();
  const int toolbarH = Toolbar1_->sizeHint().height();
  Toolbar1_->setGeometry(0, 0, client_->width(), toolbarH);
  List1_->move(List1_->x(), toolbarH);
  if (isMaximized() || isFullScreen()) return;  // the outer height cannot change
  const int delta = ui::Px(100);
  resize(width(), height() + (on ? delta : -delta));
}

// --- page switches -----------------------------------------------------

void frmMain::ShowPage(const QString& key, int frame, QAction* menu) {
  if (QAction* button = Button(key)) button->setChecked(true);
  const int tab = TabIndex(key);
  // Selecting the tab runs TabStrip1_Click, which runs this switch again.
  if (TabStrip1_->currentIndex() != tab) TabStrip1_->setCurrentIndex(tab);
  for (QGroupBox* f : Frame1_) f->hide();
  Frame1_[size_t(frame)]->show();
  CheckOperationMenu(menu);
}

void frmMain::CheckOperationMenu(QAction* menu) {
  for (QAction* m : opMenus_) m->setChecked(false);
  if (menu) menu->setChecked(true);
}

void frmMain::UniteDocument() { ShowPage(QStringLiteral("Unite"), 0, opMenus_[1]); }
void frmMain::PrintDocument() { ShowPage(QStringLiteral("Print"), 1, opMenus_[0]); }
void frmMain::ConvertDocument() { ShowPage(QStringLiteral("Convert"), 2, opMenus_[2]); }
void frmMain::BatchRename() { ShowPage(QStringLiteral("BatchRename"), 3, opMenus_[3]); }
void frmMain::DeletePage() { ShowPage(QStringLiteral("DeletePage"), 12, opMenus_[10]); }
void frmMain::StrReplace() { ShowPage(QStringLiteral("StrReplace"), 5, opMenus_[4]); }
void frmMain::SetHeaderFooter() { ShowPage(QStringLiteral("PageHeaderFooter"), 6, opMenus_[5]); }
void frmMain::UnHyperlink() { ShowPage(QStringLiteral("unHyperlink"), 10, opMenus_[8]); }
void frmMain::ConvertGBBig() { ShowPage(QStringLiteral("CBig5"), 7, opMenus_[6]); }
void frmMain::LockDocument() {
  ShowPage(QStringLiteral("CLock"), UsesProtectedCopyPage(wordVersion_) ? 8 : 9, opMenus_[7]);
}
void frmMain::SetAbstract() { ShowPage(QStringLiteral("Abstract"), 11, opMenus_[9]); }
void frmMain::BatchShape() { ShowPage(QStringLiteral("BatchShape"), 13, opMenus_[11]); }
void frmMain::ShowAbout() { ShowPage(QStringLiteral("About"), 4, nullptr); }

bool frmMain::SwitchByKey(const QString& key) {
  using Switch = void (frmMain::*)();
  static const std::pair<const char*, Switch> table[] = {
      {"Unite", &frmMain::UniteDocument},
      {"Print", &frmMain::PrintDocument},
      {"Convert", &frmMain::ConvertDocument},
      {"BatchRename", &frmMain::BatchRename},
      {"DeletePage", &frmMain::DeletePage},
      {"StrReplace", &frmMain::StrReplace},
      {"PageHeaderFooter", &frmMain::SetHeaderFooter},
      {"unHyperlink", &frmMain::UnHyperlink},
      {"CBig5", &frmMain::ConvertGBBig},
      {"CLock", &frmMain::LockDocument},
      {"Abstract", &frmMain::SetAbstract},
      {"BatchShape", &frmMain::BatchShape},
      {"About", &frmMain::ShowAbout},
  };
  for (const auto& [k, fn] : table)
    if (key == QLatin1String(k)) {
      (this->*fn)();
      return true;
    }
  return false;
}

void frmMain::TabStrip1_Click() {
  for (const ButtonDef& b : buttons_)
    if (b.action && b.action->isChecked()) b.action->setChecked(false);
  const int i = TabStrip1_->currentIndex();
  const QString key = i >= 0 ? TabStrip1_->tabData(i).toString() : QString();
  if (!SwitchByKey(key)) ui::MsgBox(this, key, automation::MsgIcon::None);
}

void frmMain::Toolbar1_ButtonClick(const QString& key) {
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
  } else if (key == QLatin1String("stat")) {
    CreateStat();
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

void frmMain::CreateStat() {
  stats::frmStat stat(*this, this);
  ShowModal(stat);
}

// --- menus and links ---------------------------------------------------

void frmMain::mnuExit_Click() { close(); }
void frmMain::mnuAddDoc_Click() { List1_->AddDocument(); }
void frmMain::mnuAddFolder_Click() { List1_->AddFolderDocument(); }
void frmMain::mnuRemoveDoc_Click() { List1_->RemoveDocument(); }
void frmMain::mnuRemoveAll_Click() { List1_->RemoveAllDocument(); }
void frmMain::mnuImpRecent_Click() { List1_->AddToRecentDocs(); }
void frmMain::mnuClsRecent_Click() { List1_->mnuClsRecent_Click(); }
void frmMain::mnuStat_Click() { CreateStat(); }

void frmMain::mnuOption_Click() {
  // A dialog hidden by OK is shown again as it was; after Cancel a new one loads.
  if (!option_) option_ = new frmOption(this);
  ShowModal(*option_);
  if (option_ && option_->Discarded()) {
    option_->hide();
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

void frmMain::lblDescription_Click() {
  QUrl url(QStringLiteral("mailto:") + SupportMail());
  url.setQuery(QStringLiteral("subject=关于Pelmaron"));
  ui::OpenUrl(url);
}

void frmMain::HelpKey() {
  const QString help = HelpFile();
  if (QFileInfo::exists(help)) ui::OpenUrl(QUrl::fromLocalFile(help));
}

// --- entry -------------------------------------------------------------

int RunPelmaron() {
  // Chinese text needs a CJK face where the default one has none.
  const QStringList families = QFontDatabase::families();
  for (const QString& cjk : {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Zen Hei")}) {
    if (families.contains(cjk)) {
      QFont f = QApplication::font();
      QStringList fam = f.families();
      if (fam.isEmpty()) fam << f.family();
      if (!fam.contains(cjk)) fam << cjk;
      f.setFamilies(fam);
      QApplication::setFont(f);
      break;
    }
  }
  frmMain window;
  if (!window.Form_Load()) return 0;
  window.show();
  return QApplication::exec();
}

}  // namespace app
