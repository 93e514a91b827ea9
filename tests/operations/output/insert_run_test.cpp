// The insert run over the Word double: the checks in order with the count
// rules, the document to insert checked once before anything is touched,
// the moves for each place, nothing written when the insertion fails, the
// self-entry left alone, read-only files made writable.
#include "operations/output/insert_run.h"

#include "automation/environment.h"
#include "tests/support/fake_word.h"
#include "tests/support/files.h"
#include "tests/support/print.h"
#include "tests/support/view_double.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace output {
namespace {

using automation::MsgIcon;
using testsupport::FakeWord;
using testsupport::ReadBytes;
using testsupport::ViewDouble;
using testsupport::WriteBytes;

// The expected values fix the conversion: blanks around a number and a sign are accepted, and
// halves go to the even neighbour, so 1.5 and 2.5 both give 2 while 3.5 gives 4. 40000 exceeds
// 32767 and yields nothing. -5 does convert, so refusing negative counts is left to the run.
TEST(InsertCount, ConvertsAsA16BitCInt) {
  const std::vector<std::pair<const char*, std::optional<int>>> cases = {
      {"a", std::nullopt},   {"", std::nullopt},  {"  ", std::nullopt}, {"1a", std::nullopt},
      {"-5", -5},            {"1.5", 2},          {"2.5", 2},           {"0.5", 0},
      {"3.5", 4},            {" 7 ", 7},          {"+3", 3},            {"0", 0},
      {".5", 0},             {"999", 999},        {"40000", std::nullopt}, {"1,5", std::nullopt},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(ParseCount(QString::fromUtf8(text)), expected) << text;
}

// Runs RunInsert against the Word double with small files in a temporary directory. Their contents
// are plain lines whatever the extension, so a result can be compared as text.
class InsertRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp_.isValid());
    // The environment is global, so it is saved before anything here changes it, including the
    // double's installation, and restored in TearDown.
    saved_ = automation::Env();
    automation::Env().IsWPS = false;
    automation::Env().IsRecordError = true;
    automation::Env().LogFile = Path(QStringLiteral("Pelmaron.log"));
    // The tests judge results by reading the files back, so the double has to work on the disk and
    // not only in memory.
    word_.SetDiskBacked(true);
    installed_ = word_.Install();
    ins_ = Src(QStringLiteral("ins.docx"), "INS");
    a_ = Src(QStringLiteral("a.docx"), "L1\nL2\nL3\nL4");
    b_ = Src(QStringLiteral("b.doc"), "B1\nB2");
  }
  void TearDown() override {
    // The double is uninstalled before the saved environment returns, undoing SetUp in reverse
    // order.
    installed_.reset();
    automation::Env() = saved_;
  }
  QString Path(const QString& name) const { return tmp_.filePath(name); }
  QString Src(const QString& name, const QByteArray& text) {
    WriteBytes(Path(name), text);
    return Path(name);
  }
  // The document to insert is always ins_; a test that needs another path changes the returned
  // copy. Counts left out stay empty, which matters only for the place that uses them.
  InsertOptions Options(InsertAt at, const QString& after = {}, const QString& before = {}) const {
    InsertOptions o;
    o.insertDoc = ins_;
    o.at = at;
    o.afterCount = after;
    o.beforeCount = before;
    return o;
  }
  // Empty pieces are removed, so the line end after the last entry does not count as a line and
  // size() gives the number of entries logged.
  QStringList LogLines() const {
    QStringList lines = QString::fromLocal8Bit(ReadBytes(automation::Env().LogFile)).split(QStringLiteral("\r\n"));
    lines.removeAll(QString());
    return lines;
  }

  automation::Environment saved_;
  QTemporaryDir tmp_;
  FakeWord word_;
  // Declared after word_, so even without TearDown it would be destroyed before the double it
  // refers to.
  std::unique_ptr<FakeWord::Installed> installed_;
  ViewDouble view_;
  QString ins_, a_, b_;
};

