// The print run over the Word double: the checks and the copy count, the
// shape of the run (busy order, read-only opens, the pause, the end steps),
// manual duplex passes and failures logged while the run goes on.
#include "operations/output/print_run.h"

#include "automation/environment.h"
#include "tests/support/fake_word.h"
#include "tests/support/files.h"
#include "tests/support/print.h"
#include "tests/support/view_double.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace output {
namespace {

using automation::MsgResult;
using testsupport::FakeWord;
using testsupport::ReadBytes;

// Fixture for RunPrint without a page. The view double, the printer hook, the pause hook and the
// Word events all report to this object, and view_ gathers them into one trace, so the order of
// steps across the different parts can be compared as a single list.
class PrintRun : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = automation::Env();
    automation::Env().IsWPS = false;
    automation::Env().IsRecordError = true;
    automation::Env().LogFile = tmp_.filePath(QStringLiteral("Pelmaron.log"));
    installed_ = word_.Install();
    SetPrinterNamesHook([this] { return printers_; });
    // No time passes here. The requested length is stored, and the mark shows where in the run the
    // pause falls.
    SetPrintPauseHook([this](int ms) {
      pauses_ << ms;
      view_.Mark(QStringLiteral("pause"));
    });
    word_.OnEvent([this](const QString& e) {
      // The call name is the second field of the event text between colons. Only the start of
      // Word, its end and the print jobs go into the trace; other events would make the expected
      // list long without saying more about the order.
      const QString call = e.section(QLatin1Char(':'), 1, 1);
      if (call == QLatin1String("Create") || call == QLatin1String("Quit") || call == QLatin1String("PrintOut"))
        view_.Mark(call);
    });
  }
  void TearDown() override {
    // These hooks capture this fixture, so they are cleared before it is destroyed.
    SetPrinterNamesHook({});
    SetPrintPauseHook({});
    installed_.reset();
    automation::Env() = saved_;
  }
  // The page count is given as the document property of that name, since the manual duplex passes
  // depend on it.
  void AddPages(const QString& path, int pages) {
    testsupport::FakeDocData d;
    d.text = QStringLiteral("text");
    d.properties[automation::wdPropertyPages] = pages;
    word_.AddDocument(path, d);
  }
  QStringList Jobs(const QString& path) { return word_.Document(path).printJobs; }
  // The log is decoded in the local 8-bit encoding and split at CR LF. Empty pieces are dropped,
  // so the line end after the last entry is not counted as a line.
  QStringList LogLines() const {
    QStringList lines = QString::fromLocal8Bit(ReadBytes(automation::Env().LogFile)).split(QStringLiteral("\r\n"));
    lines.removeAll(QString());
    return lines;
  }
  automation::RunResult Print(const QString& copies, const QStringList& entries, bool duplex = false) {
    PrintOptions o;
    o.copies = copies;
    o.manualDuplex = duplex;
    return RunPrint(o, entries, view_);
  }

  QTemporaryDir tmp_;
  automation::Environment saved_;
  FakeWord word_;
  std::unique_ptr<FakeWord::Installed> installed_;
  testsupport::ViewDouble view_;
  // One printer is present by default so that runs get past the printer check; a test that needs
  // none clears the list.
  QStringList printers_{QStringLiteral("queue")};
  QList<int> pauses_;
};

TEST_F(PrintRun, CopyCountIsReadLikeCInt) {
  // Halves go to the even neighbour: 1.5 and 2.5 both give 2, and .5 gives 0, while 0.6 gives 1. A
  // count of zero or less is still a number, so nothing is printed and the message about a wrong
  // count does not come. Text that is no plain number, with 1e1 and 1,5 among it, brings that
  // message and the focus.
  struct Case {
    const char* text;
    int copies;    // 0: nothing printed
    bool message;  // "请输入正确的打印份数！" with the focus in TxtCopy
  } cases[] = {
      {"1", 1, false}, {" 2", 2, false}, {"2 ", 2, false}, {"1.5", 2, false}, {"2.5", 2, false},
      {"0", 0, false}, {"-1", 0, false}, {".5", 0, false}, {"0.6", 1, false}, {"a", 0, true},
      {"", 0, true},   {"-", 0, true},   {".", 0, true},   {"1e1", 0, true},  {"1,5", 0, true},
  };
  const QString doc = QStringLiteral("/d/a.doc");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    view_.Clear();
    view_.focused.clear();
    // The document is added anew for each row, because the check below expects exactly one job and
    // must not see those of earlier rows.
    word_.AddDocument(doc, QStringLiteral("a"));
    // The counter runs on over all rows, so a refused count is compared with its value just before
    // the call.
    const int before = word_.CreationAttempts();
    const auto r = Print(QString::fromUtf8(c.text), {doc});
    EXPECT_EQ(r.ran, c.copies > 0);
    if (c.copies > 0) {
      EXPECT_EQ(Jobs(doc), QStringList{QStringLiteral("copies=%1 collate=1 pages=").arg(c.copies)});
    } else {
      EXPECT_EQ(word_.CreationAttempts(), before) << "an office was started";
      // One call leaves room for a message but not for a pair of busy on and busy off, so the run
      // itself never began.
      EXPECT_TRUE(view_.calls.size() <= 1u);
    }
    EXPECT_EQ(view_.MessageTexts().contains(QStringLiteral("请输入正确的打印份数！")), c.message);
    EXPECT_EQ(view_.focused, c.message ? QStringList{QStringLiteral("TxtCopy")} : QStringList{});
  }
}

