// Printing through a real office to a private print server: the jobs that
// reach the queue, their copies, pages and texts, manual duplex passes, a
// protected document and a queue that refuses jobs.
#include "operations/output/print_run.h"

#include "automation/environment.h"
#include "automation/lo/lo_document.h"
#include "tests/support/cups_fixture.h"
#include "tests/support/office_fixture.h"
#include "tests/support/print.h"
#include "tests/support/view_double.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <memory>

namespace output {
namespace {

using automation::MsgResult;
using testing_office::ReadBytes;
using testing_office::TempDir;
using testing_office::WriteBytes;

// An RTF of the given pages, each holding one line of text.
void WritePages(const QString& path, const QStringList& pages) {
  // The page break goes before every page except the first, so n texts make n pages without an
  // empty one at the end. The texts are inserted as Latin-1 and without escaping: they must hold
  // no backslash, brace or character outside that set.
  QByteArray body;
  for (int i = 0; i < pages.size(); ++i) {
    if (i) body += "\\page\n";
    body += pages[i].toLatin1() + "\\par\n";
  }
  WriteBytes(path, "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}}\\paperw11906\\paperh16838\n\\f0\\fs24 " +
                       body + "}\n");
}

// Returns what the program wrote to its standard output, waiting up to 30 seconds. A program that
// cannot be started gives an empty string, which the word comparisons then report as missing text.
QString Tool(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  p.waitForFinished(30000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

// The words of a printed PDF in reading order, one page after another.
QStringList PdfWords(const QString& pdf) {
  // pdftotext ends each page with a form feed, which \s matches too, so words of neighbouring
  // pages are separated and page ends leave no trace in the list.
  return Tool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")})
      .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

// Prints from a real office to a print server that is started once and shared by the tests of this
// suite. SetUp clears its jobs, so the jobs a test counts are its own. Anything a test changes on
// the server itself must be put back before the next test.
class PrintOffice : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { cups_ = new testsupport::PrivateCups; }
  static void TearDownTestSuite() {
    delete cups_;
    cups_ = nullptr;
  }

  void SetUp() override {
    ASSERT_TRUE(cups_->Ok()) << cups_->Error().toStdString();
    cups_->ClearJobs();
    saved_ = automation::Env();
    automation::Env().IsWPS = false;
    automation::Env().IsRecordError = true;
    automation::Env().LogFile = tmp_.File(QStringLiteral("Pelmaron.log"));
    automation::Env().CreateWord = [] { return automation::lo::CreateLibreOfficeApplication(); };
    // A hook that does nothing stands in for the print pause, so the tests do not wait for it;
    // TearDown passes an empty function to take it out again.
    SetPrintPauseHook([](int) {});
  }
  void TearDown() override {
    SetPrintPauseHook({});
    automation::Env() = saved_;
  }

  QStringList LogLines() const {
    QStringList lines = QString::fromLocal8Bit(ReadBytes(automation::Env().LogFile)).split(QStringLiteral("\r\n"));
    lines.removeAll(QString());
    return lines;
  }
  QString Pages(const QString& name, const QStringList& pages) {
    const QString path = tmp_.File(name);
    WritePages(path, pages);
    return path;
  }

  static testsupport::PrivateCups* cups_;
  automation::Environment saved_;
  TempDir tmp_;
};

testsupport::PrivateCups* PrintOffice::cups_ = nullptr;

TEST_F(PrintOffice, EachDocumentIsOneJobWithItsCopiesPagesAndTextInOrder) {
  // Without the private queue in the list of printers there is nowhere for the jobs to go, so the
  // test stops here with a clear reason.
  ASSERT_FALSE(SystemPrinterNames().isEmpty()) << "the private queue is not listed";
  const QString a =
      Pages(QStringLiteral("a.rtf"), {QStringLiteral("alpha1"), QStringLiteral("alpha2"), QStringLiteral("alpha3")});
  const QString b = Pages(QStringLiteral("b.rtf"), {QStringLiteral("beta1")});
  const QByteArray before = ReadBytes(a);
  // A blank entry in the middle: no progress text, the next keeps its number.
  testsupport::ViewDouble view;
  PrintOptions o;
  // The leading blank is deliberate: the text must still be read as 2 copies.
  o.copies = QStringLiteral(" 2");
  const auto r = RunPrint(o, {a, QStringLiteral("  "), b}, view);
  EXPECT_TRUE(r.ran);
  EXPECT_FALSE(r.loggedFailure);
  // Numbers are places in the list, so the second document is announced as number 3. Unlike in the
  // page setup, the blank entry is passed over without being logged as a failure.
  EXPECT_EQ(view.Progress(), (QStringList{QStringLiteral("发送第1个打印作业：") + a,
                                          QStringLiteral("发送第3个打印作业：") + b, QString()}));
  EXPECT_EQ(view.MessageTexts(), QStringList{QStringLiteral("打印作业发送完毕！")});

  // Jobs reach the server on their own time after RunPrint has returned, hence the wait of up to
  // 20 seconds.
  const auto jobs = cups_->WaitForJobs(2, 20000);
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(jobs[0].copies, 2);
  EXPECT_EQ(jobs[1].copies, 2);
  for (const auto& job : jobs)
    EXPECT_TRUE(job.options.split(QLatin1Char(' ')).contains(QStringLiteral("collate"))) << job.options.toStdString();
  // The office sends one copy and leaves the copies, collated, to the queue.
  EXPECT_EQ(PdfWords(jobs[0].pdf),
            (QStringList{QStringLiteral("alpha1"), QStringLiteral("alpha2"), QStringLiteral("alpha3")}));
  EXPECT_EQ(PdfWords(jobs[1].pdf), QStringList{QStringLiteral("beta1")});
  EXPECT_EQ(ReadBytes(a), before) << "printing wrote the listed file";
  EXPECT_TRUE(LogLines().isEmpty());
}

// Five pages give a job with 1, 3, 5 and, after OK, one with 2 and 4. Cancel at the prompt leaves
// the odd pages as the single job. A document of one page has no even pages, so it prints at once
// and nobody is asked.
TEST_F(PrintOffice, ManualDuplexPrintsOddPagesAsksThenEvenPages) {
  const QString five = Pages(
      QStringLiteral("five.rtf"),
      {QStringLiteral("p1"), QStringLiteral("p2"), QStringLiteral("p3"), QStringLiteral("p4"), QStringLiteral("p5")});
  const QString one = Pages(QStringLiteral("one.rtf"), {QStringLiteral("single")});
  struct Case {
    QStringList entries;
    MsgResult answer;
    int prompts;
    std::vector<QStringList> words;
  } cases[] = {
      {{five}, MsgResult::OK, 1, {{"p1", "p3", "p5"}, {"p2", "p4"}}},
      {{five}, MsgResult::Cancel, 1, {{"p1", "p3", "p5"}}},
      {{one}, MsgResult::OK, 0, {{"single"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entries.join(',').toStdString() + (c.answer == MsgResult::OK ? " OK" : " Cancel"));
    cups_->ClearJobs();
    testsupport::ViewDouble view;
    // The same answer serves every question of the run, the duplex prompt included.
    view.defaultAnswer = c.answer;
    PrintOptions o;
    o.manualDuplex = true;
    RunPrint(o, c.entries, view);
    // The completion message is also among the texts; the filter keeps those that contain the
    // prompt, so the count is the number of times the user was asked.
    const QStringList prompts = view.MessageTexts().filter(DuplexPromptText());
    ASSERT_EQ(prompts.size(), c.prompts);
    if (c.prompts) {
      // The path of the document stands on a line above the prompt, so the user knows which stack
      // to turn.
      EXPECT_EQ(prompts[0], c.entries[0] + QStringLiteral("\r\n") + DuplexPromptText());
    }
    const auto jobs = cups_->WaitForJobs(int(c.words.size()), 20000);
    ASSERT_EQ(jobs.size(), c.words.size());
    for (size_t j = 0; j < jobs.size(); ++j) EXPECT_EQ(PdfWords(jobs[j].pdf), c.words[j]) << "job " << j;
  }
}

TEST_F(PrintOffice, ProtectedDocumentIsLoggedWhileTheOthersPrint) {
  const QString plain = Pages(QStringLiteral("plain.rtf"), {QStringLiteral("plain")});
  const QString locked = tmp_.File(QStringLiteral("locked.docx"));
  {
    // The protected file is made by a separate office that quits before the run starts. Its source
    // is opened read-only, because the same file is printed afterwards.
    auto office = testing_office::NewOffice();
    automation::OpenArgs args;
    args.fileName = plain;
    args.readOnly = true;
    auto doc = office->Documents().Open(args);
    doc->SetPassword(QStringLiteral("secret"));
    doc->SaveAs(locked, automation::wdFormatDocumentDefault);
    doc->Close(false);
    office->Quit();
  }
  testsupport::ViewDouble view;
  view.defaultAnswer = MsgResult::Cancel;
  // The protected document comes first, so the job of the plain one shows that the run went on
  // after the failure.
  const auto r = RunPrint(PrintOptions{}, {locked, plain}, view);
  EXPECT_TRUE(r.loggedFailure);
  const QStringList log = LogLines();
  ASSERT_EQ(log.size(), 1);
  EXPECT_TRUE(log[0].contains(QStringLiteral("\t批量打印\t处理") + locked + QStringLiteral("处错：")));
  const auto jobs = cups_->WaitForJobs(1, 20000);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(PdfWords(jobs[0].pdf), QStringList{QStringLiteral("plain")});
}

TEST_F(PrintOffice, RefusedJobIsLoggedNotReportedAsSent) {
  const QString doc = Pages(QStringLiteral("refused.rtf"), {QStringLiteral("refused")});
  ASSERT_TRUE(cups_->SetAccepting(false)) << cups_->Error().toStdString();
  testsupport::ViewDouble view;
  view.defaultAnswer = MsgResult::Cancel;
  const auto r = RunPrint(PrintOptions{}, {doc}, view);
  // The server is shared by the suite, so the queue must accept jobs again before any check can
  // end the test early.
  ASSERT_TRUE(cups_->SetAccepting(true)) << cups_->Error().toStdString();
  EXPECT_TRUE(r.loggedFailure);
  EXPECT_EQ(r.failedEntries, 1);
  EXPECT_EQ(LogLines().size(), 1);
  // Nothing is expected, so this waits the full 1.5 seconds. The queue already accepts jobs again,
  // and a job sent late would still be seen.
  EXPECT_TRUE(cups_->WaitForJobs(1, 1500).empty());
}

}  // namespace
}  // namespace output