TEST_F(InsertRun, ChecksInOrder) {
  const QString countText = QStringLiteral("段数设置错误。正确输入范围 [ 1-999 ]");
  struct Case {
    const char* name;
    QStringList entries;
    InsertOptions options;
    QStringList trace;  // messages and selections
    // The boxes given the focus, by name. It is kept apart from trace because the view records the
    // two separately.
    QStringList focused;
  };
  InsertOptions blank = Options(InsertAt::Start);
  // Blanks alone must count as no document chosen, just like an empty box.
  blank.insertDoc = QStringLiteral("  ");
  // Each case fails a single check. "empty before" has a valid count in the other box, so the
  // message must concern the second one. "negative" converts to -5, and then the run ends with no
  // message, no selection and no focus.
  const std::vector<Case> cases = {
      {"empty list", {}, Options(InsertAt::Start), {QStringLiteral("message:没有需要处理的文档！")}, {}},
      {"blank document", {a_}, blank, {QStringLiteral("message:请选择要插入的文档！")}, {"txtInsDoc"}},
      {"letters after", {a_}, Options(InsertAt::AfterLines, QStringLiteral("ab")),
       {QStringLiteral("message:") + countText, QStringLiteral("select:txtInsPosition:0:2")}, {"txtInsPosition"}},
      {"empty before", {a_}, Options(InsertAt::BeforeLines, QStringLiteral("1"), QString()),
       {QStringLiteral("message:") + countText, QStringLiteral("select:txtInsPosition2:0:2")}, {"txtInsPosition2"}},
      {"negative ends silently", {a_}, Options(InsertAt::AfterLines, QStringLiteral("-5")), {}, {}},
  };
  for (const Case& c : cases) {
    view_.Clear();
    // The view is shared by all the cases, so both records are emptied or a case would be compared
    // with its predecessor's entries.
    view_.focused.clear();
    const automation::RunResult result = RunInsert(c.options, c.entries, view_);
    EXPECT_FALSE(result.ran) << c.name;
    EXPECT_EQ(view_.Trace(), c.trace) << c.name;
    EXPECT_EQ(view_.focused, c.focused) << c.name;
    for (const auto& m : view_.Messages()) EXPECT_EQ(m.icon, MsgIcon::Information) << c.name;
  }
  // No refusal may start Word. This has to come before the run below, which does start it.
  EXPECT_EQ(word_.CreationAttempts(), 0);
  // A box whose option is not chosen is not checked.
  view_.Clear();
  // Neither "xx" nor "yy" is a number, yet the run goes ahead because the place is the document's
  // start.
  EXPECT_TRUE(RunInsert(Options(InsertAt::Start, QStringLiteral("xx"), QStringLiteral("yy")), {a_}, view_).ran);
}

