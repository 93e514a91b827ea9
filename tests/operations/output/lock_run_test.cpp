// The in-place password run over the Word double: which password members a
// document gets for each state of the page, the unprotect rule, read-only
// files, values read anew for each document, and the run's busy and end
// steps around the events it lets through.
#include "operations/output/lock_run.h"

#include "automation/environment.h"
#include "tests/support/fake_word.h"
#include "tests/support/files.h"
#include "tests/support/print.h"
#include "tests/support/view_double.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace output {
namespace {

using automation::MsgIcon;
using testsupport::FakeDocData;
using testsupport::FakeWord;
using testsupport::ReadBytes;
using testsupport::ViewDouble;
using testsupport::WriteBytes;

class LockInPlaceRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp_.isValid());
    saved_ = automation::Env();
    automation::Env().IsWPS = false;
    automation::Env().IsRecordError = true;
    automation::Env().LogFile = tmp_.filePath(QStringLiteral("Pelmaron.log"));
    installed_ = word_.Install();
  }
  void TearDown() override {
    installed_.reset();
    automation::Env() = saved_;
  }
  // A document on disk (the read-only test reads it) and in the double.
  QString Doc(const QString& name, int protection = automation::wdNoProtection,
              const QString& protectionPassword = QString()) {
    const QString path = tmp_.filePath(name);
    WriteBytes(path, "x");
    FakeDocData data;
    data.text = name;
    data.passwords.protection = protection;
    data.passwords.protectionPassword = protectionPassword;
    word_.AddDocument(path, data);
    return path;
  }
  // The calls the document step made on path, without the instance set-up.
  QStringList StepCalls(const QString& path) const {
    QStringList out;
    bool in = false;
    for (const QString& e : word_.Events()) {
      const QString call = e.section(QLatin1Char(':'), 1);
      if (call == QStringLiteral("Open:") + path) in = true;
      if (!in) continue;
      out << call.section(QLatin1Char(':'), 0, 0);
      if (call.startsWith(QLatin1String("Close:"))) break;
    }
    return out;
  }
  QString Log() const { return QString::fromLocal8Bit(ReadBytes(automation::Env().LogFile)); }
  automation::RunResult Run(const LockInPlaceOptions& o, const QStringList& entries) {
    return RunLockInPlace([o] { return o; }, entries, view_);
  }

  QTemporaryDir tmp_;
  automation::Environment saved_;
  FakeWord word_;
  std::unique_ptr<FakeWord::Installed> installed_;
  ViewDouble view_;
};

// Each state of the boxes: which members run, what the document keeps.
TEST_F(LockInPlaceRun, MembersFollowTheBoxes) {
  struct Case {
    const char* name;
    bool setPassword;
    const char* newPassword;
    bool setWrite;
    const char* newWrite;
    int protection;
    QStringList calls;
    int protectionAfter;
  } cases[] = {
      {"open password, protected: unprotected",
       true,
       "neu",
       false,
       "",
       automation::wdAllowOnlyReading,
       {"Open", "ProtectionType", "Unprotect", "Save", "Close"},
       automation::wdNoProtection},
      {"empty open password is set",
       true,
       "",
       false,
       "",
       automation::wdNoProtection,
       {"Open", "ProtectionType", "Save", "Close"},
       automation::wdNoProtection},
      {"modify password kept protection",
       false,
       "",
       true,
       "w",
       automation::wdAllowOnlyComments,
       {"Open", "SetWritePassword", "Save", "Close"},
       automation::wdAllowOnlyComments},
      {"empty modify password also unprotects",
       false,
       "",
       true,
       "",
       automation::wdAllowOnlyFormFields,
       {"Open", "SetWritePassword", "ProtectionType", "Unprotect", "Save", "Close"},
       automation::wdNoProtection},
      {"unticked with text: nothing changes",
       true,
       "neu",
       false,
       "text",
       automation::wdAllowOnlyRevisions,
       {"Open", "Save", "Close"},
       automation::wdAllowOnlyRevisions},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path =
        Doc(QString::fromUtf8(c.name) + QStringLiteral(".docx"), c.protection, QStringLiteral("old w"));
    LockInPlaceOptions o;
    o.oldWritePassword = QStringLiteral("old w");
    o.setPassword = c.setPassword;
    o.newPassword = QString::fromUtf8(c.newPassword);
    o.setWritePassword = c.setWrite;
    o.newWritePassword = QString::fromUtf8(c.newWrite);
    Run(o, {path});
    EXPECT_EQ(StepCalls(path), c.calls);
    const FakeDocData& saved = word_.Document(path);
    EXPECT_EQ(saved.password, c.setPassword ? o.newPassword : QString());
    EXPECT_EQ(saved.passwords.writePasswordSet, c.setWrite);
    if (c.setWrite) {
      EXPECT_EQ(saved.passwords.writePassword, o.newWritePassword);
    }
    EXPECT_EQ(saved.passwords.protection, c.protectionAfter);
  }
  EXPECT_TRUE(Log().isEmpty());
}

