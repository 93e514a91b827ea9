// The office process: started privately, ended completely, and never
// touching an office of the user's. Each case owns its office.
#include "automation/lo/lo_application.h"
#include "automation/lo/lo_factory.h"
#include "automation/lo/lo_process.h"
#include "tests/support/office_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

using namespace automation;
using namespace testing_office;

namespace {

template <class F>
long ErrorOf(F&& f) {
  try {
    f();
  } catch (const WordError& e) {
    EXPECT_FALSE(e.Description().isEmpty());
    return e.Number();
  }
  return 0;
}

// Every member of the instance but Quit and IsAlive fails with "office gone".
void ExpectEveryMemberGone(WordApplication& w) {
  const std::pair<const char*, std::function<void()>> members[] = {
      {"Version", [&] { w.Version(); }},
      {"Path", [&] { w.Path(); }},
      {"StartupPath", [&] { w.StartupPath(); }},
      {"Name", [&] { w.Name(); }},
      {"Options", [&] { w.Options(); }},
      {"Options.Set", [&] { w.Options().Set(WordOption::SaveNormalPrompt, false); }},
      {"DisplayAlerts", [&] { w.SetDisplayAlerts(0); }},
      {"ScreenUpdating", [&] { w.SetScreenUpdating(false); }},
      {"AutomationSecurity", [&] { w.SetAutomationSecurity(3); }},
      {"Visible", [&] { w.SetVisible(false); }},
      {"Documents.Add", [&] { w.Documents().Add(); }},
  };
  for (const auto& [name, call] : members) EXPECT_EQ(ErrorOf(call), kErrOfficeGone) << name;
}

pid_t OfficePid(WordApplication& w) { return dynamic_cast<lo::LoApplication&>(w).OfficePid(); }

// Bounded wait for something the office does on its own time (no timing
// is asserted: the bound only keeps a broken build from hanging).
template <class F>
bool Eventually(F&& f, int seconds = 30) {
  for (int i = 0; i < seconds * 20; ++i) {
    if (f()) return true;
    QThread::msleep(50);
  }
  return f();
}

std::shared_ptr<WordDocument> Open(WordApplication& w, const QString& path) {
  OpenArgs a;
  a.fileName = path;
  return w.Documents().Open(a);
}

class ScopedEnv {
 public:
  ScopedEnv(const char* name, const QByteArray& value)
      : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
    qputenv(name, value);
  }
  ~ScopedEnv() {
    if (had_)
      qputenv(name_, old_);
    else
      qunsetenv(name_);
  }

 private:
  const char* name_;
  bool had_;
  QByteArray old_;
};

}  // namespace

TEST(OfficeLifecycle, QuitLeavesNoProcessNoProfile) {
  const int offices = OurOfficeCount();
  const int dirs = OurInstanceDirCount();
  for (bool quit : {true, false}) {
    SCOPED_TRACE(quit ? "Quit" : "destructor only");
    auto word = NewOffice();
    const pid_t pid = OfficePid(*word);
    const QString profile = word->StartupPath();
    const QString pipe = lo::PipeSocketPath(dynamic_cast<lo::LoApplication&>(*word).Instance()->PipeName());
    EXPECT_TRUE(QFileInfo::exists(pipe)) << pipe.toStdString();
    const QString ipc =
        lo::PipeSocketPath(lo::IpcPipeName(dynamic_cast<lo::LoApplication&>(*word).Instance()->ProfileUrl()));
    EXPECT_TRUE(QFileInfo::exists(ipc)) << ipc.toStdString();
    EXPECT_TRUE(lo::ProcessRunning(pid));
    EXPECT_TRUE(QFileInfo(profile).isDir());
    EXPECT_EQ(OurOfficeCount(), offices + 1);
    if (quit) {
      word->Quit();
      EXPECT_FALSE(word->IsAlive());
      ExpectEveryMemberGone(*word);
      EXPECT_EQ(ErrorOf([&] { Open(*word, CorpusFile("rtf/tika-testComment.rtf")); }), kErrOfficeGone);
      word->Quit();  // twice is harmless
    }
    word.reset();
    EXPECT_FALSE(lo::ProcessRunning(pid));
    EXPECT_FALSE(QFileInfo::exists(profile));
    EXPECT_FALSE(QFileInfo::exists(pipe));
    EXPECT_FALSE(QFileInfo::exists(ipc));
    EXPECT_EQ(OurOfficeCount(), offices);
    EXPECT_EQ(OurInstanceDirCount(), dirs);
  }
}