// Compares both the recorded moves and the resulting file, so a wrong move that happens to land in
// the right place still fails.
TEST_F(InsertRun, EachPlaceMovesAsTheOptionSays) {
  struct Case {
    const char* name;
    InsertOptions options;
    QStringList moves;
    QString text;
  };
  // A recorded move lists its unit and then any count. "1.5" is rounded to 2 before the move, so
  // it gives the same moves and text as "after 2", and "before 0" ends with the same text as
  // "end".
  const std::vector<Case> cases = {
      {"start", Options(InsertAt::Start), {"HomeKey:6"}, "INS\nL1\nL2\nL3\nL4"},
      {"end", Options(InsertAt::End), {"EndKey:6"}, "L1\nL2\nL3\nL4\nINS"},
      {"after 0", Options(InsertAt::AfterLines, "0"), {"HomeKey:6", "MoveDown:5:0", "EndKey:5"}, "L1\nINS\nL2\nL3\nL4"},
      {"after 2", Options(InsertAt::AfterLines, "2"), {"HomeKey:6", "MoveDown:5:2", "EndKey:5"}, "L1\nL2\nL3\nINS\nL4"},
      {"after 1.5", Options(InsertAt::AfterLines, "1.5"), {"HomeKey:6", "MoveDown:5:2", "EndKey:5"},
       "L1\nL2\nL3\nINS\nL4"},
      {"before 0", Options(InsertAt::BeforeLines, "", "0"), {"EndKey:6", "MoveUp:5:0", "EndKey:5"},
       "L1\nL2\nL3\nL4\nINS"},
      {"before 1", Options(InsertAt::BeforeLines, "", "1"), {"EndKey:6", "MoveUp:5:1", "EndKey:5"},
       "L1\nL2\nL3\nINS\nL4"},
  };
  int k = 0;
  for (const Case& c : cases) {
    // A new file for each case, since the run saves its insertion into the document it is given.
    const QString doc = Src(QStringLiteral("place%1.docx").arg(++k), "L1\nL2\nL3\nL4");
    const int before = word_.InstancesCreated();
    RunInsert(c.options, {doc}, view_);
    // One more instance per run: outside WPS mode the check of the inserted document and the
    // insertion itself share it. The assertion also makes back() below this run's instance.
    ASSERT_EQ(word_.InstancesCreated(), before + 1) << c.name;
    const QStringList calls = word_.Instances().back().calls;
    QStringList moves;
    // Only the moves are kept, in their order; opens, saves and other calls are left out of the
    // comparison.
    for (const QString& call : calls)
      if (call.startsWith(QLatin1String("HomeKey")) || call.startsWith(QLatin1String("EndKey")) ||
          call.startsWith(QLatin1String("Move")))
        moves << call;
    EXPECT_EQ(moves, c.moves) << c.name;
    EXPECT_EQ(QString::fromUtf8(ReadBytes(doc)), c.text) << c.name;
    EXPECT_TRUE(calls.contains(QStringLiteral("InsertFile:") + ins_)) << c.name;
  }
}

TEST_F(InsertRun, RunShapeAndEndSteps) {
  // The blank entry stands in the middle to show that it keeps its number, is logged as a failure
  // and does not stop b_ from being processed.
  const automation::RunResult result = RunInsert(Options(InsertAt::End), {a_, QString(), b_}, view_);
  EXPECT_TRUE(result.loggedFailure);  // the blank entry
  EXPECT_EQ(QString::fromUtf8(ReadBytes(b_)), QStringLiteral("B1\nB2\nINS"));
  const QStringList trace = view_.Trace();
  const QStringList expected = {QStringLiteral("busy:1"),
                                QStringLiteral("button:0"),
                                QStringLiteral("progress:处理第1个文档：") + a_,
                                QStringLiteral("progress:处理第2个文档："),
                                QStringLiteral("progress:处理第3个文档：") + b_,
                                QStringLiteral("progress:"),
                                QStringLiteral("busy:0"),
                                QStringLiteral("message:批量处理完成！"),
                                QStringLiteral("button:1"),
                                QStringLiteral("message:日志文件记录了处理过程中发生的异常，\r\n是否查看日志文件？")};
  // Only as many events as expected lists are compared, so whatever follows the offer to view the
  // log is not checked here.
  EXPECT_EQ(trace.mid(0, expected.size()), expected);
  // The document to insert was opened read-only once, before the loop.
  const auto& rec = word_.Instances()[0];
  // front() on an empty list is undefined, so the test must stop here if nothing was opened.
  ASSERT_FALSE(rec.opens.empty());
  EXPECT_EQ(rec.opens.front().fileName, ins_);
  EXPECT_TRUE(rec.opens.front().readOnly);
  // Quit must be the last call, after every document has been dealt with.
  EXPECT_EQ(rec.calls.last(), QStringLiteral("Quit"));
  EXPECT_TRUE(LogLines().value(0).contains(QStringLiteral("文档插入操作\t处理处错：")));
}

