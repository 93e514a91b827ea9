// The merge run over the Word double: the checks in their order with their
// icons and no office started, the target built once in memory with the
// first document's orientation, page breaks only between inserted
// documents, failures logged, the save's failure reported, the result shown.
#include "operations/output/unite_run.h"

#include "automation/environment.h"
#include "tests/support/fake_word.h"
#include "tests/support/files.h"
#include "tests/support/print.h"
#include "tests/support/view_double.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace output {
namespace {

using automation::MsgButtons;
using automation::MsgIcon;
using automation::MsgResult;
using testsupport::FakeWord;
using testsupport::ReadBytes;
using testsupport::ViewDouble;
using testsupport::WriteBytes;

// Fixture for the merge tests: three one-letter sources in a temporary folder, a Word double
// instead of an office, and a view double that records messages, button and busy states in one
// ordered trace.
class UniteRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp_.isValid());
    // The environment is one shared object, so it is copied before the changes below and copied
    // back in TearDown; otherwise the settings and log path would leak into later tests.
    saved_ = automation::Env();
    automation::Env().IsWPS = false;
    automation::Env().IsRecordError = true;
    automation::Env().LogFile = Path(QStringLiteral("Pelmaron.log"));
    // Tests read the merged file back with ReadBytes, so the double has to write its saves to
    // disk.
    word_.SetDiskBacked(true);
    installed_ = word_.Install();
    a_ = Src(QStringLiteral("a.doc"), "A");
    b_ = Src(QStringLiteral("b.docx"), "B");
    c_ = Src(QStringLiteral("c.rtf"), "C");
    target_ = Path(QStringLiteral("merged.docx"));
  }
  void TearDown() override {
    // The double is uninstalled first, so whatever that undoes in the environment comes before the
    // saved copy is put back over it.
    installed_.reset();
    automation::Env() = saved_;
  }
  QString Path(const QString& name) const { return tmp_.filePath(name); }
  QString Src(const QString& name, const QByteArray& text) {
    WriteBytes(Path(name), text);
    return Path(name);
  }
  // Runs one merge with the given entries. The callback at the end turns its on/off calls into
  // chk:1 and chk:0 marks, which places them in the same trace as the view's own events.
  automation::RunResult Merge(const QStringList& entries, const QString& target, bool pageBreak = false,
                              bool show = false) {
    UniteOptions o;
    o.target = target;
    o.pageBreak = pageBreak;
    o.showResult = show;
    return RunUnite(o, entries, view_, [this](bool on) { view_.Mark(on ? "chk:1" : "chk:0"); });
  }
  QStringList LogLines() const {
    QStringList lines = QString::fromLocal8Bit(ReadBytes(automation::Env().LogFile)).split(QStringLiteral("\r\n"));
    // A log ending in CR LF splits into a last empty string; dropping the empty ones makes the
    // list's size the number of log lines.
    lines.removeAll(QString());
    return lines;
  }

  automation::Environment saved_;
  QTemporaryDir tmp_;
  FakeWord word_;
  // Declared after word_, so destruction in reverse order also releases the installation before
  // the double it came from.
  std::unique_ptr<FakeWord::Installed> installed_;
  ViewDouble view_;
  QString a_, b_, c_, target_;
};

