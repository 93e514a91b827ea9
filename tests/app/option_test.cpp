/*
 * Tests the log options dialog, built directly on the main window or opened from its menu under a
 * modal hook. Values go from automation::Env() into the controls when a dialog is constructed; OK
 * carries them back to Env and to the settings store, and Cancel drops them. The window keeps a
 * dialog closed with OK and shows it again, so tests compare both the pointer and the text left in
 * the box. The file dialog behind Command3 is replaced by a hook.
 */
#include "app/frmOption.h"
#include "window_fixture.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

using apptest::WindowTest;

class OptionDialog : public WindowTest {
 protected:
  // Loading the window sets IsRecordError and LogFile itself, so the fixed values must be assigned
  // after Load.
  void SetUp() override {
    WindowTest::SetUp();
    Load();
    automation::Env().IsRecordError = true;
    automation::Env().LogFile = QStringLiteral("/var/log/pelmaron/now.log");
  }
  // The browse test installs a hook that refers to its own local variables, which are gone by now;
  // it must not stay in place for a later dialog.
  void TearDown() override {
    app::SetLogFileDialogHook(nullptr);
    WindowTest::TearDown();
  }
  // Opens the dialog from the menu; act works it while it is "shown".
  app::frmOption* Open(const std::function<void(app::frmOption&)>& act) {
    // Stays null if the menu item opens no dialog or one of another type. Callers only compare the
    // returned pointer, because a cancelled dialog is discarded by the window.
    app::frmOption* seen = nullptr;
    ui::SetModalHook([&](QDialog& d) {
      seen = qobject_cast<app::frmOption*>(&d);
      EXPECT_NE(seen, nullptr);
      if (seen) act(*seen);
      // The click made by act has already set the result, which is handed back as if the user had
      // ended the dialog.
      return d.result();
    });
    window_->MenuItem("mnuOption")->trigger();
    // The hook captures act and seen by reference, so it is removed before they go out of scope.
    ui::SetModalHook(nullptr);
    return seen;
  }
};

// The controls are filled during construction, so each case sets Env first and then builds a new
// dialog.
TEST_F(OptionDialog, LoadsTheCurrentLogSettings) {
  struct Case {
    bool record;
    const char* log;
  } cases[] = {{true, "/a/b.log"}, {false, "/日志/处理.log"}};
  for (const Case& c : cases) {
    automation::Env().IsRecordError = c.record;
    automation::Env().LogFile = QString::fromUtf8(c.log);
    app::frmOption dialog(window_.get());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Pelmaron - 选项"));
    EXPECT_EQ(dialog.txtLog->text(), QString::fromUtf8(c.log));
    EXPECT_EQ(dialog.ChkLog->isChecked(), c.record);
  }
  app::frmOption dialog(window_.get());
  EXPECT_EQ(dialog.Frame5->title(), QStringLiteral("异常处理结果输出"));
  EXPECT_EQ(dialog.ChkLog->text(), QStringLiteral("批量处量时如出现异常，将异常处理结果输出到以下日志："));
  EXPECT_EQ(dialog.CmdOK->text(), QStringLiteral("确定"));
  EXPECT_EQ(dialog.CmdCancel->text(), QStringLiteral("取消"));
  EXPECT_EQ(dialog.Command3->text(), QStringLiteral(".."));
  EXPECT_EQ(dialog.size(), QSize(389, 131));
  // Tab order: Command3, txtLog, ChkLog, CmdOK, CmdCancel.
  auto next = [](QWidget* w) {
    // The focus chain also holds widgets that Tab does not stop at; those without the TabFocus bit
    // are passed over. Stepping before testing keeps the function from returning its own argument.
    do w = w->nextInFocusChain();
    while (!(w->focusPolicy() & Qt::TabFocus));
    return w;
  };
  EXPECT_EQ(next(dialog.Command3), dialog.txtLog);
  EXPECT_EQ(next(dialog.txtLog), dialog.ChkLog);
  EXPECT_EQ(next(dialog.ChkLog), dialog.CmdOK);
  EXPECT_EQ(next(dialog.CmdOK), dialog.CmdCancel);
  // Closes the ring: after the last control, Tab comes back to the first.
  EXPECT_EQ(next(dialog.CmdCancel), dialog.Command3);
}

// The box counts as blank when it holds only spaces, yet a path that is not blank keeps its outer
// spaces in both Env and the store.
TEST_F(OptionDialog, OkWritesBothValuesAndKeepsAPathWhenTheBoxIsBlank) {
  struct Case {
    bool tick;
    const char* typed;
    const char* storedRecord;
    const char* log;  // LogFile afterwards
  } cases[] = {
      {false, "/tmp/x.log", "False", "/tmp/x.log"},
      {true, "   ", "True", "/var/log/pelmaron/now.log"},  // blank: kept and written again
      {true, " /tmp/y.log ", "True", " /tmp/y.log "},      // taken as typed
  };
  for (const Case& c : cases) {
    settings::ClearAllForTests();
    // Puts the path back for each case. Otherwise the blank case would keep /tmp/x.log from the
    // case before it.
    automation::Env().LogFile = QStringLiteral("/var/log/pelmaron/now.log");
    app::frmOption dialog(window_.get());
    dialog.ChkLog->setChecked(c.tick);
    dialog.txtLog->setText(QString::fromUtf8(c.typed));
    dialog.CmdOK->click();
    EXPECT_EQ(automation::Env().IsRecordError, c.tick);
    EXPECT_EQ(automation::Env().LogFile, QString::fromUtf8(c.log));
    // The flag is stored as the word True or False, not as a number.
    EXPECT_EQ(settings::GetSetting("Option", "isRecordError"), QString::fromUtf8(c.storedRecord));
    EXPECT_EQ(settings::GetSetting("Option", "LogFile"), QString::fromUtf8(c.log));
    EXPECT_FALSE(dialog.Discarded());
  }
  // Only Option is written.
  EXPECT_EQ(settings::GetSetting("Rename", "Cmd", "<none>"), "<none>");
}