TEST_F(PrintRun, EmptyListThenMissingPrinterStartNoOffice) {
  printers_.clear();
  // Both faults are present here, no printer and no entries, and the message about the list wins.
  // The second call has an entry and so reaches the printer check.
  Print(QStringLiteral("1"), {});
  Print(QStringLiteral("1"), {QStringLiteral("/d/a.doc")});
  EXPECT_EQ(view_.MessageTexts(),
            (QStringList{QStringLiteral("没有需要打印的文档！"), QStringLiteral("没有检测到系统打印机！")}));
  EXPECT_EQ(word_.CreationAttempts(), 0);
}

TEST_F(PrintRun, OpensReadOnlyPrintsClosesUnsavedThenPausesAndEnds) {
  const QString a = QStringLiteral("/d/a.doc"), b = QStringLiteral("/d/b.doc");
  word_.AddDocument(a, QStringLiteral("a"));
  word_.AddDocument(b, QStringLiteral("b"));
  word_.FailOpen(QStringLiteral("/d/bad.doc"), automation::kErrCannotOpen, QStringLiteral("damaged"));
  view_.Answer(MsgResult::OK);
  view_.Answer(MsgResult::Cancel);  // the log offer
  const auto r = Print(QStringLiteral("2"), {a, QStringLiteral(" "), QStringLiteral("/d/bad.doc"), b});
  EXPECT_TRUE(r.loggedFailure);
  // Numbers in the progress text are places in the list. The blank second entry is skipped without
  // a line but keeps its number, so the trace shows 1, 3 and 4. The pause stands between the last
  // job and Quit, and the messages wait until the busy state is off and the button is back.
  EXPECT_EQ(view_.Trace(), (QStringList{"busy:1", "button:0", "mark:Create", "progress:发送第1个打印作业：/d/a.doc",
                                        "mark:PrintOut", "progress:发送第3个打印作业：/d/bad.doc",
                                        "progress:发送第4个打印作业：/d/b.doc", "mark:PrintOut", "mark:pause",
                                        "mark:Quit", "progress:", "busy:0", "button:1", "message:打印作业发送完毕！",
                                        "message:日志文件记录了处理过程中发生的异常，\r\n是否查看日志文件？"}));
  EXPECT_EQ(pauses_, QList<int>{8000});

  const auto& rec = word_.Instances().at(0);
  QStringList calls = rec.calls;
  // Calls that only fetch the Options object are dropped, so the settings made before the first
  // document can be compared in a row.
  calls.removeAll(QStringLiteral("Options"));
  EXPECT_EQ(calls.mid(0, 4), (QStringList{"Visible=0", "CheckGrammarAsYouType=0", "SuggestSpellingCorrections=0",
                                          "CheckGrammarWithSpelling=0"}));
  ASSERT_EQ(rec.opens.size(), 3u);
  for (const auto& open : rec.opens) {
    EXPECT_TRUE(open.readOnly);
    EXPECT_EQ(open.passwordDocument, std::optional<QString>(QString()));
  }
  EXPECT_EQ(rec.saves, 0);
  // Three files were tried but only two opened, and the one that failed leaves nothing to close.
  EXPECT_EQ(rec.closes, 2);
  EXPECT_EQ(Jobs(a), QStringList{QStringLiteral("copies=2 collate=1 pages=")});
  const QStringList log = LogLines();
  ASSERT_EQ(log.size(), 1);
  EXPECT_TRUE(log[0].endsWith(QStringLiteral("\t批量打印\t处理/d/bad.doc处错：\tdamaged")));
}