TEST_F(UniteRun, ChecksStopBeforeAnyOfficeStarts) {
  const QString existing = Src(QStringLiteral("old.docx"), "old");
  const QString oddExisting = Src(QStringLiteral("old.pdf"), "pdf");
  // One refused merge: the answers are queued before the run, and the messages must then appear in
  // exactly this order with these icons.
  struct Case {
    const char* name;
    QStringList entries;
    QString target;
    std::vector<MsgResult> answers;
    std::vector<std::pair<QString, MsgIcon>> messages;
  };
  const QString fewer = QStringLiteral("没有需要合并到一个文档的多个文件！");
  const QString blank = QStringLiteral("请输入要合成的目标文档名！");
  const QString isSource = QStringLiteral("目标文档不能是要合并的文档之一，请重新输入文件名！");
  const QString exists = QStringLiteral("输出的文件已经存在，是否覆盖？");
  const QString format = QStringLiteral("不支持的文件格式，请重新输入文件名！");
  const QString folder = QStringLiteral("目标文档所在的文件夹不存在或不可写！");
  // The cases also fix which check comes first. For old.pdf the overwrite question is asked, Yes
  // is answered, and only then is the extension refused. The target "/./b.docx " has to match
  // b.docx after trimming and path cleaning.
  const std::vector<Case> cases = {
      {"no entry", {}, target_, {}, {{fewer, MsgIcon::Information}}},
      {"one entry", {a_}, target_, {}, {{fewer, MsgIcon::Information}}},
      {"blank target", {a_, b_}, QStringLiteral("   "), {}, {{blank, MsgIcon::None}}},
      {"target is a source", {a_, b_}, b_, {}, {{isSource, MsgIcon::Critical}}},
      {"same source, other spelling", {a_, b_}, tmp_.path() + QStringLiteral("/./b.docx "), {},
       {{isSource, MsgIcon::Critical}}},
      {"overwrite declined", {a_, b_}, existing, {MsgResult::No}, {{exists, MsgIcon::Question}}},
      {"no extension", {a_, b_}, Path(QStringLiteral("merged")), {}, {{format, MsgIcon::Critical}}},
      {"unknown extension asks first", {a_, b_}, oddExisting, {MsgResult::Yes},
       {{exists, MsgIcon::Question}, {format, MsgIcon::Critical}}},
      {"missing folder", {a_, b_}, Path(QStringLiteral("nowhere/merged.docx")), {}, {{folder, MsgIcon::Critical}}},
  };
  for (const Case& c : cases) {
    // Without this, messages of the previous case would be counted for the next one.
    view_.Clear();
    for (MsgResult r : c.answers) view_.Answer(r);
    const automation::RunResult result = Merge(c.entries, c.target);
    EXPECT_FALSE(result.ran) << c.name;
    const auto messages = view_.Messages();
    ASSERT_EQ(messages.size(), c.messages.size()) << c.name;
    for (size_t i = 0; i < messages.size(); ++i) {
      EXPECT_EQ(messages[i].text, c.messages[i].first) << c.name;
      EXPECT_EQ(messages[i].icon, c.messages[i].second) << c.name;
      EXPECT_EQ(messages[i].buttons, messages[i].icon == MsgIcon::Question ? MsgButtons::YesNo : MsgButtons::OK);
    }
    // The overwrite question defaults to No, so accepting the default keeps the existing file.
    if (!messages.empty() && messages.front().icon == MsgIcon::Question) {
      EXPECT_EQ(messages.front().defaultButton, MsgResult::No) << c.name;
    }
  }
  // Checked after the loop, so the zero covers every case together. The two files read below were
  // targets of refused merges and must still hold their old bytes.
  EXPECT_EQ(word_.CreationAttempts(), 0);
  EXPECT_EQ(ReadBytes(b_), QByteArray("B"));
  EXPECT_EQ(ReadBytes(existing), QByteArray("old"));
}

TEST_F(UniteRun, ReadOnlyFolderIsRefused) {
  // Root passes permission checks whatever the mode bits say, so the folder would still be
  // writable and the refusal could not be seen.
  if (::geteuid() == 0) GTEST_SKIP() << "root writes anywhere";
  const QString locked = Path(QStringLiteral("locked"));
  ASSERT_TRUE(QDir().mkpath(locked));
  // Mode 0555 lets the folder be listed and entered but not written, so it exists and only the
  // write check can refuse it.
  ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0555), 0);
  Merge({a_, b_}, locked + QStringLiteral("/m.docx"));
  ::chmod(QFile::encodeName(locked).constData(), 0755);
  EXPECT_EQ(view_.MessageTexts(), QStringList{QStringLiteral("目标文档所在的文件夹不存在或不可写！")});
  EXPECT_EQ(word_.CreationAttempts(), 0);
}