// Follows one dialog through three openings. OK hides it with its blank box, the second opening
// shows the same object without reloading it, and Cancel discards it. The third opening then has
// to build a new one.
TEST_F(OptionDialog, HiddenAfterOkShowsAsLeftDiscardedAfterCancel) {
  app::frmOption* first = Open([](app::frmOption& d) {
    d.ChkLog->setChecked(false);
    d.txtLog->setText(QStringLiteral("  "));
    d.CmdOK->click();
  });
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(window_->OptionDialog(), first);  // hidden, not closed
  EXPECT_FALSE(automation::Env().IsRecordError);
  EXPECT_EQ(automation::Env().LogFile, QStringLiteral("/var/log/pelmaron/now.log"));

  // Opened again: the same dialog, the blank box as it was left.
  app::frmOption* second = Open([](app::frmOption& d) {
    EXPECT_EQ(d.txtLog->text(), QStringLiteral("  "));
    EXPECT_FALSE(d.ChkLog->isChecked());
    d.ChkLog->setChecked(true);
    d.txtLog->setText(QStringLiteral("/changed.log"));
    d.CmdCancel->click();
  });
  EXPECT_EQ(second, first);
  // Cancel changed nothing and discarded the dialog.
  EXPECT_FALSE(automation::Env().IsRecordError);
  // The path typed in the second round got no further than the text box; the stored False still
  // comes from the first OK.
  EXPECT_EQ(automation::Env().LogFile, QStringLiteral("/var/log/pelmaron/now.log"));
  EXPECT_EQ(settings::GetSetting("Option", "isRecordError"), "False");
  EXPECT_EQ(window_->OptionDialog(), nullptr);

  // A new dialog loads from the current settings.
  Open([](app::frmOption& d) {
    // The old dialog would show blanks or /changed.log here, so the full path proves that the text
    // was read from Env again.
    EXPECT_EQ(d.txtLog->text(), QStringLiteral("/var/log/pelmaron/now.log"));
    EXPECT_FALSE(d.ChkLog->isChecked());
    d.reject();  // Escape or the close box: as Cancel
  });
  EXPECT_EQ(window_->OptionDialog(), nullptr);
  EXPECT_EQ(settings::GetSetting("Option", "LogFile"), QStringLiteral("/var/log/pelmaron/now.log"));
}

// An empty or blank answer counts as no choice. The real name comes last in the table because the
// two earlier cases expect the starting path to be in the box still.
TEST_F(OptionDialog, BrowseFillsTheBoxOnlyWithANameAndChangesNothingUntilOk) {
  std::vector<app::LogFileDialogRequest> requests;
  QString answer;
  // answer is captured by reference, so each assignment in the loop changes what the next click
  // receives.
  app::SetLogFileDialogHook([&](const app::LogFileDialogRequest& r) {
    requests.push_back(r);
    return answer;
  });
  app::frmOption dialog(window_.get());
  struct Case {
    const char* answer;
    const char* box;
  } cases[] = {
      {"", "/var/log/pelmaron/now.log"}, {"  ", "/var/log/pelmaron/now.log"}, {"/tmp/new.log", "/tmp/new.log"}};
  for (const Case& c : cases) {
    answer = QString::fromUtf8(c.answer);
    dialog.Command3->click();
    EXPECT_EQ(dialog.txtLog->text(), QString::fromUtf8(c.box)) << c.answer;
  }
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].title, QStringLiteral("处理日志"));
  EXPECT_EQ(requests[0].fileName, QStringLiteral("Pelmaron.log"));
  EXPECT_EQ(requests[0].filter, QStringLiteral("处理日志(*.log)"));
  EXPECT_EQ(requests[0].initialFolder, Folder());
  EXPECT_EQ(requests[0].maxFileSize, 500);
  EXPECT_TRUE(requests[0].mustExist);
  // Browsing has changed only the text box so far; Env and the store wait for the OK click below.
  EXPECT_EQ(automation::Env().LogFile, QStringLiteral("/var/log/pelmaron/now.log"));
  EXPECT_EQ(settings::GetSetting("Option", "LogFile", "<none>"), "<none>");
  dialog.CmdOK->click();
  EXPECT_EQ(automation::Env().LogFile, QStringLiteral("/tmp/new.log"));
}

// OK leaves a hidden dialog that the window still holds, and closing the window must not bring it
// back into view.
TEST_F(OptionDialog, ClosingTheMainWindowLeavesNoDialogBehindAndKeepsOption) {
  Open([](app::frmOption& d) { d.CmdOK->click(); });
  ASSERT_NE(window_->OptionDialog(), nullptr);
  // OK has just written the Option keys. With the store emptied, any such key found afterwards
  // could only come from closing the window.
  settings::ClearAllForTests();
  window_->close();
  EXPECT_FALSE(window_->OptionDialog()->isVisible());
  // Closing writes the page parameters only.
  EXPECT_EQ(settings::GetSetting("Option", "isRecordError", "<none>"), "<none>");
  // Shows that closing did save something, so the missing Option key above is not just the result
  // of a skipped save.
  EXPECT_EQ(settings::GetSetting("Rename", "Cmd"), "1");
}

}  // namespace
