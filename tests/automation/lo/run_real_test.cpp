// The run skeleton over the real office: damaged and protected documents,
// an office killed in the middle of a run, and the whole shared corpus.
#include "automation/environment.h"
#include "automation/lo/lo_application.h"
#include "automation/lo/lo_factory.h"
#include "automation/lo/lo_process.h"
#include "automation/run.h"
#include "tests/support/office_fixture.h"
#include "tests/support/run_steps.h"
#include "tests/support/view_double.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <utility>

namespace {

using namespace automation;
using namespace testing_office;

// Runs the batch skeleton with real office processes on documents in a temporary folder, then
// holds the run result, the log and the bytes on disk against each other. The fixture points the
// global environment at the real factory and at a log of its own, and puts the old environment
// back afterwards. Where a test makes documents or reads them back, it uses a separate office that
// it quits itself. An entry that fails has to be logged and left unchanged, and the entries after
// it still have to be processed. The constant is the question expected after the completion
// message once something was logged.
const QString kOffer = QStringLiteral("日志文件记录了处理过程中发生的异常，\r\n是否查看日志文件？");

class RealRun : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = Env();
    Env().CreateWord = [] { return lo::CreateLibreOfficeApplication(); };
    Env().IsWPS = false;
    Env().IsRecordError = true;
    Env().WatchdogSeconds = 60;
    Env().LogFile = tmp_.File(QStringLiteral("Pelmaron.log"));
    // Taken before the test starts an office. TearDown expects the same number, so offices that
    // were already running do no harm, while one left by the run or by a test's own helper fails
    // the test.
    officesBefore_ = OurOfficeCount();
    view_.defaultAnswer = MsgResult::Cancel;
  }
  void TearDown() override {
    EXPECT_EQ(OurOfficeCount(), officesBefore_) << "an office of the run is still running";
    Env() = saved_;
  }

  static RunSpec Spec() { return testing_run::ReplaceLikeSpec(); }

  // Open with a dummy open password (a protected file must fail, not ask),
  // save, close; hook runs after the open.
  static DocumentStep Step(std::function<void(RunContext&)> afterOpen = {}) {
    return testing_run::OpenSaveCloseStep(QStringLiteral("7163"), std::move(afterOpen));
  }

  // Entry (as listed) -> description, from the log.
  std::map<QString, QString> Logged() const {
    std::map<QString, QString> out;
    QFile f(Env().LogFile);
    // No log file gives an empty map, which is how a run without failures reads.
    if (!f.open(QIODevice::ReadOnly)) return out;
    // Records end in CR LF, so a lone line feed inside a description does not split one. The empty
    // piece after the last record is skipped.
    for (const QString& line : QString::fromLocal8Bit(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
      const QStringList fields = line.split(u'\t');
      // A tab inside a description would give a fifth field and be reported here too.
      if (fields.size() != 4) {
        ADD_FAILURE() << "malformed log line: " << line.toStdString();
        continue;
      }
      QString file = fields[2];
      EXPECT_TRUE(file.startsWith(QStringLiteral("处理")) && file.endsWith(QStringLiteral("处错：")));
      // Cuts the two characters in front and the three behind, five in all: for 处理/tmp/a.doc处错：
      // the length is 15, and mid(2, 10) leaves /tmp/a.doc.
      file = file.mid(2, file.size() - 5);
      // A second line for the same entry replaces the first, so the size of the map counts
      // distinct entries and not lines.
      out[file] = fields[3];
    }
    return out;
  }

  // Ends the office of the run with no chance to clean up, then waits until the process is gone,
  // so that the next call meets a dead office and not a dying one. The wait gives up without a
  // failure after 500 polls of 20 ms, about 10 seconds. A failed ASSERT leaves only this helper;
  // the calling step goes on.
  static void KillOffice(RunContext& ctx) {
    auto* app = dynamic_cast<lo::LoApplication*>(ctx.Word());
    ASSERT_NE(app, nullptr);
    const pid_t pid = app->OfficePid();
    ASSERT_GT(pid, 0);
    ::kill(pid, SIGKILL);
    for (int i = 0; i < 500 && lo::ProcessRunning(pid); ++i) QThread::msleep(20);
  }

  Environment saved_;
  TempDir tmp_;
  testsupport::ViewDouble view_;
  int officesBefore_ = 0;
};