TEST_F(UniteRun, BuildsTheTargetOnceWithBreaksBetweenDocuments) {
  word_.Document(a_).text = QStringLiteral("A");
  // Landscape is set on the first source alone; the new target must take it over, which shows
  // below as PageSetup.Orientation=1 directly after Add.
  word_.Document(a_).pageSetup.orientation = automation::wdOrientLandscape;
  const automation::RunResult result = Merge({a_, b_, c_}, QStringLiteral("  ") + target_ + QStringLiteral(" "), true);
  EXPECT_TRUE(result.ran);
  EXPECT_FALSE(result.loggedFailure);
  // Three documents, two breaks, none before the first.
  EXPECT_EQ(QString::fromUtf8(ReadBytes(target_)), QStringLiteral("A\n\fB\n\fC"));
  EXPECT_EQ(word_.Saved(), QStringList{target_});  // saved once, under the trimmed path
  ASSERT_EQ(word_.InstancesCreated(), 1);
  const QStringList calls = word_.Instances()[0].calls;
  const qsizetype open = calls.indexOf(QStringLiteral("Open:") + a_);
  const qsizetype add = calls.indexOf(QStringLiteral("Add"));
  // indexOf gives -1 for a missing call, and -1 would pass the less-than check that follows. Once
  // open is known to be 0 or more, the chain open < close < add proves that all three calls were
  // made.
  ASSERT_GE(open, 0);
  EXPECT_LT(open, calls.indexOf(QStringLiteral("Close:") + a_));
  EXPECT_LT(calls.indexOf(QStringLiteral("Close:") + a_), add);
  EXPECT_EQ(calls.at(add + 1), QStringLiteral("PageSetup.Orientation=1"));
  EXPECT_TRUE(word_.Instances()[0].opens.front().readOnly);  // the first document is only read
  EXPECT_EQ(calls.filter(QStringLiteral("InsertBreak:7")).size(), 2);
  // The number after the path is the save format, chosen by extension: 16 for this .docx, 6 for
  // the .rtf in the bare name test.
  EXPECT_TRUE(calls.contains(QStringLiteral("SaveAs:%1:16").arg(target_)));
  EXPECT_EQ(calls.last(), QStringLiteral("Quit"));
  EXPECT_EQ(ReadBytes(a_), QByteArray("A"));
  EXPECT_EQ(ReadBytes(b_), QByteArray("B"));

  // Busy state after the target exists; end steps in the merge's order.
  const QStringList trace = view_.Trace();
  const QStringList expectedTail = {QStringLiteral("busy:0"), QStringLiteral("message:文档合并完成！"),
                                    QStringLiteral("button:1"), QStringLiteral("mark:chk:1"),
                                    QStringLiteral("progress:")};
  // mid() quietly returns fewer items when the list is short, so the length is asserted before the
  // tail is cut out.
  ASSERT_GE(trace.size(), 5);
  EXPECT_EQ(trace.mid(trace.size() - 5), expectedTail);
  EXPECT_EQ(trace.mid(0, 4), (QStringList{QStringLiteral("button:0"), QStringLiteral("mark:chk:0"),
                                          QStringLiteral("busy:1"),
                                          QStringLiteral("progress:处理第1个文档：") + a_}));
  EXPECT_TRUE(view_.OpenedDocuments().isEmpty());
}

// Of four entries, b_ cannot be opened and one is an empty string. Both count as failures with a
// log line each, and the single break left stands between A and C.
TEST_F(UniteRun, FailedOrBlankEntriesAddNeitherContentNorBreak) {
  word_.FailOpen(b_, automation::kErrCannotOpen, QStringLiteral("The file is damaged."));
  const automation::RunResult result = Merge({a_, b_, QStringLiteral(""), c_}, target_, true);
  EXPECT_TRUE(result.loggedFailure);
  EXPECT_EQ(result.failedEntries, 2);
  EXPECT_EQ(QString::fromUtf8(ReadBytes(target_)), QStringLiteral("A\n\fC"));
  const QStringList log = LogLines();
  ASSERT_EQ(log.size(), 2);
  EXPECT_TRUE(log[0].contains(QStringLiteral("文档合并操作\t处理") + b_ + QStringLiteral("处错：\tThe file is damaged.")));
  EXPECT_EQ(view_.MessageTexts().back(), QStringLiteral("日志文件记录了处理过程中发生的异常，\r\n是否查看日志文件？"));
}

// The line feed between A and B is there without page breaks too; only the form feed seen in the
// other tests comes from the break.
TEST_F(UniteRun, WithoutBreaksDocumentsFollowEachOther) {
  Merge({a_, b_}, target_);
  EXPECT_EQ(QString::fromUtf8(ReadBytes(target_)), QStringLiteral("A\nB"));
  EXPECT_EQ(word_.Instances()[0].calls.filter(QStringLiteral("InsertBreak")).size(), 0);
}

TEST_F(UniteRun, OverwriteYesReplacesTheTargetWhenComplete) {
  WriteBytes(target_, "old");
  view_.Answer(MsgResult::Yes);
  Merge({a_, b_}, target_);
  EXPECT_EQ(QString::fromUtf8(ReadBytes(target_)), QStringLiteral("A\nB"));
}