// Both old passwords go to the open untrimmed, an empty box as "".
TEST_F(LockInPlaceRun, OpensWithBothOldPasswordsAsTyped) {
  const QString path = Doc(QStringLiteral("a.docx"));
  LockInPlaceOptions o;
  o.oldPassword = QStringLiteral(" 旧 ");
  o.setPassword = true;
  Run(o, {path});
  ASSERT_EQ(word_.Instances().size(), 1u);
  ASSERT_EQ(word_.Instances()[0].opens.size(), 1u);
  const automation::OpenArgs& args = word_.Instances()[0].opens[0];
  EXPECT_EQ(args.passwordDocument, std::optional<QString>(QStringLiteral(" 旧 ")));
  EXPECT_EQ(args.writePasswordDocument, std::optional<QString>(QString()));
  EXPECT_FALSE(args.passwordIsDummy);
}

// A wrong protection password is logged; the document is still saved and
// closed, and the next one processed. The log names no password.
TEST_F(LockInPlaceRun, FailingUnprotectIsLoggedAndSaveStillRuns) {
  const QString a = Doc(QStringLiteral("a.docx"), automation::wdAllowOnlyReading, QStringLiteral("right"));
  const QString b = Doc(QStringLiteral("b.docx"));
  LockInPlaceOptions o;
  o.oldWritePassword = QStringLiteral("wrong-秘");
  o.setPassword = true;
  o.newPassword = QStringLiteral("new-秘");
  const automation::RunResult r = Run(o, {a, b});
  EXPECT_EQ(StepCalls(a), (QStringList{"Open", "ProtectionType", "Unprotect", "Save", "Close"}));
  EXPECT_EQ(word_.Document(a).passwords.protection, automation::wdAllowOnlyReading);
  EXPECT_EQ(word_.Document(b).password, o.newPassword);
  EXPECT_TRUE(r.loggedFailure);
  const QString log = Log();
  EXPECT_TRUE(log.contains(LockActionName()));
  EXPECT_TRUE(log.contains(a));
  EXPECT_FALSE(log.contains(QStringLiteral("秘")));
  EXPECT_EQ(view_.MessageTexts(),
            (QStringList{QStringLiteral("密码设置完成！"),
                         QStringLiteral("日志文件记录了处理过程中发生的异常，\r\n是否查看日志文件？")}));
}

// Read-only files: skipped without a trace, or made writable and processed.
TEST_F(LockInPlaceRun, ReadOnlyFilesSkippedOrMadeWritable) {
  for (bool skip : {true, false}) {
    SCOPED_TRACE(skip ? "skip" : "make writable");
    const QString path = Doc(skip ? QStringLiteral("ro-skip.doc") : QStringLiteral("ro-write.doc"));
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup));
    LockInPlaceOptions o;
    o.setPassword = true;
    o.newPassword = QStringLiteral("p");
    o.readOnlySkip = skip;
    const automation::RunResult r = Run(o, {path});
    EXPECT_FALSE(r.loggedFailure);
    EXPECT_EQ(StepCalls(path).isEmpty(), skip);
    EXPECT_EQ(bool(QFile::permissions(path) & QFile::WriteOwner), !skip);
    EXPECT_EQ(view_.MessageTexts().last(), QStringLiteral("密码设置完成！"));
  }
  EXPECT_TRUE(Log().isEmpty());
}

