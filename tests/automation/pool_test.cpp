// Runs on several offices at once, over the fake Word: what the user sees and
// what is logged stays as with one office.
#include "tests/automation/skeleton_support.h"

#include <QRegularExpression>
#include <QSet>

#include <mutex>
#include <thread>

namespace skeleton_test {
namespace {

// Runs entries through up to four simulated offices and checks that progress, log lines and
// messages still come in list order. Steps pause by entry index, so that offices overlap and
// finish out of order. The fake Word records each call with the id of its instance, from which the
// tests work out which office opened what and what happened to it. Sharing takes both an office
// count above one and the pooled flag of the spec; with either missing, the calls are expected to
// be those of a sequential run.
class PoolTest : public SkeletonTest {
 protected:
  void SetUp() override {
    SkeletonTest::SetUp();
    Env().Offices = 4;
  }
  // n documents /p/d01.doc ... in the fake.
  QStringList Documents(int n) {
    QStringList out;
    for (int i = 1; i <= n; ++i) {
      const QString path = QStringLiteral("/p/d%1.doc").arg(i, 2, 10, QLatin1Char('0'));
      // Registers the document in the fixture's own fake only; a test that installs a second fake
      // has to add the documents there itself.
      word_.AddDocument(path, QStringLiteral("text ") + path);
      out << path;
    }
    return out;
  }
  // Open, save, close, after a pause of ms(index): pauses outside the fake's
  // calls let the offices overlap and finish out of list order.
  static DocumentStep Slow(std::function<int(int)> ms) {
    // ms is captured by value because the returned step outlives this call; a reference would
    // dangle.
    return [ms](RunContext& ctx) {
      std::this_thread::sleep_for(std::chrono::milliseconds(ms(ctx.Index())));
      OpenSaveClose()(ctx);
    };
  }
  static RunSpec Pooled() {
    RunSpec spec = Spec();
    spec.pooled = true;
    return spec;
  }
  // The instance id that opened each path.
  std::map<QString, QSet<QString>> Openers() const {
    std::map<QString, QSet<QString>> out;
    for (const QString& e : word_.Events()) {
      const QStringList f = e.split(u':');
      // An event reads id:Open:path. The path may hold colons of its own, so the rest is joined
      // again: 2:Open:C:/a.doc splits into four fields and gives C:/a.doc. The set keeps distinct
      // ids, so two opens by the same office count as one.
      if (f.size() >= 3 && f[1] == QLatin1String("Open")) out[f.mid(2).join(u':')].insert(f[0]);
    }
    return out;
  }
};

TEST_F(PoolTest, EveryEntryGoesToExactlyOneOfSeveralOfficesAndAllAreQuit) {
  const QStringList entries = Documents(20);
  const RunResult r = RunOperation(Pooled(), entries, view_, Slow([](int) { return 5; }));
  EXPECT_TRUE(r.ran);
  EXPECT_EQ(r.failedEntries, 0);
  EXPECT_EQ(word_.InstancesCreated(), 4);
  const auto openers = Openers();
  ASSERT_EQ(openers.size(), size_t(entries.size()));
  for (const auto& [path, ids] : openers) EXPECT_EQ(ids.size(), 1) << path.toStdString();
  QSet<QString> used;
  for (const auto& [path, ids] : openers) used += ids;
  // Only more than one is required, since how the entries spread over the four offices depends on
  // timing.
  EXPECT_GT(used.size(), 1) << "the work is shared";
  EXPECT_EQ(word_.Saved().size(), entries.size());
  for (const testsupport::InstanceRecord& rec : word_.Instances()) {
    EXPECT_EQ(rec.quits, 1) << rec.id;
    EXPECT_TRUE(rec.released) << rec.id;
    // Each office is configured as the one office of today is.
    EXPECT_EQ(rec.automationSecurity, msoAutomationSecurityForceDisable) << rec.id;
  }
  // Progress names the entries in list order, then the panel is cleared;
  // the completion message comes once, after every entry.
  QStringList expected;
  for (int i = 0; i < entries.size(); ++i) expected << QStringLiteral("处理第%1个文档：%2").arg(i + 1).arg(entries[i]);
  expected << QString();
  EXPECT_EQ(view_.Progress(), expected);
  ASSERT_EQ(view_.Messages().size(), 1u);
  EXPECT_EQ(view_.Messages()[0].text, QStringLiteral("字符替换完成！"));
}

TEST_F(PoolTest, LogLinesKeepListOrderWithBadDocumentsSpreadThroughTheList) {
  const QStringList entries = Documents(12);
  for (int bad : {1, 4, 5, 10}) word_.FailOpen(entries[bad], kErrCannotOpen, QStringLiteral("bad %1").arg(bad));
  view_.Answer(MsgResult::Cancel);  // the completion
  view_.Answer(MsgResult::Cancel);  // the log offer
  // Early entries take longest: later ones finish first.
  const RunResult r = RunOperation(Pooled(), entries, view_, Slow([](int i) { return 40 - 3 * i; }));
  EXPECT_TRUE(r.loggedFailure);
  EXPECT_EQ(r.failedEntries, 4);
  const QStringList lines = LogLines();
  ASSERT_EQ(lines.size(), 4);
  int k = 0;
  for (int bad : {1, 4, 5, 10}) {
    const QStringList f = Fields(lines[k++]);
    EXPECT_EQ(f[1], QStringLiteral("处理") + entries[bad] + QStringLiteral("处错：")) << bad;
    EXPECT_EQ(f[2], QStringLiteral("bad %1").arg(bad));
  }
  EXPECT_EQ(view_.Messages().back().text, QStringLiteral("日志文件记录了处理过程中发生的异常，\r\n是否查看日志文件？"));
}

TEST_F(PoolTest, AnOfficeThatCrashesFailsOnlyItsEntryAndIsReplaced) {
  const QStringList entries = Documents(10);
  word_.CrashOnOpen(entries[3]);
  view_.defaultAnswer = MsgResult::Cancel;
  const RunResult r = RunOperation(Pooled(), entries, view_, OpenSaveClose());
  EXPECT_EQ(r.failedEntries, 1);
  const QStringList lines = LogLines();
  ASSERT_EQ(lines.size(), 1);
  EXPECT_TRUE(lines[0].contains(entries[3]));
  EXPECT_EQ(word_.Saved().size(), entries.size() - 1);
  // The crashed one is replaced when its worker takes another entry.
  EXPECT_GE(word_.InstancesCreated(), 4);
  // No fifth office is started if that worker gets no further entry, so 4 and 5 are both right.
  EXPECT_LE(word_.InstancesCreated(), 5);
  for (const testsupport::InstanceRecord& rec : word_.Instances())
    if (!rec.calls.isEmpty() && rec.calls.contains(QStringLiteral("Open:") + entries[3])) {
      EXPECT_EQ(rec.calls.last(), QStringLiteral("Open:") + entries[3]) << "nothing after the crash";
    }
  // The crashed office has to be released too, although it can no longer be quit.
  for (const testsupport::InstanceRecord& rec : word_.Instances()) EXPECT_TRUE(rec.released) << rec.id;
}

TEST_F(PoolTest, OneOfficeGivesTodaysCallsInTodaysOrder) {
  const QStringList entries = Documents(6);
  word_.FailOpen(entries[2], kErrCannotOpen, QStringLiteral("bad"));
  view_.defaultAnswer = MsgResult::Cancel;
  // Spec() is not pooled, so this run is sequential although the fixture sets four offices. It
  // gives the pattern for the second run.
  RunOperation(Spec(), entries, view_, OpenSaveClose());
  const QStringList sequential = word_.Events();
  const auto sequentialView = view_.calls.size();

  // A fresh fake starts with an empty event list and its own instances. The result of Install() is
  // kept in a local so that it lives through the second run.
  testsupport::FakeWord again;
  auto installed = again.Install();
  for (const QString& e : entries) again.AddDocument(e, QStringLiteral("text ") + e);
  again.FailOpen(entries[2], kErrCannotOpen, QStringLiteral("bad"));
  testsupport::ViewDouble view;
  view.defaultAnswer = MsgResult::Cancel;
  Env().Offices = 1;
  RunOperation(Pooled(), entries, view, OpenSaveClose());
  // Events carry the instance ids, so this compares not only the calls and their order but also
  // which office made them.
  EXPECT_EQ(again.Events(), sequential);
  EXPECT_EQ(view.calls.size(), sequentialView);
}

TEST_F(PoolTest, NoOfficeStartsThenEveryEntryIsLoggedWithTheStartError) {
  const QStringList entries = Documents(5);
  // Nothing can be opened, yet each entry has to get its own line, in list order, and the run has
  // to end instead of waiting for an office.
  word_.FailCreation(kErrCannotCreate, QStringLiteral("no office"));
  view_.defaultAnswer = MsgResult::Cancel;
  const RunResult r = RunOperation(Pooled(), entries, view_, OpenSaveClose());
  EXPECT_EQ(r.failedEntries, 5);
  const QStringList lines = LogLines();
  ASSERT_EQ(lines.size(), 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(lines[i].contains(entries[i])) << i;
    EXPECT_TRUE(lines[i].endsWith(QStringLiteral("no office"))) << i;
  }
}

TEST_F(PoolTest, QuestionsComeOnTheWindowThreadInListOrderBeforeTheEntryGoesOut) {
  const QStringList entries = Documents(8);
  const std::thread::id window = std::this_thread::get_id();
  QStringList asked;
  // Guards order, which is filled both by the events of the offices and by prepareEntry on the
  // window thread. The list asked needs no lock, as only prepareEntry writes it.
  std::mutex m;
  QStringList order;  // "ask:" and "open:" events as they happen
  word_.OnEvent([&](const QString& e) {
    const int at = int(e.indexOf(QStringLiteral(":Open:")));
    if (at < 0) return;
    std::lock_guard<std::mutex> l(m);
    // Skips the six characters of :Open: to reach the path: in 1:Open:/p/d01.doc the match is at 1
    // and the path starts at 7.
    order << QStringLiteral("open:") + e.mid(at + 6);
  });
  RunSpec spec = Pooled();
  spec.prepareEntry = [&](RunContext& ctx) {
    EXPECT_EQ(std::this_thread::get_id(), window);
    asked << ctx.Entry();
    {
      std::lock_guard<std::mutex> l(m);
      order << QStringLiteral("ask:") + ctx.Entry();
    }
    if (ctx.Index() == 2) return false;  // answered No: skipped, not logged
    // An error recorded here counts as a failure of the entry even though true is returned, and
    // the document is then not opened.
    if (ctx.Index() == 5) ctx.Trap().Record(kErrSaveFailed, QStringLiteral("refused"));
    return true;
  };
  view_.defaultAnswer = MsgResult::Cancel;
  const RunResult r = RunOperation(spec, entries, view_, Slow([](int) { return 2; }));
  EXPECT_EQ(asked, entries);
  for (const QString& e : entries) {
    // The skipped and the refused entry have no open event; indexOf would give -1 for them and
    // fail the comparison.
    if (order.contains(QStringLiteral("open:") + e)) {
      EXPECT_LT(order.indexOf(QStringLiteral("ask:") + e), order.indexOf(QStringLiteral("open:") + e));
    }
  }
  EXPECT_EQ(r.failedEntries, 1);
  const auto openers = Openers();
  EXPECT_EQ(openers.count(entries[2]), 0u);
  EXPECT_EQ(openers.count(entries[5]), 0u);
  // Of the 8 entries, the skipped and the refused one stay away from the offices, which leaves 6.
  EXPECT_EQ(openers.size(), size_t(entries.size() - 2));
  const QStringList lines = LogLines();
  ASSERT_EQ(lines.size(), 1);
  EXPECT_TRUE(lines[0].endsWith(QStringLiteral("refused")));
}

TEST_F(PoolTest, WaitingForEarlierEntriesLetsTheirWorkFinishFirst) {
  const QStringList entries = Documents(6);
  RunSpec spec = Pooled();
  // Stays -1 if the sixth entry is never prepared, which the final check then reports.
  int savedBefore = -1;
  spec.prepareEntry = [&](RunContext& ctx) {
    if (ctx.Index() == 5) {
      ctx.WaitForEarlierEntries();
      // Read right after the wait: all five earlier documents have to be saved by now, not merely
      // handed out.
      savedBefore = int(word_.Saved().size());
    }
    return true;
  };
  view_.defaultAnswer = MsgResult::Cancel;
  // The pause keeps earlier entries busy while the sixth is prepared, so a wait that returned at
  // once would find fewer than five saved.
  RunOperation(spec, entries, view_, Slow([](int) { return 15; }));
  EXPECT_EQ(savedBefore, 5);
}

}  // namespace
}  // namespace skeleton_test