TEST_F(UniteRun, FailedSaveIsReportedAndLoggedUnderTheTarget) {
  // The failure is tied to the target path, so both sources open normally and the run gets as far
  // as saving.
  word_.FailSave(target_, automation::kErrSaveFailed, QStringLiteral("The disk is full."));
  const automation::RunResult result = Merge({a_, b_}, target_, false, true);
  EXPECT_TRUE(result.loggedFailure);
  const auto messages = view_.Messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].text, QStringLiteral("无法保存合并后的文档：") + target_);
  EXPECT_EQ(messages[0].icon, MsgIcon::Critical);
  // The save error is logged under the target's name rather than a source's. value(0) yields an
  // empty string for an empty log, so the check fails instead of reading past the end.
  EXPECT_TRUE(LogLines().value(0).contains(target_ + QStringLiteral("处错：\tThe disk is full.")));
  EXPECT_TRUE(view_.OpenedDocuments().isEmpty());  // nothing to show
  EXPECT_EQ(word_.TotalQuits(), 1);
}

// The first document supplies the orientation, so when it cannot be opened the run ends before
// Add: no target document is created, no file appears, and the office still quits once.
TEST_F(UniteRun, UnreadableFirstDocumentStopsInOrder) {
  word_.FailOpen(a_, automation::kErrPasswordRequired, QStringLiteral("The password is incorrect."));
  const automation::RunResult result = Merge({a_, b_}, target_);
  EXPECT_FALSE(QFile::exists(target_));
  EXPECT_EQ(view_.MessageTexts().value(0), QStringLiteral("无法打开要合并的第一个文档：") + a_);
  ASSERT_FALSE(view_.Messages().empty());
  EXPECT_EQ(view_.Messages().front().icon, MsgIcon::Critical);
  EXPECT_TRUE(LogLines().value(0).contains(a_ + QStringLiteral("处错：\tThe password is incorrect.")));
  EXPECT_TRUE(result.loggedFailure);
  EXPECT_EQ(word_.TotalQuits(), 1);
  EXPECT_FALSE(word_.Instances()[0].calls.contains(QStringLiteral("Add")));
  // Nothing stays disabled.
  EXPECT_TRUE(view_.ButtonStates().empty() || view_.ButtonStates().back());
  // Either the busy state was never touched or its last change switched it off; the button check
  // before it works the same way.
  EXPECT_TRUE(view_.BusyStates().empty() || !view_.BusyStates().back());
}

TEST_F(UniteRun, ShownResultGoesToTheDesktopAndOurOfficeQuits) {
  Merge({a_, b_}, target_, false, true);
  EXPECT_EQ(view_.OpenedDocuments(), QStringList{target_});
  EXPECT_EQ(word_.TotalQuits(), 1);
  const QStringList trace = view_.Trace();
  // The result is opened while the view is still busy. A missing open event would give -1 and pass
  // here, but the OpenedDocuments check above already rules that out.
  EXPECT_LT(trace.indexOf(QStringLiteral("open:") + target_), trace.indexOf(QStringLiteral("busy:0")));
}

TEST_F(UniteRun, BareNameIsTakenInTheCurrentFolder) {
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(tmp_.path()));
  Merge({a_, b_}, QStringLiteral("bare.rtf"));
  // The current folder belongs to the whole process, so it is put back before the checks, where a
  // failure can no longer leave it changed.
  QDir::setCurrent(before);
  EXPECT_EQ(word_.Saved(), QStringList{Path(QStringLiteral("bare.rtf"))});
  EXPECT_TRUE(word_.Instances()[0].calls.contains(QStringLiteral("SaveAs:%1:6").arg(Path(QStringLiteral("bare.rtf")))));
  // The expected path is built from the restored folder, as UniteTargetPath is called after the
  // switch back. The blanks go, and x/../bare.rtf shortens to bare.rtf although no folder x is
  // needed.
  EXPECT_EQ(UniteTargetPath(QStringLiteral(" x/../bare.rtf ")), QDir::cleanPath(QDir::currentPath() + "/bare.rtf"));
}

TEST_F(UniteRun, OneInstanceInWpsMode) {
  // Needs no reset here, since TearDown restores the whole environment.
  automation::Env().IsWPS = true;
  Merge({a_, b_, c_}, target_);
  EXPECT_EQ(word_.InstancesCreated(), 1);
  EXPECT_EQ(QString::fromUtf8(ReadBytes(target_)), QStringLiteral("A\nB\nC"));
}

}  // namespace
}  // namespace output
