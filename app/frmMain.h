#pragma once
// The main window: toolbar, document list, tab strip with the page frames,
// status bar and menus; start-up (Form_Load), shutdown (Form_Unload), the
// resize layout and the dispatch of tabs, buttons and menu items.

#include "ui/page_host.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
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
  static constexpr int kFrameCount = 14;

  explicit frmMain(QWidget* parent = nullptr);
  ~frmMain() override;

  // Runs the start-up steps; false when Word could not be started (the
  // message has been shown and the window must not be shown).
  bool Form_Load();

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
  // The twelve operation menu items, in CheckOperationMenu's order.
  const std::array<QAction*, 12>& OperationMenus() const { return opMenus_; }
  QAction* mnuCaption() const { return mnuCaption_; }

  QLabel* picIcon = nullptr;
  QLabel* lblTitle = nullptr;
  QLabel* lblDescription = nullptr;
  QLabel* lblCopyright = nullptr;

  content::ReplacePage* ReplacePage() const { return replacePage_; }
  output::ConvertPage* ConvertPage() const { return convertPage_; }
  output::RenamePage* RenamePage() const { return renamePage_; }
  frmOption* OptionDialog() const;

  const QString& WordVersion() const { return wordVersion_; }
  // Twips: the height the last layout gave every page frame.
  int FrameHeightTwips() const { return frameHeightTw_; }

 public slots:
  // Page switches.
  void UniteDocument();
  void PrintDocument();
  void ConvertDocument();
  void BatchRename();
  void DeletePage();
  void StrReplace();
  void UnHyperlink();
  void SetAbstract();
  void BatchShape();
  void CreateStat();

  // Event handlers.
  void Form_Resize();
  void TabStrip1_Click();
  void Toolbar1_ButtonClick(const QString& key);
  void Toolbar1_ButtonMenuClick(const QString& key);
  void Toolbar1_MouseMove(const QPoint& pos);  // pixels, toolbar coordinates
  void Form_MouseMove();
  void lblDescription_Click();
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
  void mnuStat_Click();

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

  void BuildToolbar();
  void BuildTabs();
  void BuildFrames();
  void BuildAbout();
  void BuildMenus();
  void BuildStatusBar();
  void PlacePages();
  void TrackMouse(QWidget* widget);

  void Form_Unload();
  void SetHeaderFooter();
  void ConvertGBBig();
  void LockDocument();
  void ShowAbout();
  void CheckOperationMenu(QAction* menu);
  void ShowPage(const QString& key, int frame, QAction* menu);
  // The page switch of a key; false for a key outside the table.
  bool SwitchByKey(const QString& key);
  int TabIndex(const QString& key) const;

  QWidget* client_ = nullptr;
  QToolBar* Toolbar1_ = nullptr;
  list::DocumentList* List1_ = nullptr;
  QTabBar* TabStrip1_ = nullptr;
  std::array<QGroupBox*, kFrameCount> Frame1_{};
  QStatusBar* StatusBar1_ = nullptr;
  QLabel* panel1_ = nullptr;
  QLabel* panel2_ = nullptr;
  QMenu* removeMenu_ = nullptr;
  std::vector<ButtonDef> buttons_;
  std::array<QAction*, 12> opMenus_{};
  QAction* mnuCaption_ = nullptr;

  content::ReplacePage* replacePage_ = nullptr;
  output::ConvertPage* convertPage_ = nullptr;
  output::RenamePage* renamePage_ = nullptr;
  QPointer<frmOption> option_;

  QString wordVersion_;
  int frameHeightTw_ = 2715;
  bool loaded_ = false;
  bool unloaded_ = false;
};

}  // namespace app