TEST_F(InsertRun, UnreadableDocumentToInsertTouchesNothing) {
  // ins_ still exists on disk; only opening it fails, so a mere test for existence would not pass
  // here.
  word_.FailOpen(ins_, automation::kErrPasswordRequired, QStringLiteral("The password is incorrect."));
  const automation::RunResult result = RunInsert(Options(InsertAt::Start), {a_, b_}, view_);
  // The refusal is shown in a message and not logged, so it does not count as a logged failure.
  EXPECT_FALSE(result.loggedFailure);
  ASSERT_EQ(view_.Messages().size(), 1u);
  EXPECT_EQ(view_.Messages()[0].text, QStringLiteral("无法打开要插入的文档：") + ins_);
  EXPECT_EQ(view_.Messages()[0].icon, MsgIcon::Critical);
  EXPECT_EQ(view_.focused, QStringList{QStringLiteral("txtInsDoc")});
  EXPECT_TRUE(word_.Saved().isEmpty());
  // The instance started for the check must still be quit, even though the run goes no further.
  EXPECT_EQ(word_.TotalQuits(), 1);
  EXPECT_EQ(ReadBytes(a_), QByteArray("L1\nL2\nL3\nL4"));
  // No progress text means the loop over the documents never began.
  EXPECT_TRUE(view_.Progress().isEmpty());
}

TEST_F(InsertRun, FailedInsertionWritesNothingForThatEntry) {
  // Closing ins_ marks the end of the check, so the file vanishes after it has passed and before
  // the first insertion. Removing it earlier would test the refusal instead.
  word_.OnEvent([this](const QString& event) {
    // The file goes away after the check: every insertion fails.
    if (event.endsWith(QStringLiteral("Close:") + ins_)) QFile::remove(ins_);
  });
  const automation::RunResult result = RunInsert(Options(InsertAt::Start), {a_, b_}, view_);
  EXPECT_TRUE(result.loggedFailure);
  // One line per entry: the failure on a_ does not keep b_ from being tried.
  EXPECT_EQ(LogLines().size(), 2);
  EXPECT_TRUE(word_.Saved().isEmpty());
  EXPECT_EQ(ReadBytes(a_), QByteArray("L1\nL2\nL3\nL4"));
}

TEST_F(InsertRun, SelfEntryIsLeftAloneAndEveryOtherGetsTheSameContent) {
  const QString other = Src(QStringLiteral("z.docx"), "Z");
  // The "/./" names the same file with a different spelling, so comparing the plain strings would
  // miss it. It stands before other on purpose: had the file been inserted into itself, z.docx
  // would receive INS twice.
  RunInsert(Options(InsertAt::End), {a_, tmp_.path() + QStringLiteral("/./ins.docx"), other}, view_);
  EXPECT_EQ(ReadBytes(ins_), QByteArray("INS"));
  EXPECT_EQ(QString::fromUtf8(ReadBytes(a_)), QStringLiteral("L1\nL2\nL3\nL4\nINS"));
  EXPECT_EQ(QString::fromUtf8(ReadBytes(other)), QStringLiteral("Z\nINS"));
  const QStringList log = LogLines();
  // The skipped entry is logged once, and the other two add nothing.
  ASSERT_EQ(log.size(), 1);
  EXPECT_TRUE(log[0].endsWith(SelfInsertDescription()));
}

TEST_F(InsertRun, ReadOnlyDocumentIsMadeWritable) {
  // Mode 0444 takes write permission from everyone, the owner included, so saving in place depends
  // on the run changing it.
  ASSERT_EQ(::chmod(QFile::encodeName(a_).constData(), 0444), 0);
  RunInsert(Options(InsertAt::Start), {a_}, view_);
  // The permission is read after the run, so the file is left writable and not set back to
  // read-only.
  EXPECT_TRUE(QFileInfo(a_).permissions() & QFileDevice::WriteOwner);
  EXPECT_EQ(QString::fromUtf8(ReadBytes(a_)), QStringLiteral("INS\nL1\nL2\nL3\nL4"));
}

TEST_F(InsertRun, WpsModeOneInstancePerDocument) {
  automation::Env().IsWPS = true;
  RunInsert(Options(InsertAt::Start), {a_, b_}, view_);
  EXPECT_EQ(word_.InstancesCreated(), 3);  // the check's, then one per document
  // Three instances but a single quit, so the others are let go without one; outside WPS mode the
  // shared instance is the one that quits.
  EXPECT_EQ(word_.TotalQuits(), 1);
  EXPECT_EQ(QString::fromUtf8(ReadBytes(b_)), QStringLiteral("INS\nB1\nB2"));
}

}  // namespace
}  // namespace output
