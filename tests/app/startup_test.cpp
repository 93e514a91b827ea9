/*
 * Loads the main window against a scripted Word and checks what start-up leaves in
 * automation::Env(), the controls and the settings store, and what closing writes back. A test
 * prepares the script or the stored settings first and then calls Load, since both are read during
 * loading. Tests that load in a loop reset window_ after each pass, so that every case gets a new
 * window. The store outlives a window, which lets a second load show what the first one saved.
 */
#include "app/list/document_list.h"
#include "operations/output/convert_page.h"
#include "operations/output/rename_page.h"
#include "window_fixture.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSettings>
#include <QTabBar>

namespace {

using apptest::WindowTest;

// Every key of the store reads as absent.
void ExpectNothingStored() {
  // Walks the settings table, so a key added there is covered without a change here. An empty
  // stored value also fails the check, as the default is returned only for an absent key.
  for (const settings::SettingSpec& s : settings::Table())
    EXPECT_EQ(settings::GetSetting(s.section, s.key, QStringLiteral("<none>")), "<none>") << s.key.toStdString();
}

// When Word cannot be created, StartUp shows one message, returns false and leaves the window
// hidden.
TEST_F(WindowTest, NoWordShowsTheTwoLinesOnceAndEndsWithoutWindowOrSettings) {
  script_.failCreation = true;
  {
    // Built directly and in its own block, so that its destructor has run before the store is
    // examined.
    app::frmMain window;
    EXPECT_FALSE(window.StartUp());
    EXPECT_FALSE(window.isVisible());
  }  // destroying the unloaded window saves nothing either
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, QStringLiteral("本软件只能在安装了Microsoft Word（2000及以上版本）的系统中使用。\n"
                                           "系统检测未发现安装了上述版本的Microsoft Word软件！"));
  EXPECT_EQ(boxes_[0].icon, automation::MsgIcon::Information);
  EXPECT_EQ(boxes_[0].buttons, automation::MsgButtons::OK);
  ExpectNothingStored();

  // No factory at all (the office layer missing) ends the same way.
  boxes_.clear();
  // The message list was emptied just before, so the count of one below belongs to this second way
  // of failing alone.
  automation::Env().CreateWord = nullptr;
  app::frmMain window;
  EXPECT_FALSE(window.StartUp());
  EXPECT_EQ(boxes_.size(), 1u);
  ExpectNothingStored();
}

// The two flags are independent: 16.0 supports docx while Kingsoft at the very start of the path
// does not count as WPS. Docx support adds one output type, making six instead of five.
TEST_F(WindowTest, ProbeFlagsAndOutputTypesFollowTheVersion) {
  struct Case {
    const char* version;
    const char* startup;
    bool docx;
    bool wps;
    int types;
  } cases[] = {
      {"11.0", "/opt/app/startup", false, false, 5},
      {"12.0", "/opt/KINGSOFT/startup", true, true, 6},
      {"16.0", "Kingsoft/startup", true, false, 6},
      {"abc", "/x", false, false, 5},
  };
  for (const Case& c : cases) {
    // A new script also sets the counters back to zero, so one creation, one quit and one release
    // are expected in each pass.
    script_ = apptest::ProbeScript{};
    script_.version = c.version;
    script_.startupPath = c.startup;
    app::frmMain& w = Load();
    const automation::Environment& env = automation::Env();
    EXPECT_EQ(env.IsDocxSupported, c.docx) << c.version;
    EXPECT_EQ(env.IsWPS, c.wps) << c.startup;
    EXPECT_EQ(env.WordVersion, QString::fromUtf8(c.version));
    EXPECT_EQ(w.WordVersion(), QString::fromUtf8(c.version));
    QListWidget* list2 = w.PageWidget<output::ConvertPage>("Convert")->List2();
    ASSERT_EQ(list2->count(), c.types) << c.version;
    EXPECT_EQ(list2->item(0)->text(), QStringLiteral("Word 2003文档(*.doc)"));
    if (c.types == 6) {
      // The extra type takes index 5, the end of the list.
      EXPECT_EQ(list2->item(5)->text(), QStringLiteral("Word 2007文档(*.docx)"));
    }
    // The probe lives only during loading.
    EXPECT_EQ(script_.created, 1);
    EXPECT_EQ(script_.quits, 1);
    EXPECT_EQ(script_.released, 1);
    // The double counts each call to a member that the probe must not use, and throws as well.
    EXPECT_EQ(script_.configured, 0);  // no option of the probe is changed
    window_.reset();
  }
  EXPECT_TRUE(boxes_.empty());
}