TEST(OfficeLifecycle, MissingOfficeFailsToStart) {
  TempDir tmp;
  QDir().mkpath(tmp.File("empty"));
  QDir().mkpath(tmp.File("fake"));
  WriteBytes(tmp.File("fake/soffice.bin"), "#!/bin/sh\nexit 3\n");
  ::chmod(QFile::encodeName(tmp.File("fake/soffice.bin")).constData(), 0755);
  const int dirs = OurInstanceDirCount();
  for (const QString& dir : {tmp.File("empty"), tmp.File("does-not-exist"), tmp.File("fake")}) {
    SCOPED_TRACE(dir.toStdString());
    ScopedEnv env("PELMARON_OFFICE_DIR", QFile::encodeName(dir));
    try {
      auto word = lo::CreateLibreOfficeApplication();
      ADD_FAILURE() << "an office started from " << dir.toStdString();
    } catch (const WordError& e) {
      EXPECT_EQ(e.Number(), kErrCannotCreate);
      EXPECT_FALSE(e.Description().isEmpty());
    }
    EXPECT_EQ(OurInstanceDirCount(), dirs);
  }
}

// An office of the user (another profile) keeps running, untouched.
TEST(OfficeLifecycle, UsersOfficeIsLeftAlone) {
  TempDir user;
  const QString profile = user.File("profile");
  const QString pipe = QStringLiteral("pelmaron_test_user_%1").arg(::getpid());
  QProcess users;
  users.setProgram(lo::OfficeProgramDir() + QStringLiteral("/soffice.bin"));
  users.setArguments({"--headless", "--invisible", "--norestore", "--nologo", "--nodefault",
                      "-env:UserInstallation=" + QUrl::fromLocalFile(profile).toString(),
                      "--accept=pipe,name=" + pipe + ";urp;"});
  users.start();
  ASSERT_TRUE(users.waitForStarted());
  // A new profile restarts once (exit 81); wait until the real one runs.
  if (users.waitForFinished(3000)) {
    ASSERT_EQ(users.exitCode(), 81);
    users.start();
    ASSERT_TRUE(users.waitForStarted());
  }
  ASSERT_TRUE(Eventually([&] { return QFileInfo::exists(profile + "/user/registrymodifications.xcu"); }));
  const pid_t userPid = static_cast<pid_t>(users.processId());

  {
    auto word = NewOffice();
    EXPECT_NE(OfficePid(*word), userPid);
    TempDir tmp;
    MakeDocument(tmp.File("a.docx"), QStringLiteral("ours"), word.get());
    auto doc = Open(*word, tmp.File("a.docx"));
    doc->Save();
    doc->Close();
    word->Quit();
  }
  lo::SweepStaleInstances();
  EXPECT_TRUE(lo::ProcessRunning(userPid));
  EXPECT_EQ(users.state(), QProcess::Running);
  EXPECT_TRUE(QFileInfo::exists(profile + "/user/registrymodifications.xcu"));
  EXPECT_FALSE(QFileInfo::exists(lo::InstancesRoot() + "/user"));

  users.terminate();
  if (!users.waitForFinished(15000)) {
    users.kill();
    users.waitForFinished(5000);
  }
  // The stand-in user's office leaves its pipes behind when it is ended.
  const QString osl = QStringLiteral("/tmp/OSL_PIPE_%1_").arg(::getuid());
  QFile::remove(osl + pipe);
  QFile::remove(osl + lo::IpcPipeName(QUrl::fromLocalFile(profile).toString()));
}

