/*
 * Runs the document statistics over a fake Word and compares the report, byte for byte, with what
 * the user should see. The fixture stocks the fake with two documents and one path that fails to
 * open, then installs it. RunStatistics writes into a ReportView, which gathers the text and logs
 * busy and button changes. Tests then check that view against the calls the fake recorded. The WPS
 * flag is shared by the whole process, so the fixture saves it, clears it before each test and
 * puts it back after.
 */
#include "stats/stat_run.h"

#include "automation/environment.h"
#include "tests/support/fake_word.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using automation::Env;
using automation::WordOption;
using stats::RunStatistics;
using stats::StatOptions;

// Records the report and what the window would see.
class ReportView : public stats::StatView {
 public:
  void Append(const QString& piece) override { report += piece; }
  // Keeps a copy of the whole report so far, so text appended after the last repaint shows up in
  // report but not here.
  void Repaint() override { shown.push_back(report); }
  void SetBusy(bool busy) override {
    busy_states.push_back(busy);
    trace.push_back(busy ? "busy:1" : "busy:0");
  }
  void SetButtonEnabled(bool enabled) override { trace.push_back(enabled ? "统计:1" : "统计:0"); }
  void SetSaveEnabled(bool enabled) override { trace.push_back(enabled ? "保存:1" : "保存:0"); }
  void SetExitEnabled(bool enabled) override { trace.push_back(enabled ? "退出:1" : "退出:0"); }
  automation::MsgResult Message(const QString& text, automation::MsgIcon icon, automation::MsgButtons buttons,
                                automation::MsgResult) override {
    messages.push_back(text);
    icons.push_back(icon);
    // Reached for each box, so a box with other buttons fails whichever test raised it.
    EXPECT_EQ(buttons, automation::MsgButtons::OK);
    return automation::MsgResult::OK;
  }

  QString report;
  QStringList shown;  // the report at each repaint
  std::vector<bool> busy_states;
  QStringList trace;  // pointer and buttons in order
  QStringList messages;
  std::vector<automation::MsgIcon> icons;
};

const QString kA = QStringLiteral("/d/甲 a.doc");
const QString kB = QStringLiteral("/d/b.docx");
const QString kMissing = QStringLiteral("/d/missing.doc");
// Entry lines already end in a line break and this starts with another, so a blank line stands
// between the last entry and the dashes.
const QString kSep = QStringLiteral("\r\n-----------------------\r\n");

class StatRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::FakeDocData a;
    // This document should give 9 English words: Hello and world, then abc and x from the cells,
    // then 5 from the header, whose letters are counted one by one. The two Chinese characters
    // give 汉字数 2.
    a.text = QStringLiteral("Hello world 中文\r");
    a.tables = {{QStringLiteral("abc\r\x07"), QStringLiteral("x\r\x07")}};
    a.headers[0] = QStringLiteral("Notes");
    // The keys surface in the report as 页数 (14), 字数 (15), 行数 (23) and 段落数 (24). These values are
    // canned, so 字数 need not agree with the text above.
    a.properties = {{14, 3}, {15, 10}, {23, 7}, {24, 2}};
    word_.AddDocument(kA, a);

    testsupport::FakeDocData b;
    b.text = QStringLiteral("plain text only\r");
    b.properties = {{14, 1}, {15, 3}, {23, 1}, {24, 1}};
    word_.AddDocument(kB, b);
    word_.FailOpen(kMissing, automation::kErrFileNotFound, QStringLiteral("not found"));
    installed_ = word_.Install();
    // Saved before it is overwritten, since TearDown writes this value back.
    wps_ = Env().IsWPS;
    Env().IsWPS = false;
  }
  void TearDown() override { Env().IsWPS = wps_; }

  static StatOptions Ticked(std::initializer_list<int> indices, bool sum) {
    StatOptions o;
    // A default StatOptions has item 0 ticked, as the "defaults" case shows, so everything is
    // cleared before the wanted indices are set.
    o.data.fill(false);
    for (int i : indices) o.data[i] = true;
    o.sum = sum;
    return o;
  }

  testsupport::FakeWord word_;
  // Declared after word_, so it is destroyed first, while the fake it came from still exists.
  std::unique_ptr<testsupport::FakeWord::Installed> installed_;
  bool wps_ = false;
};