// The lock page follows the version, not the WPS flag: the rows without a version both open frame
// 9 though their WPS flags differ, and 9.0 opens frame 8. In the second row the start-up path
// contains KingSoft, but the unreadable path still leaves the flag false.
TEST_F(WindowTest, FailingProbeMembersAreSkippedAndLoadingGoesOn) {
  struct Case {
    bool failVersion, failPath, failQuit;
    const char* wordVersion;
    int lockFrame;
    bool wps;
  } cases[] = {
      {true, false, false, "", 9, true},     // no version: no .docx, the in-place page
      {false, true, true, "9.0", 8, false},  // a path that cannot be read feeds no flag
      {true, true, true, "", 9, false},
  };
  for (const Case& c : cases) {
    // Apart from the values set here the script keeps its defaults, so KingSoft appears in the
    // start-up path only.
    script_ = apptest::ProbeScript{};
    script_.version = "9.0";
    script_.failVersion = c.failVersion;
    script_.failPath = c.failPath;
    script_.startupPath = "/x/KingSoft";
    script_.failQuit = c.failQuit;
    app::frmMain& w = Load();
    EXPECT_EQ(w.WordVersion(), QString::fromUtf8(c.wordVersion));
    EXPECT_FALSE(automation::Env().IsDocxSupported);
    EXPECT_EQ(automation::Env().IsWPS, c.wps);
    EXPECT_EQ(w.PageWidget<output::ConvertPage>("Convert")->List2()->count(), 5);
    EXPECT_EQ(w.lblTitle->text(), "Pelmaron 7.83");
    EXPECT_EQ(script_.released, 1);  // released even when Quit failed
    w.MenuItem("mnuLockdoc")->trigger();
    EXPECT_FALSE(w.Frame1(c.lockFrame)->isHidden());
    window_.reset();
  }
  // A failing member or Quit is passed over silently; no case shows a message box.
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(WindowTest, LoadedWindowStartsOnTheAboutPage) {
  app::frmMain& w = Load();
  EXPECT_EQ(w.TabStrip1()->tabData(w.TabStrip1()->currentIndex()).toString(), "About");
  // Frame 4 is the About page. isHidden reports the state of the frame itself, so the check does
  // not depend on its parents being on screen.
  for (int i = 0; i < app::frmMain::kFrameCount; ++i) EXPECT_EQ(!w.Frame1(i)->isHidden(), i == 4) << i;
  // Keys for which Button returns null are skipped.
  for (const QString& key : w.ButtonKeys())
    if (QAction* b = w.Button(key)) {
      EXPECT_FALSE(b->isChecked()) << key.toStdString();
    }
  for (QAction* m : w.OperationMenus()) EXPECT_FALSE(m->isChecked());
  EXPECT_EQ(w.lblTitle->text(), "Pelmaron 7.83");
  EXPECT_FALSE(w.lblCopyright->text().isEmpty());
  EXPECT_TRUE(w.List1()->acceptDrops());
  EXPECT_EQ(w.Panel(1)->text(), QStringLiteral("Pelmaron - Word文档批处理工具"));
  EXPECT_EQ(w.Panel(1)->toolTip(), QStringLiteral("Pelmaron - Word文档批处理工具"));
}

// A stored path is used only if something exists there, be it a file or a folder; otherwise the
// default in Folder() applies. The flag treats absent and unreadable differently: nothing stored
// gives true, but abc gives false.
TEST_F(WindowTest, LogSettingsAtStartUp) {
  const QString def = Folder() + "/Pelmaron.log";
  const QString existing = Folder() + "/elsewhere.log";
  // Only the existence of the path matters, so an empty file is enough.
  QFile f(existing);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  const QString subfolder = Folder() + "/logs";
  ASSERT_TRUE(QDir().mkpath(subfolder));
  struct Case {
    const char* record;  // nullptr: not stored
    QString logFile;     // "<none>": not stored
    bool isRecordError;
    QString expectedLog;
  } cases[] = {
      {nullptr, "<none>", true, def},
      {"False", "<none>", false, def},
      {"True", existing, true, existing},
      {"abc", "   ", false, def},                      // no Boolean: stays false; blank path: default
      {"true", Folder() + "/missing.log", true, def},  // nothing there (yet): default
      {"0", subfolder, false, subfolder},              // a folder exists too
  };
  for (const Case& c : cases) {
    settings::ClearAllForTests();
    // A null entry leaves the key out of the store altogether, which is a different case from
    // storing an empty string.
    if (c.record) settings::SaveSetting("Option", "isRecordError", c.record);
    if (c.logFile != "<none>") settings::SaveSetting("Option", "LogFile", c.logFile);
    Load();
    // Streaming a null char pointer is undefined in C++, hence the substitute text.
    EXPECT_EQ(automation::Env().IsRecordError, c.isRecordError) << (c.record ? c.record : "none");
    EXPECT_EQ(automation::Env().LogFile, c.expectedLog) << c.logFile.toStdString();
    window_.reset();
  }
}

// Closing saves the controls of the rename page, but a log option changed only in Env is not
// written.
TEST_F(WindowTest, ShutdownSavesTheRenameControlsAndNeverTheOptions) {
  app::frmMain& w = Load();
  output::RenamePage* page = w.PageWidget<output::RenamePage>("BatchRename");
  // click() is used rather than setChecked() so that the button's click handling runs as it would
  // for a user.
  page->Option3()->click();
  page->OptInsert()->click();
  page->CmbRenameReplace()->setCurrentIndex(1);
  page->TxtInsert()->setText(QStringLiteral("前缀_"));
  automation::Env().IsRecordError = false;  // changed in memory only
  w.close();
  // The radio groups are stored as codes: Option3 as 3 and OptInsert as 1. The replace box is
  // stored by its index.
  EXPECT_EQ(settings::GetSetting("Rename", "Cmd"), "3");
  EXPECT_EQ(settings::GetSetting("Rename", "Cmd3"), "1");
  EXPECT_EQ(settings::GetSetting("Param", "CmbRenameReplace"), "1");
  EXPECT_EQ(settings::GetSetting("Param", "TxtInsert"), QStringLiteral("前缀_"));
  EXPECT_EQ(settings::GetSetting("Option", "isRecordError", "<none>"), "<none>");
  EXPECT_EQ(settings::GetSetting("Option", "LogFile", "<none>"), "<none>");

  // The next start shows them again.
  window_.reset();
  // The store was not cleared, so this window reads exactly what the first one saved on closing.
  app::frmMain& again = Load();
  EXPECT_TRUE(again.PageWidget<output::RenamePage>("BatchRename")->Option3()->isChecked());
  EXPECT_TRUE(again.PageWidget<output::RenamePage>("BatchRename")->OptInsert()->isChecked());
  EXPECT_EQ(again.PageWidget<output::RenamePage>("BatchRename")->CmbRenameReplace()->currentIndex(), 1);
  EXPECT_EQ(again.PageWidget<output::RenamePage>("BatchRename")->TxtInsert()->text(), QStringLiteral("前缀_"));
}

// Each value is judged separately, so a bad one does not spoil its neighbours. In the third row 4
// and 1 are applied while index 5 is dropped; in the fourth only 3 is applied. A dropped value
// leaves Option1, OptDelete or index 0 in place.
TEST_F(WindowTest, OddStoredValuesLeaveControlsAsTheyWere) {
  struct Case {
    const char* cmd;
    const char* cmd3;
    const char* replaceIndex;
    bool option1, option3, option4, optInsert;
    int replace;
  } cases[] = {
      {"7", "0", "0", true, false, false, false, 0},
      {"abc", "abc", "abc", true, false, false, false, 0},
      {"4", "1", "5", false, false, true, true, 0},  // index beyond the list
      {"3", "2", "-7", false, true, false, false, 0},
  };
  for (const Case& c : cases) {
    // Starts from an empty store, so that nothing left by the previous case can influence this
    // one.
    settings::ClearAllForTests();
    settings::SaveSetting("Rename", "Cmd", c.cmd);
    settings::SaveSetting("Rename", "Cmd3", c.cmd3);
    settings::SaveSetting("Param", "CmbRenameReplace", c.replaceIndex);
    app::frmMain& w = Load();
    output::RenamePage* p = w.PageWidget<output::RenamePage>("BatchRename");
    EXPECT_EQ(p->Option1()->isChecked(), c.option1) << c.cmd;
    EXPECT_EQ(p->Option3()->isChecked(), c.option3) << c.cmd;
    EXPECT_EQ(p->Option4()->isChecked(), c.option4) << c.cmd;
    EXPECT_EQ(p->OptInsert()->isChecked(), c.optInsert) << c.cmd3;
    // Exactly one of the two buttons is on, so OptDelete is expected to be the opposite of
    // OptInsert.
    EXPECT_EQ(p->OptDelete()->isChecked(), !c.optInsert) << c.cmd3;
    EXPECT_EQ(p->CmbRenameReplace()->currentIndex(), c.replace) << c.replaceIndex;
    window_.reset();
  }
}

// With an empty store the window starts with logging on, the default log path, Option1 and
// OptDelete.
TEST_F(WindowTest, NoSettingsStoredGivesTheTableDefaults) {
  app::frmMain& w = Load();
  EXPECT_TRUE(automation::Env().IsRecordError);
  EXPECT_EQ(automation::Env().LogFile, Folder() + "/Pelmaron.log");
  EXPECT_TRUE(w.PageWidget<output::RenamePage>("BatchRename")->Option1()->isChecked());
  EXPECT_TRUE(w.PageWidget<output::RenamePage>("BatchRename")->OptDelete()->isChecked());
  w.close();
  // Closing writes the values in use even if nobody changed them, so the defaults become stored
  // settings: 1 for Option1 and 0 for OptDelete.
  EXPECT_EQ(settings::GetSetting("Rename", "Cmd"), "1");
  EXPECT_EQ(settings::GetSetting("Rename", "Cmd3"), "0");
}

}  // namespace