// A killed office: the application notices, every call fails with "office
// gone", nothing crashes, and the lock files it held go away.
TEST(OfficeLifecycle, KilledOfficeFailsCleanly) {
  TempDir tmp;
  const QString path = tmp.File(QStringLiteral("held.docx"));
  MakeDocument(path, QStringLiteral("held"));
  const QByteArray before = ReadBytes(path);
  auto word = NewOffice();
  auto doc = Open(*word, path);
  const QString lock = lo::LockFileFor(path);
  ASSERT_TRUE(QFile::exists(lock));
  // A lock file of someone else beside it must survive our cleanup.
  const QString foreignDoc = tmp.File(QStringLiteral("theirs.docx"));
  WriteBytes(lo::LockFileFor(foreignDoc), ",user,host,date,file:///home/user/.config/libreoffice/4;");

  const pid_t pid = OfficePid(*word);
  const QString pipe = lo::PipeSocketPath(dynamic_cast<lo::LoApplication&>(*word).Instance()->PipeName());
  const QString profile = word->StartupPath();
  ::kill(pid, SIGKILL);
  ASSERT_TRUE(Eventually([&] { return !lo::ProcessRunning(pid); }));

  EXPECT_FALSE(word->IsAlive());
  EXPECT_EQ(ErrorOf([&] { doc->Save(); }), kErrOfficeGone);
  EXPECT_EQ(ErrorOf([&] { doc->SaveAs(tmp.File("x.doc"), 0); }), kErrOfficeGone);
  EXPECT_EQ(ErrorOf([&] { Open(*word, path); }), kErrOfficeGone);
  EXPECT_EQ(ErrorOf([&] { word->Documents().Add(); }), kErrOfficeGone);
  EXPECT_EQ(ErrorOf([&] { doc->Close(false); }), 0);
  EXPECT_EQ(ErrorOf([&] { doc->Close(true); }), 0);
  EXPECT_FALSE(QFile::exists(lock));
  EXPECT_TRUE(QFile::exists(lo::LockFileFor(foreignDoc)));
  EXPECT_EQ(ReadBytes(path), before);
  EXPECT_FALSE(QFile::exists(tmp.File("x.doc")));
  ExpectEveryMemberGone(*word);
  EXPECT_EQ(ErrorOf([&] { word->Quit(); }), 0);
  EXPECT_FALSE(QFileInfo::exists(profile));
  EXPECT_FALSE(QFileInfo::exists(pipe));
}

// A call that takes longer than the watchdog allows ends the office; the call
// fails with "timeout" instead of hanging the run.
TEST(OfficeLifecycle, WatchdogEndsALongCall) {
  auto word = NewOffice();
  const pid_t pid = OfficePid(*word);
  word->SetWatchdogSeconds(1);
  // A large contract (15.9k paragraphs, 21 heavy tables): loading it and
  // writing it as .doc takes the office several seconds.
  long error = 0;
  try {
    auto doc = Open(*word, CorpusFile("docx/poi-bug65649.docx"));
    TempDir tmp;
    doc->SaveAs(tmp.File("big.doc"), 0);
    doc->SaveAs(tmp.File("big.rtf"), 6);
    doc->SaveAs(tmp.File("big.htm"), 8);
  } catch (const WordError& e) {
    error = e.Number();
  }
  EXPECT_EQ(error, kErrTimeout);
  EXPECT_FALSE(word->IsAlive());
  EXPECT_FALSE(lo::ProcessRunning(pid));
  EXPECT_EQ(ErrorOf([&] { word->Documents().Add(); }), kErrOfficeGone);
  word->Quit();
}