// Covers the two endings of a report: without totals it closes with 统计完成 and a line break, with
// totals it closes with the 合计 line and no line break. Items that are zero or unreadable differ
// too: 汉字数 is dropped from an entry line when it is 0 but kept in the totals, while 英语单词数 is
// printed even as 0. A file that cannot be opened still gets its path line, and adds nothing to
// the sums: 3 + 1 pages give 4 with the missing file between them.
TEST_F(StatRunTest, ReportTextByteForByte) {
  struct Case {
    const char* name;
    StatOptions options;
    QStringList entries;
    QString expected;
  };
  const Case cases[] = {
      {"defaults", StatOptions{}, {kA, kB}, kA + "： 页数：3\r\n" + kB + "： 页数：1\r\n" + kSep + "统计完成\r\n"},
      {"pages with totals",
       Ticked({0}, true),
       {kA, kB},
       kA + "： 页数：3\r\n" + kB + "： 页数：1\r\n" + kSep + "合计： 页数：4"},
      {"all six with totals",
       Ticked({0, 1, 2, 3, 4, 5}, true),
       {kA, kB},
       kA + "： 页数：3 字数：10 行数：7 段落数：2 汉字数：2 英语单词数：9\r\n" + kB +
           "： 页数：1 字数：3 行数：1 段落数：1 英语单词数：3\r\n" + kSep +
           "合计： 页数：4 字数：13 行数：8 段落数：3 汉字数：2 英语单词数：12"},
      {"no Chinese gives no Chinese item", Ticked({4}, false), {kB}, kB + "：\r\n" + kSep + "统计完成\r\n"},
      {"Chinese total stays 0 without Chinese", Ticked({4}, true), {kB}, kB + "：\r\n" + kSep + "合计： 汉字数：0"},
      {"missing file in the middle",
       Ticked({0, 4, 5}, true),
       {kA, kMissing, kB},
       kA + "： 页数：3 汉字数：2 英语单词数：9\r\n" + kMissing + "： 英语单词数：0\r\n" + kB +
           "： 页数：1 英语单词数：3\r\n" + kSep + "合计： 页数：4 汉字数：2 英语单词数：12"},
      {"missing file, pages only", StatOptions{}, {kMissing}, kMissing + "：\r\n" + kSep + "统计完成\r\n"},
      {"items keep index order",
       Ticked({5, 1}, false),
       {kB},
       kB + "： 字数：3 英语单词数：3\r\n" + kSep + "统计完成\r\n"},
  };
  for (const auto& c : cases) {
    // A new view for each case, because report only ever grows.
    ReportView view;
    RunStatistics(c.options, c.entries, view);
    EXPECT_EQ(view.report, c.expected) << c.name;
  }
}

TEST_F(StatRunTest, ReportGrowsLineByLineAndTheButtonsComeBack) {
  ReportView view;
  RunStatistics(StatOptions{}, {kA, kB}, view);
  // One repaint per entry, made once that entry's line is complete. The separator and the closing
  // text are appended without a repaint, so neither is in the last snapshot.
  ASSERT_EQ(view.shown.size(), 2u);
  EXPECT_EQ(view.shown[0], kA + "： 页数：3\r\n");
  EXPECT_EQ(view.shown[1], kA + "： 页数：3\r\n" + kB + "： 页数：1\r\n");
  EXPECT_EQ(view.busy_states, (std::vector<bool>{true, false}));
}

