// The Chinese conversion run over the Word double: messages, busy and end
// order, the converter's arguments and the read-only policy.
#include "operations/content/chinese_run.h"

#include "automation/environment.h"
#include "tests/support/fake_word.h"
#include "tests/support/view_double.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using automation::Env;
using automation::WordOption;
using content::ChineseOptions;
using testsupport::FakeWord;
using testsupport::ViewDouble;

// Runs RunChinese against a Word double and compares what it leaves behind: converted text, the
// calls each office instance recorded, the view's trace and the log. Documents are registered in
// the double under real paths in a temporary folder, because the run also changes file permissions
// on disk. The fixture copies the global environment before pointing it at its own log and
// installing the double, and puts it back after each test. A run creates its own office instance,
// so tests with several runs pick theirs by index.
ChineseOptions Opts(bool toTraditional, bool terms, bool skip = false) {
  ChineseOptions o;
  o.toTraditional = toTraditional;
  o.commonTerms = terms;
  o.readOnlySkip = skip;
  return o;
}

class ChineseRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = Env();
    Env().IsWPS = false;
    Env().IsRecordError = true;
    Env().LogFile = dir_.filePath("Pelmaron.log");
    installed_ = word_.Install();
  }
  // Undoes SetUp in reverse: the double is uninstalled first, then the saved environment is copied
  // back whole, so no setting reaches the next test.
  void TearDown() override {
    installed_.reset();
    Env() = saved_;
  }
  // Creates an empty file on disk and gives the double the text under the same path. The read-only
  // mark is set only after the file is closed. A name may be used again, which truncates the file
  // and registers the new text, but only while the file is writable.
  QString Doc(const QString& name, const QString& text, bool readOnly = false) {
    const QString path = dir_.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    if (readOnly) QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup);
    word_.AddDocument(path, text);
    return path;
  }
  // A log that was never written reads as an empty string, so isEmpty() on the result also covers
  // the case of no log file.
  QString Log() const {
    QFile f(Env().LogFile);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromLocal8Bit(f.readAll());
  }

  automation::Environment saved_;
  QTemporaryDir dir_;
  FakeWord word_;
  std::unique_ptr<FakeWord::Installed> installed_;
};

TEST_F(ChineseRunTest, DirectionTermsAndCompletionText) {
  struct Case {
    ChineseOptions options;
    QString text;
    QString after;
    QString call;
    QString completion;
  };
  // In the recorded call the first number is 0 towards traditional and 1 towards simplified, and
  // the second is 1 when common terms are converted. Terms change the word and not just its
  // characters: 软件 becomes 軟體 with them and 軟件 without.
  const std::vector<Case> cases = {
      {Opts(true, true), QStringLiteral("软件"), QStringLiteral("軟體"), QStringLiteral("TCSCConverter:0:1:1"),
       QStringLiteral("中文简->繁转换完成！")},
      {Opts(true, false), QStringLiteral("软件"), QStringLiteral("軟件"), QStringLiteral("TCSCConverter:0:0:1"),
       QStringLiteral("中文简->繁转换完成！")},
      {Opts(false, true), QStringLiteral("軟體"), QStringLiteral("软件"), QStringLiteral("TCSCConverter:1:1:1"),
       QStringLiteral("中文繁->简转换完成！")},
      {Opts(false, false), QStringLiteral("軟體"), QStringLiteral("软体"), QStringLiteral("TCSCConverter:1:0:1"),
       QStringLiteral("中文繁->简转换完成！")},
  };
  int instance = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call.toStdString());
    const QString path = Doc(QStringLiteral("a.docx"), c.text);
    ViewDouble view;
    content::RunChinese(c.options, {path}, view);
    EXPECT_EQ(word_.Text(path), c.after);
    EXPECT_EQ(view.MessageTexts(), QStringList{c.completion});
    // Each pass starts a new office, so the counter picks the instance that belongs to this case.
    const QStringList& calls = word_.Instances().at(size_t(instance++)).calls;
    // Comparison starts at the Open call, which leaves out whatever was recorded while the office
    // was being set up.
    EXPECT_EQ(calls.mid(calls.indexOf(QStringLiteral("Open:") + path)),
              (QStringList{QStringLiteral("Open:") + path, c.call, QStringLiteral("Save:") + path,
                           QStringLiteral("Close:") + path, QStringLiteral("Quit")}));
    EXPECT_FALSE(word_.Instances().back().opens.at(0).passwordDocument.has_value());
  }
}