TEST_F(RealRun, DamagedAndProtectedDocumentsAreLoggedTheRestProcessed) {
  const QString good1 = tmp_.File(QStringLiteral("好 1.docx"));
  const QString good2 = tmp_.File(QStringLiteral("good #2.rtf"));
  {
    auto office = NewOffice();
    MakeDocument(good1, QStringLiteral("第一 first"), office.get());
    MakeDocument(good2, QStringLiteral("第二 second"), office.get());
    // The office that made the documents has to be quit as well, or TearDown would count it.
    office->Quit();
  }
  const QString corrupt = tmp_.File(QStringLiteral("损坏.docx"));
  QByteArray garbage;
  // The same bytes every time, starting 13, 151, 38 and repeating after 251, so the file does not
  // begin with the PK of a real docx.
  for (int i = 0; i < 4096; ++i) garbage.append(char((i * 7919 + 13) % 251));
  WriteBytes(corrupt, garbage);
  const QString truncated = tmp_.File(QStringLiteral("truncated.docx"));
  QFile::copy(CorpusFile(QStringLiteral("bad/tika-testWORD_truncated.docx")), truncated);
  const QString protectedDoc = tmp_.File(QStringLiteral("加密.doc"));
  QFile::copy(CorpusFile(QStringLiteral("doc/poi-password_password_cryptoapi.doc")), protectedDoc);
  const QString protectedDocx = tmp_.File(QStringLiteral("加密.docx"));
  QFile::copy(CorpusFile(QStringLiteral("docx/tika-testWORD_protected_passtika.docx")), protectedDocx);

  const QStringList failing = {corrupt, truncated, protectedDoc, protectedDocx};
  std::map<QString, QByteArray> before;
  for (const QString& f : failing) before[f] = ReadBytes(f);

  // Good documents stand first and last: the last one is processed only if the run recovers from
  // four failures in a row.
  const QStringList entries = {good1, corrupt, protectedDoc, truncated, protectedDocx, good2};
  const RunResult r = RunOperation(Spec(), entries, view_, Step());

  EXPECT_EQ(r.failedEntries, 4);
  const auto logged = Logged();
  ASSERT_EQ(logged.size(), 4u);
  for (const QString& f : failing) {
    ASSERT_TRUE(logged.count(f)) << f.toStdString();
    EXPECT_EQ(ReadBytes(f), before[f]) << "a failed document was changed: " << f.toStdString();
    // LibreOffice keeps a .~lock.NAME# file beside a document while it is open; one still here
    // would block or warn the next user.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(f).dir().filePath(".~lock." + QFileInfo(f).fileName() + "#")));
  }
  // The log has to tell a protected document from a damaged one, so the word is required here and
  // ruled out for the garbage file below.
  for (const QString& f : {protectedDoc, protectedDocx})
    EXPECT_TRUE(logged.at(f).contains(QStringLiteral("password"), Qt::CaseInsensitive)) << logged.at(f).toStdString();
  EXPECT_FALSE(logged.at(corrupt).contains(QStringLiteral("password"), Qt::CaseInsensitive));

  auto office = NewOffice();
  EXPECT_EQ(DocumentText(good1, office.get()), QStringLiteral("第一 first"));
  EXPECT_EQ(DocumentText(good2, office.get()), QStringLiteral("第二 second"));
  office->Quit();
  EXPECT_EQ(view_.MessageTexts(), (QStringList{QStringLiteral("字符替换完成！"), kOffer}));
}