// Boxes changed while the run lets events through apply to the documents
// that follow; blank entries get no progress and no call.
TEST_F(LockInPlaceRun, ReadsThePageAgainForEachDocument) {
  const QString a = Doc(QStringLiteral("a.doc"));
  const QString b = Doc(QStringLiteral("b.doc"));
  LockInPlaceOptions page;
  page.setPassword = true;
  page.newPassword = QStringLiteral("first");
  view_.onProcessEvents = [&] {
    page.newPassword = QStringLiteral("second");
    page.readOnlySkip = true;
  };
  RunLockInPlace([&] { return page; }, {a, QStringLiteral("  "), b}, view_);
  EXPECT_EQ(word_.Document(a).password, QStringLiteral("first"));
  EXPECT_EQ(word_.Document(b).password, QStringLiteral("second"));
  EXPECT_EQ(view_.Progress(),
            (QStringList{QStringLiteral("处理第1个文档：") + a, QStringLiteral("处理第3个文档：") + b, QString()}));
  EXPECT_EQ(view_.ProcessEventsCount(), 3);
}

// Word first, then the pointer, then the button and the boxes; events after
// every entry; the button and boxes come back after the quit.
TEST_F(LockInPlaceRun, BusyAndEndStepsAroundTheEvents) {
  const QString a = Doc(QStringLiteral("a.doc"));
  word_.OnEvent([&](const QString& e) {
    if (e.endsWith(QLatin1String(":Create")) || e.endsWith(QLatin1String(":Quit"))) view_.Mark(e);
  });
  std::vector<bool> boxes;
  LockInPlaceOptions o;
  o.setWritePassword = true;
  o.newWritePassword = QStringLiteral("w");
  RunLockInPlace([o] { return o; }, {a}, view_,
                 [&](bool enabled) {
                   boxes.push_back(enabled);
                   view_.Mark(enabled ? QStringLiteral("boxes on") : QStringLiteral("boxes off"));
                 });
  EXPECT_EQ(view_.Trace(), (QStringList{"mark:1:Create", "busy:1", "button:0", "mark:boxes off",
                                        QStringLiteral("progress:处理第1个文档：") + a, "events", "busy:0",
                                        "progress:", QStringLiteral("message:密码设置完成！"), "mark:1:Quit",
                                        "button:1", "mark:boxes on"}));
  const auto& options = word_.Instances()[0].optionsSet;
  ASSERT_EQ(options.size(), 4u);
  EXPECT_EQ(options[0].first, automation::WordOption::CheckGrammarAsYouType);
  EXPECT_EQ(options[3].first, automation::WordOption::SaveNormalPrompt);
}

// An empty list is the only check; in WPS mode each document has its own
// instance, started after the read-only policy.
TEST_F(LockInPlaceRun, EmptyListAndWpsMode) {
  Run(LockInPlaceOptions{}, {});
  EXPECT_EQ(view_.MessageTexts(), QStringList{QStringLiteral("没有需要处理的文档！")});
  EXPECT_EQ(word_.CreationAttempts(), 0);

  automation::Env().IsWPS = true;
  const QString a = Doc(QStringLiteral("a.doc"));
  const QString ro = Doc(QStringLiteral("ro.doc"));
  const QString b = Doc(QStringLiteral("b.doc"));
  ASSERT_TRUE(QFile::setPermissions(ro, QFile::ReadOwner));
  LockInPlaceOptions o;
  o.readOnlySkip = true;
  o.setPassword = true;
  Run(o, {a, ro, b});
  EXPECT_EQ(word_.InstancesCreated(), 2);  // none for the skipped file
  EXPECT_EQ(word_.TotalQuits(), 1);        // the last one
}

}  // namespace
}  // namespace output
