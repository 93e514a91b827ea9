#pragma once
// The main window: toolbar, document list, tab strip with the page frames,
// status bar and menus; start-up (StartUp), shutdown (ShutDown), the
// resize layout and the dispatch of tabs, buttons and menu items.

#include "ui/operation_page.h"
#include "ui/page_host.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QStatusBar;
class QTabBar;
class QToolBar;
class QToolButton;

namespace list {
class DocumentList;
}
namespace content {
class ReplacePage;
}
namespace output {
class ConvertPage;
class RenamePage;
}  // namespace output

namespace app {

class frmOption;

// Start-up: probe, main window, event loop; returns the exit code.
int RunPelmaron();

class frmMain : public QMainWindow, public ui::PageHost {
  Q_OBJECT

 public:
  // Frames of the built-in page table.
  static constexpr int kFrameCount = 14;

  explicit frmMain(QWidget* parent = nullptr);
  // Built from another page table (tests add a page through one row).
  explicit frmMain(std::vector<ui::PageRow> table, QWidget* parent = nullptr);
  ~frmMain() override;

  // Runs the start-up steps; false when Word could not be started (the
  // message has been shown and the window must not be shown).
  bool StartUp();

  // ui::PageHost
  QStringList Entries() const override;
  void SetEntry(int index, const QString& text) override;
  void SetProgress(const QString& text) override;
  QWidget* Window() override;

  // --- controls -------------------------------------------------------
  QToolBar* Toolbar1() const { return Toolbar1_; }
  list::DocumentList* List1() const { return List1_; }
  QTabBar* TabStrip1() const { return TabStrip1_; }
  QGroupBox* Frame1(int index) const { return Frame1_.at(size_t(index)); }
  int FrameCount() const { return int(Frame1_.size()); }
  QStatusBar* StatusBar1() const { return StatusBar1_; }
  QLabel* Panel(int n) const { return n == 1 ? panel1_ : panel2_; }  // 1 or 2
  QWidget* Client() const { return client_; }
  // A toolbar button by key; nullptr for a separator or an unknown key.
  QAction* Button(const QString& key) const;
  QToolButton* ButtonWidget(const QString& key) const;
  QString ButtonTag(const QString& key) const;
  // The toolbar's buttons in order (separators included, key "").
  QStringList ButtonKeys() const;
  // A menu item by its object name.
  QAction* MenuItem(const QString& name) const;
  // The operation menu items, in CheckOperationMenu's order.
  const std::vector<QAction*>& OperationMenus() const { return opMenus_; }
  QAction* mnuCaption() const { return mnuCaption_; }

  QLabel* picIcon = nullptr;
  QLabel* lblTitle = nullptr;
  QLabel* lblDescription = nullptr;
  QLabel* lblCopyright = nullptr;

  // The page of a key, and the widget of a one-widget page.
  ui::OperationPage* Page(const QString& key) const;
  template <class W>
  W* PageWidget(const QString& key) const {
    auto* page = dynamic_cast<ui::WidgetPage<W>*>(Page(key));
    return page ? page->Widget() : nullptr;
  }
  frmOption* OptionDialog() const;

  const QString& WordVersion() const { return wordVersion_; }
  // Twips: the height the last layout gave every page frame.
  int FrameHeightTwips() const { return frameHeightTw_; }

 public slots:
  // The page switch of a key (tab, button, menu item); false for a key
  // outside the table.
  bool SwitchByKey(const QString& key);
  void CreateStat();

  // Event handlers.
  void LayoutControls();
  void TabStrip1_Click();
  void Toolbar1_ButtonClick(const QString& key);
  void Toolbar1_ButtonMenuClick(const QString& key);
  void Toolbar1_MouseMove(const QPoint& pos);  // pixels, toolbar coordinates
  void ClearHint();
  void HelpKey();  // F1: the help file

  void mnuExit_Click();
  void mnuAddDoc_Click();
  void mnuAddFolder_Click();
  void mnuRemoveDoc_Click();
  void mnuRemoveAll_Click();
  void mnuImpRecent_Click();
  void mnuClsRecent_Click();
  void mnuOption_Click();
  void mnuCaption_Click();  // the action has flipped its check mark already
  void mnuHelp1_Click();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct ButtonDef {
    QString key;
    QString tag;
    QString tip;
    QAction* action = nullptr;     // nullptr for a separator...
    QAction* separator = nullptr;  // ...which has this one instead
  };

  void Build();
  void BuildToolbar();
  void BuildTabs();
  void BuildFrames();
  void BuildMenus();
  void BuildStatusBar();
  void BuildPages();
  // The rows' steps of one sequence, sorted by (step, sub, row).
  std::vector<ui::PageStep> SortedSteps(bool startUp) const;
  void RunSteps(std::vector<ui::PageStep>& steps, int upTo, size_t& next, automation::ErrorTrap& trap);
  void TrackMouse(QWidget* widget);

  void ShutDown();
  void ShowAbout();
  void CheckOperationMenu(QAction* menu);
  void ShowPage(size_t row);
  int RowOf(const QString& key) const;
  int TabIndex(const QString& key) const;

  QWidget* client_ = nullptr;
  QToolBar* Toolbar1_ = nullptr;
  list::DocumentList* List1_ = nullptr;
  QTabBar* TabStrip1_ = nullptr;
  std::vector<ui::PageRow> table_;
  std::vector<std::unique_ptr<ui::OperationPage>> pages_;  // one per row
  std::vector<std::vector<QGroupBox*>> rowFrames_;         // each row's frames
  std::vector<QAction*> rowMenus_;                         // each row's menu item or nullptr
  std::vector<QGroupBox*> Frame1_;
  QStatusBar* StatusBar1_ = nullptr;
  QLabel* panel1_ = nullptr;
  QLabel* panel2_ = nullptr;
  QMenu* removeMenu_ = nullptr;
  std::vector<ButtonDef> buttons_;
  std::vector<QAction*> opMenus_;
  QAction* mnuCaption_ = nullptr;

  QPointer<frmOption> option_;

  QString wordVersion_;
  int frameHeightTw_ = 2715;
  bool loaded_ = false;
  bool unloaded_ = false;
};

}  // namespace app