TEST_F(RealRun, AnOfficeKilledMidRunLeavesTheOtherEntriesProcessed) {
  QStringList entries;
  {
    auto office = NewOffice();
    for (int i = 1; i <= 5; ++i) {
      const QString f = tmp_.File(QStringLiteral("文档%1.doc").arg(i));
      MakeDocument(f, QStringLiteral("text %1 文字").arg(i), office.get());
      entries << f;
    }
    office->Quit();
  }
  const QByteArray second = ReadBytes(entries[1]);
  const QByteArray fourth = ReadBytes(entries[3]);
  // Entry 2: killed before its open; entry 4: killed with the document open.
  DocumentStep step = [&](RunContext& ctx) {
    // Index counts from 0, so 1 is the second document. Its office dies before the open, and the
    // third entry can only succeed with a new one.
    if (ctx.Index() == 1) KillOffice(ctx);
    Step([](RunContext& c) {
      // This hook runs between open and save, so here the save meets the dead office while the
      // document's lock file is still on disk.
      if (c.Index() == 3) KillOffice(c);
    })(ctx);
  };
  const RunResult r = RunOperation(Spec(), entries, view_, step);

  EXPECT_EQ(r.failedEntries, 2);
  const auto logged = Logged();
  ASSERT_EQ(logged.size(), 2u);
  EXPECT_TRUE(logged.count(entries[1]));
  EXPECT_TRUE(logged.count(entries[3]));
  EXPECT_EQ(ReadBytes(entries[1]), second);
  EXPECT_EQ(ReadBytes(entries[3]), fourth);
  // A killed process cannot remove its own lock file, so the run has to do it.
  EXPECT_FALSE(QFileInfo::exists(tmp_.File(QStringLiteral(".~lock.文档4.doc#"))))
      << "lock file left by the dead office";
  auto office = NewOffice();
  for (int i : {0, 2, 4}) EXPECT_EQ(DocumentText(entries[i], office.get()), QStringLiteral("text %1 文字").arg(i + 1));
  office->Quit();
}

// Every document of the shared corpus, on copies: each is processed or
// logged, none holds up the run, and none that was logged is changed.
TEST_F(RealRun, TheWholeCorpus) {
  const QString corpus = QStringLiteral(PELMARON_CORPUS_DIR);
  ASSERT_TRUE(QFileInfo(corpus).isDir());
  const QString copies = tmp_.File(QStringLiteral("corpus"));
  QStringList entries;
  std::map<QString, QString> originalOf;
  QDirIterator it(corpus, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString src = it.next();
    if (QFileInfo(src).fileName() == QStringLiteral("MANIFEST.tsv")) continue;
    const QString dst = copies + QLatin1Char('/') + QDir(corpus).relativeFilePath(src);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(dst).path()));
    ASSERT_TRUE(QFile::copy(src, dst)) << dst.toStdString();
    // A copy takes over the permissions of its source; from a read-only corpus it could not be
    // saved in place.
    QFile::setPermissions(dst, QFile::permissions(dst) | QFileDevice::WriteOwner);
    entries << dst;
    originalOf[dst] = src;
  }
  // The iterator promises no order; sorting makes the run repeatable.
  entries.sort();
  // Keeps an empty or misplaced corpus from passing as a success.
  ASSERT_GT(entries.size(), 10);

  const RunResult r = RunOperation(Spec(), entries, view_, Step());
  EXPECT_TRUE(r.ran);

  const auto logged = Logged();
  EXPECT_EQ(int(logged.size()), r.failedEntries);
  QStringList processed;
  for (const QString& e : entries) {
    auto l = logged.find(e);
    if (l == logged.end()) {
      processed << e;
      continue;
    }
    std::fprintf(stderr, "logged: %s: %s\n", qPrintable(QDir(copies).relativeFilePath(e)), qPrintable(l->second));
    EXPECT_EQ(ReadBytes(e), ReadBytes(originalOf[e])) << "logged but changed: " << e.toStdString();
  }
  std::fprintf(stderr, "corpus: %lld documents, %lld processed, %zu logged\n", static_cast<long long>(entries.size()),
               static_cast<long long>(processed.size()), logged.size());
  // More than half have to get through: of 21 documents, at least 11, as 21 / 2 is 10.
  EXPECT_GT(processed.size(), entries.size() / 2);

  // What was saved opens again: a second run over the processed ones fails nowhere.
  QFile::remove(Env().LogFile);
  testsupport::ViewDouble again;
  RunSpec readBack = Spec();
  const RunResult r2 = RunOperation(readBack, processed, again, [](RunContext& ctx) {
    std::shared_ptr<WordDocument> doc;
    ctx.Trap().Try([&] {
      OpenArgs args;
      args.fileName = ctx.Entry();
      args.readOnly = true;
      doc = ctx.Word()->Documents().Open(args);
    });
    // After a failed open doc is still null, and closing it would only add a second error to the
    // first.
    if (doc) ctx.Trap().Try([&] { doc->Close(); });
  });
  for (const auto& [file, error] : Logged())
    ADD_FAILURE() << "saved document no longer opens: " << file.toStdString() << ": " << error.toStdString();
  EXPECT_EQ(r2.failedEntries, 0);
}

}  // namespace