TEST_F(StatRunTest, OneInstanceWithItsOptionSetNothingSaved) {
  ReportView view;
  RunStatistics(Ticked({0, 1, 2, 3, 4, 5}, true), {kA, kMissing, kB}, view);
  // Fatal on failure, because the next line takes the first instance by index.
  ASSERT_EQ(word_.InstancesCreated(), 1);
  const auto& inst = word_.Instances()[0];
  // Compared as a sequence, so changing the order in which the options are set fails the test as
  // well as leaving one out.
  const std::vector<std::pair<WordOption, bool>> expected{
      {WordOption::CheckGrammarAsYouType, false},  {WordOption::CheckGrammarWithSpelling, false},
      {WordOption::SaveNormalPrompt, false},       {WordOption::SuggestSpellingCorrections, false},
      {WordOption::CheckSpellingAsYouType, false},
  };
  EXPECT_EQ(inst.optionsSet, expected);
  EXPECT_EQ(inst.displayAlerts, automation::wdAlertsNone);
  EXPECT_EQ(inst.screenUpdating, false);
  EXPECT_EQ(inst.automationSecurity, automation::msoAutomationSecurityForceDisable);
  // Visible must not be assigned at all; setting it to false would also fail here.
  EXPECT_FALSE(inst.visible.has_value());
  EXPECT_EQ(inst.quits, 1);
  EXPECT_EQ(inst.saves, 0);
  EXPECT_TRUE(word_.Saved().isEmpty());
  // The missing file counts as an open too: the fake records the attempt even though it fails.
  ASSERT_EQ(inst.opens.size(), 3u);
  for (const auto& open : inst.opens) EXPECT_FALSE(open.passwordDocument.has_value());
  EXPECT_EQ(inst.opens[0].fileName, kA);
  // Repaginate comes before any property is read, the close after all of them.
  const QStringList calls = inst.calls;
  // indexOf gives -1 for a call that was not made. Since the comparisons below are strict, a
  // missing Repaginate or Close fails them rather than slipping through.
  const auto open = calls.indexOf("Open:" + kA);
  const auto repaginate = calls.indexOf("Repaginate", open);
  const auto close = calls.indexOf("Close:" + kA, open);
  EXPECT_LT(open, repaginate);
  EXPECT_LT(repaginate, close);
  EXPECT_EQ(calls.last(), "Quit");
}

// With the WPS flag set, each entry gets an instance of its own and only the third is told to
// quit. The path kA is listed twice on purpose of the count: a repeated entry is opened and
// reported again, not merged, so three entries need three instances.
TEST_F(StatRunTest, WpsModeStartsOneInstancePerEntryAndQuitsTheLast) {
  Env().IsWPS = true;
  ReportView view;
  RunStatistics(StatOptions{}, {kA, kB, kA}, view);
  ASSERT_EQ(word_.InstancesCreated(), 3);
  EXPECT_EQ(word_.TotalQuits(), 1);
  EXPECT_EQ(word_.Instances()[2].quits, 1);
  for (const auto& inst : word_.Instances()) EXPECT_EQ(inst.opens.size(), 1u);
  EXPECT_EQ(view.report, kA + "： 页数：3\r\n" + kB + "： 页数：1\r\n" + kA + "： 页数：3\r\n" + kSep + "统计完成\r\n");
}

// When no instance can be created the run still goes through all entries. Page counts have no
// source and are left out of the lines, word counts come out as 0, and both totals print 0. The
// busy state must be lifted here as well.
TEST_F(StatRunTest, NoWordGivesPathLinesAndTheClosingText) {
  word_.FailCreation();
  ReportView view;
  RunStatistics(Ticked({0, 5}, true), {kA, kB}, view);
  EXPECT_EQ(view.report,
            kA + "： 英语单词数：0\r\n" + kB + "： 英语单词数：0\r\n" + kSep + "合计： 页数：0 英语单词数：0");
  EXPECT_EQ(view.busy_states, (std::vector<bool>{true, false}));
}

TEST_F(StatRunTest, AFailedOptionDoesNotStopTheStart) {
  word_.FailCall("SetOption");
  ReportView view;
  RunStatistics(StatOptions{}, {kB}, view);
  EXPECT_EQ(view.report, kB + "： 页数：1\r\n" + kSep + "统计完成\r\n");
}