TEST_F(ChineseRunTest, EmptyListBusyOrderAndEndSteps) {
  ViewDouble empty;
  content::RunChinese(Opts(true, true), {}, empty);
  EXPECT_EQ(empty.MessageTexts(), QStringList{QStringLiteral("没有需要处理的文档！")});
  EXPECT_EQ(word_.CreationAttempts(), 0);

  const QString a = Doc(QStringLiteral("a.docx"), QStringLiteral("软件"));
  // Neither created on disk nor registered in the double, so this entry has to fail.
  const QString missing = dir_.filePath(QStringLiteral("missing.docx"));
  ViewDouble view;
  // Copies the office's start and quit events into the view's trace, so one list shows their order
  // relative to the busy, button and message steps.
  word_.OnEvent([&view](const QString& e) {
    if (e.endsWith(QStringLiteral(":Create")) || e.endsWith(QStringLiteral(":Quit"))) view.Mark(e);
  });
  // Answers are queued in the order the boxes appear: OK for the completion message, then Cancel
  // to decline opening the log.
  view.Answer(automation::MsgResult::OK);
  view.Answer(automation::MsgResult::Cancel);
  const auto result = content::RunChinese(Opts(true, true), {a, QStringLiteral(" "), missing}, view);
  // The blank and the missing entry count as failures, and neither stops the run.
  EXPECT_EQ(result.failedEntries, 2);
  // The office starts first, then the hourglass and the button; progress for
  // every entry, the blank one too.
  EXPECT_EQ(
      view.Trace(),
      (QStringList{"mark:1:Create", "busy:1", "button:0", QStringLiteral("progress:处理第1个文档：") + a,
                   QStringLiteral("progress:处理第2个文档： "), QStringLiteral("progress:处理第3个文档：") + missing,
                   "progress:", "mark:1:Quit", QStringLiteral("message:中文简->繁转换完成！"), "busy:0", "button:1",
                   QStringLiteral("message:日志文件记录了处理过程中发生的异常，\r\n是否查看日志文件？")}));
  // Compared by index, so the order in which the options are set is fixed too; their values are
  // not checked.
  const auto& options = word_.Instances().at(0).optionsSet;
  ASSERT_EQ(options.size(), 4u);
  EXPECT_EQ(options[0].first, WordOption::SuggestSpellingCorrections);
  EXPECT_EQ(options[1].first, WordOption::CheckGrammarAsYouType);
  EXPECT_EQ(options[2].first, WordOption::CheckGrammarWithSpelling);
  EXPECT_EQ(options[3].first, WordOption::SaveNormalPrompt);
  const QString log = Log();
  // The blank entry is logged as it stands: its single space sits between 处理 and 处错.
  EXPECT_TRUE(log.contains(QStringLiteral("批量中文繁简转换操作\t处理 处错：\tThe list entry is blank")));
  EXPECT_TRUE(log.contains(QStringLiteral("处理") + missing + QStringLiteral("处错：\tThe file does not exist.")));
}

TEST_F(ChineseRunTest, ReadOnlyDocumentsSkippedSilentlyOrMadeWritable) {
  for (bool skip : {true, false}) {
    SCOPED_TRACE(skip ? "skip" : "make writable");
    const QString ro = Doc(QStringLiteral("ro.docx"), QStringLiteral("软件"), true);
    const QString rw = Doc(QStringLiteral("rw.docx"), QStringLiteral("内存"));
    ViewDouble view;
    const auto result = content::RunChinese(Opts(true, true, skip), {ro, rw}, view);
    // Skipping a read-only document is not a failure, and neither policy writes to the log.
    EXPECT_EQ(result.failedEntries, 0);
    EXPECT_EQ(word_.Text(ro), skip ? QStringLiteral("软件") : QStringLiteral("軟體"));
    EXPECT_EQ(bool(QFile::permissions(ro) & QFile::WriteOwner), !skip);
    EXPECT_EQ(word_.Text(rw), QStringLiteral("記憶體"));
    EXPECT_TRUE(Log().isEmpty());
    // Gives write permission back, because Doc() opens the same path for writing on the next pass
    // and would fail on a read-only file.
    QFile::setPermissions(ro, QFile::ReadOwner | QFile::WriteOwner);
  }
}

TEST_F(ChineseRunTest, ADocumentWithNothingToConvertIsClosedWithoutSaving) {
  // The text is already simplified and the run converts to simplified, so nothing changes: the
  // document is closed but must not show up as saved.
  const QString path = Doc(QStringLiteral("plain.docx"), QStringLiteral("plain text 已经是简体"));
  ViewDouble view;
  EXPECT_EQ(content::RunChinese(Opts(false, true), {path}, view).failedEntries, 0);
  EXPECT_FALSE(word_.Saved().contains(path));
  EXPECT_TRUE(word_.Instances().at(0).calls.contains(QStringLiteral("Close:") + path));
}

}  // namespace