// What a crashed or killed program leaves behind is removed by the next one:
// its office, its profile and the lock files it created, nobody else's.
TEST(OfficeLifecycle, SweepRemovesWhatADeadProgramLeft) {
  // A pid that surely is gone: a child that has exited and been reaped.
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);

  TempDir docs;
  const QString root = lo::InstancesRoot();
  const QString dir = root + QStringLiteral("/i%1-0-dead").arg(child);
  const QString profileUrl = QUrl::fromLocalFile(dir + "/profile").toString(QUrl::FullyEncoded);
  QDir().mkpath(dir + "/profile/user");
  WriteBytes(dir + "/owner", QByteArray::number(child) + "\n");
  const QString ours = lo::LockFileFor(docs.File("a b.docx"));
  const QString theirs = lo::LockFileFor(docs.File("c.docx"));
  WriteBytes(ours, ",root,host,date," + profileUrl.toUtf8() + ";");
  WriteBytes(theirs, ",root,host,date,file:///root/.config/libreoffice/4;");
  WriteBytes(dir + "/locks", (ours + "\n" + theirs + "\n").toUtf8());
  const QString pipe = lo::PipeSocketPath(QStringLiteral("pelmaron_%1_i%2-0-dead").arg(::getuid()).arg(child));
  const QString orphanPipe = lo::PipeSocketPath(QStringLiteral("pelmaron_%1_i%2-1-gone").arg(::getuid()).arg(child));
  WriteBytes(pipe, "");
  WriteBytes(orphanPipe, "");
  const QString ipc = lo::PipeSocketPath(lo::IpcPipeName(profileUrl));
  WriteBytes(ipc, "");

  EXPECT_GE(lo::SweepStaleInstances(), 1);
  EXPECT_FALSE(QFileInfo::exists(dir));
  EXPECT_FALSE(QFileInfo::exists(pipe));
  EXPECT_FALSE(QFileInfo::exists(orphanPipe));
  EXPECT_FALSE(QFileInfo::exists(ipc));
  EXPECT_FALSE(QFile::exists(ours));
  EXPECT_TRUE(QFile::exists(theirs));
}

// The program itself killed mid-run: its office dies with it, and the next
// start sweeps the profile and the lock file away.
TEST(OfficeLifecycle, KilledProgramLeavesNothingAfterSweep) {
  if (qEnvironmentVariableIsSet("PELMARON_TEST_HOLD_OFFICE")) GTEST_SKIP();
  TempDir tmp;
  const QString doc = tmp.File(QStringLiteral("victim.docx"));
  MakeDocument(doc, QStringLiteral("victim"));
  QProcess helper;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("PELMARON_TEST_HOLD_OFFICE", doc);
  env.insert("QT_QPA_PLATFORM", "offscreen");
  helper.setProcessEnvironment(env);
  helper.setProgram(QCoreApplication::applicationFilePath());
  helper.setArguments({"--gtest_filter=OfficeHold.HoldsAnOfficeUntilKilled"});
  helper.setProcessChannelMode(QProcess::MergedChannels);
  helper.start();
  ASSERT_TRUE(helper.waitForStarted());
  const QString ready = doc + ".pid";
  ASSERT_TRUE(Eventually([&] { return QFile::exists(ready) && !ReadBytes(ready).isEmpty(); }, 60));
  const pid_t office = static_cast<pid_t>(ReadBytes(ready).trimmed().toLong());
  ASSERT_TRUE(lo::ProcessRunning(office));
  ASSERT_TRUE(QFile::exists(lo::LockFileFor(doc)));

  ::kill(static_cast<pid_t>(helper.processId()), SIGKILL);
  helper.waitForFinished(10000);
  EXPECT_TRUE(Eventually([&] { return !lo::ProcessRunning(office); }));
  lo::SweepStaleInstances();
  EXPECT_FALSE(QFile::exists(lo::LockFileFor(doc)));
  const QString prefix = QStringLiteral("i%1-").arg(helper.processId());
  EXPECT_TRUE(QDir(lo::InstancesRoot()).entryList({prefix + "*"}, QDir::Dirs).isEmpty());
  const QFileInfo pipes(lo::PipeSocketPath(QStringLiteral("pelmaron_%1_%2").arg(::getuid()).arg(prefix)));
  EXPECT_TRUE(QDir(pipes.absolutePath()).entryList({pipes.fileName() + "*"}, QDir::System | QDir::Files).isEmpty());
}

// The helper of the case above: runs only in the child it starts.
TEST(OfficeHold, HoldsAnOfficeUntilKilled) {
  const QString doc = qEnvironmentVariable("PELMARON_TEST_HOLD_OFFICE");
  if (doc.isEmpty()) GTEST_SKIP();
  auto word = NewOffice();
  auto d = Open(*word, doc);
  WriteBytes(doc + ".pid", QByteArray::number(OfficePid(*word)));
  for (;;) QThread::sleep(1);  // until killed
}