// Shows two separate limits. The empty value under key 14 leaves 页数 out of the first line, so its
// total is just the 2 from the second file. A value or sum beyond the 32-bit maximum of 2147483647
// does not change a total: 2147483000 + 1000 = 2147484000 is too large, so 字数 stays at 2147483000,
// and 5000000000 lines are printed for their file but skipped in the sum, leaving 4.
TEST_F(StatRunTest, UnreadableValueIsLeftOutAndAnOverflowKeepsTheTotal) {
  const QString c = QStringLiteral("/d/c.doc");
  const QString d = QStringLiteral("/d/d.doc");
  testsupport::FakeDocData big;
  big.text = QStringLiteral("x\r");
  big.properties = {{14, QVariant()}, {15, 2147483000}, {23, qlonglong(5000000000)}, {24, 1}};
  word_.AddDocument(c, big);
  testsupport::FakeDocData more;
  more.text = QStringLiteral("y\r");
  more.properties = {{14, 2}, {15, 1000}, {23, 4}, {24, 1}};
  word_.AddDocument(d, more);

  ReportView view;
  RunStatistics(Ticked({0, 1, 2, 3}, true), {c, d}, view);
  EXPECT_EQ(view.report, c + "： 字数：2147483000 行数：5000000000 段落数：1\r\n" + d +
                             "： 页数：2 字数：1000 行数：4 段落数：1\r\n" + kSep +
                             "合计： 页数：2 字数：2147483000 行数：4 段落数：2");
}

// The crashing file keeps a bare path line, and the next entry is served by a second instance,
// which is the one that gets the quit.
TEST_F(StatRunTest, ACrashedOfficeIsReplacedForTheNextEntry) {
  const QString bad = QStringLiteral("/d/crash.docx");
  word_.CrashOnOpen(bad);
  ReportView view;
  RunStatistics(StatOptions{}, {bad, kB}, view);
  EXPECT_EQ(view.report, bad + "：\r\n" + kB + "： 页数：1\r\n" + kSep + "统计完成\r\n");
  EXPECT_EQ(word_.InstancesCreated(), 2);
  EXPECT_EQ(word_.Instances()[1].quits, 1);
}

TEST_F(StatRunTest, EmptyListShowsItsTextAndStartsNothing) {
  ReportView view;
  RunStatistics(StatOptions{}, {}, view);
  EXPECT_EQ(view.messages, QStringList{QStringLiteral("没有需要生成统计报告的文档！")});
  EXPECT_EQ(view.icons, std::vector<automation::MsgIcon>{automation::MsgIcon::Information});
  // An empty trace means the empty list is caught before the busy state or any button is touched.
  EXPECT_TRUE(view.trace.isEmpty());
  EXPECT_TRUE(view.report.isEmpty());
  EXPECT_EQ(word_.CreationAttempts(), 0);
}

TEST_F(StatRunTest, BusyStateAndEndInTheirOrderWithoutAnyBox) {
  const QString bad = QStringLiteral("/d/crash.docx");
  word_.CrashOnOpen(bad);
  ReportView view;
  // Writes the fake's events into the view's own trace, so that one list shows how instance starts
  // and quits fall between the button changes. Other events are ignored to keep the list short.
  word_.OnEvent([&](const QString& e) {
    if (e.endsWith(QStringLiteral(":Create")) || e.endsWith(QStringLiteral(":Quit"))) view.trace.push_back(e);
  });
  RunStatistics(Ticked({0}, true), {kMissing, bad, kB}, view);
  // The separator is in the report before the quit, the closing text after it.
  const QStringList expected = {"busy:1", "统计:0", "退出:0", "保存:0", "1:Create", "2:Create",
                                "2:Quit", "busy:0", "统计:1", "保存:1", "退出:1"};
  EXPECT_EQ(view.trace, expected);
  EXPECT_TRUE(view.messages.isEmpty()) << "no completion box and no log offer";
  EXPECT_EQ(view.report, kMissing + "：\r\n" + bad + "：\r\n" + kB + "： 页数：1\r\n" + kSep + "合计： 页数：1");
}

TEST_F(StatRunTest, SeparatorBeforeTheQuitClosingTextAfterIt) {
  ReportView view;
  QString atQuit;
  word_.OnEvent([&](const QString& e) {
    // Copies the report at the moment of the quit; looking at it after the run could not tell
    // which text came first.
    if (e.endsWith(QStringLiteral(":Quit"))) atQuit = view.report;
  });
  RunStatistics(StatOptions{}, {kB}, view);
  EXPECT_EQ(atQuit, kB + "： 页数：1\r\n" + kSep);
  EXPECT_EQ(view.report, atQuit + "统计完成\r\n");
}

}  // namespace