// A list of blanks is not an empty list, so it passes the first check and runs to the end. No
// entry gets a progress line; the one recorded is the clearing at the end.
TEST_F(PrintRun, OnlyBlankEntriesStillPauseAndEnd) {
  Print(QStringLiteral("1"), {QString(), QStringLiteral("  ")});
  EXPECT_EQ(pauses_, QList<int>{8000});
  EXPECT_EQ(view_.Progress(), QStringList{QString()});
  EXPECT_EQ(view_.MessageTexts(), QStringList{QStringLiteral("打印作业发送完毕！")});
}

// Odd pages are printed first, then a prompt asks for the paper to be turned, and OK sends the
// even pages; Cancel leaves them out. A one-page document needs no second side, so its copies go
// in one plain job. Two copies of 3 pages are split per copy: together they would make four front
// sides, 1,3,1,3, against only two backs.
TEST_F(PrintRun, ManualDuplexPassesAndPrompts) {
  struct Case {
    int pages;
    const char* copies;
    MsgResult answer;
    QStringList jobs;
    int prompts;
  } cases[] = {
      {5, "1", MsgResult::OK, {"copies=1 collate=1 pages=1,3,5", "copies=1 collate=1 pages=2,4"}, 1},
      {5, "1", MsgResult::Cancel, {"copies=1 collate=1 pages=1,3,5"}, 1},
      {1, "3", MsgResult::OK, {"copies=3 collate=1 pages="}, 0},
      {4, "2", MsgResult::OK, {"copies=2 collate=1 pages=1,3", "copies=2 collate=1 pages=2,4"}, 1},
      // An odd page count with copies: each copy has its own passes.
      {3,
       "2",
       MsgResult::OK,
       {"copies=1 collate=1 pages=1,3", "copies=1 collate=1 pages=2", "copies=1 collate=1 pages=1,3",
        "copies=1 collate=1 pages=2"},
       2},
  };
  int n = 0;
  for (const Case& c : cases) {
    const QString doc = QStringLiteral("/d/duplex%1.doc").arg(++n);
    SCOPED_TRACE(doc.toStdString());
    AddPages(doc, c.pages);
    view_.Clear();
    // This answer goes to each message of the run, the closing one included.
    view_.defaultAnswer = c.answer;
    Print(QString::fromLatin1(c.copies), {doc}, true);
    EXPECT_EQ(Jobs(doc), c.jobs);
    const auto messages = view_.Messages();
    int prompts = 0;
    for (const auto& m : messages) {
      // Only the prompts to turn the paper are counted; the closing message also arrives here and
      // is passed over.
      if (!m.text.endsWith(DuplexPromptText())) continue;
      ++prompts;
      EXPECT_EQ(m.text, doc + QStringLiteral("\r\n") + DuplexPromptText());
      EXPECT_EQ(m.icon, automation::MsgIcon::Information);
      EXPECT_EQ(m.buttons, automation::MsgButtons::OKCancel);
    }
    EXPECT_EQ(prompts, c.prompts);
  }
}

TEST_F(PrintRun, FailedJobIsLoggedAndAsksNothingMore) {
  const QString bad = QStringLiteral("/d/refused.doc"), good = QStringLiteral("/d/good.doc");
  // Three pages would call for a second pass, so a missing prompt shows that the refused first
  // pass ended the work on this document.
  AddPages(bad, 3);
  AddPages(good, 1);
  word_.Document(bad).printFailure = QStringLiteral("The print job could not be sent to the printer.");
  const auto r = Print(QStringLiteral("1"), {bad, good}, true);
  EXPECT_EQ(r.failedEntries, 1);
  EXPECT_TRUE(Jobs(bad).isEmpty());
  EXPECT_EQ(Jobs(good), QStringList{QStringLiteral("copies=1 collate=1 pages=")});
  for (const QString& m : view_.MessageTexts()) EXPECT_FALSE(m.endsWith(DuplexPromptText()));
  ASSERT_EQ(LogLines().size(), 1);
  EXPECT_TRUE(LogLines()[0].endsWith(QStringLiteral("The print job could not be sent to the printer.")));
  // The refused document is closed as well, not just the one that printed.
  EXPECT_EQ(word_.Instances().at(0).closes, 2);
}

TEST(PrintPages, OddAndEvenLists) {
  EXPECT_EQ(OddPages(5), QStringLiteral("1,3,5"));
  EXPECT_EQ(EvenPages(5), QStringLiteral("2,4"));
  EXPECT_EQ(OddPages(2), QStringLiteral("1"));
  EXPECT_EQ(EvenPages(2), QStringLiteral("2"));
}

}  // namespace
}  // namespace output
