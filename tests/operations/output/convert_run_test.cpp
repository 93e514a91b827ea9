// The conversion run over the Word double: checks and their messages, the
// output path per type, the overwrite question, the refusal to write over a
// source, failures logged while the run goes on.
#include "operations/output/convert_run.h"

#include "automation/environment.h"
#include "tests/support/fake_word.h"
#include "tests/support/files.h"
#include "tests/support/print.h"
#include "tests/support/view_double.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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

// Runs RunConvert without a window: ViewDouble answers the questions and records what the user
// would see, while FakeWord records what Word was asked to do. SetUp creates src_ but leaves out_
// absent, so tests can tell whether a run created it; those that need an existing target make the
// folder themselves.
class ConvertRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp_.isValid());
    saved_ = automation::Env();
    automation::Env().IsWPS = false;
    automation::Env().IsRecordError = true;
    // The log lives in the temporary folder, so each test starts without one and LogLines() sees
    // just its own entries.
    automation::Env().LogFile = tmp_.filePath(QStringLiteral("Pelmaron.log"));
    src_ = tmp_.filePath(QStringLiteral("src"));
    out_ = tmp_.filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(src_));
    word_.SetDiskBacked(true);
    installed_ = word_.Install();
  }
  void TearDown() override {
    installed_.reset();
    automation::Env() = saved_;
  }
  QString Src(const QString& name, const QByteArray& text = "text") {
    const QString path = src_ + QLatin1Char('/') + name;
    WriteBytes(path, text);
    return path;
  }
  // Tests for null, not for empty: a null folder means out_, while QStringLiteral("") is passed on
  // as it is. That is how the "no folder" row gets an empty path through to the check.
  ConvertOptions Options(const QString& item, const QString& folder = QString()) {
    ConvertOptions o;
    o.outputFolder = folder.isNull() ? out_ : folder;
    o.typeItem = item;
    return o;
  }
  // Log entries end in CR LF, so splitting leaves an empty piece after the last one. Removing the
  // empty pieces makes size() the number of entries.
  QStringList LogLines() const {
    QStringList lines = QString::fromLocal8Bit(ReadBytes(automation::Env().LogFile)).split(QStringLiteral("\r\n"));
    lines.removeAll(QString());
    return lines;
  }
  QStringList SaveAsCalls() const {
    QStringList out;
    // Keeps events whose second colon-separated field is SaveAs and returns everything from the
    // third field on. An event "x:SaveAs:/out/a.rtf:6" becomes "/out/a.rtf:6", path and format
    // together.
    for (const QString& e : word_.Events())
      if (e.section(QLatin1Char(':'), 1, 1) == QLatin1String("SaveAs")) out << e.section(QLatin1Char(':'), 2);
    return out;
  }

  QTemporaryDir tmp_;
  automation::Environment saved_;
  QString src_, out_;
  FakeWord word_;
  // Declared after word_ so that it is destroyed first, even if TearDown has not reset it.
  std::unique_ptr<FakeWord::Installed> installed_;
  ViewDouble view_;
};

TEST(ConvertTypes, ItemsAndTheExtensionEachYields) {
  EXPECT_EQ(OutputTypeItems(false),
            (QStringList{QStringLiteral("Word 2003文档(*.doc)"), QStringLiteral("RTF文件(*.RTF)"),
                         QStringLiteral("网页文件(*.htm;*.html)"), QStringLiteral("文本文件(*.txt)"),
                         QStringLiteral("单个网页文件(*.mht)")}));
  EXPECT_EQ(OutputTypeItems(true).size(), 6);
  EXPECT_EQ(OutputTypeItems(true).last(), QStringLiteral("Word 2007文档(*.docx)"));

  // Matching ignores case, as "*.doc" yields ".DOC", and the result is in upper case. An item with
  // no known extension yields an empty string, which the run reports as an unsupported format.
  struct Case {
    QString item;
    const char* ext;
  } cases[] = {
      {QStringLiteral("Word 2003文档(*.doc)"), ".DOC"},
      {QStringLiteral("RTF文件(*.RTF)"), ".RTF"},
      {QStringLiteral("网页文件(*.htm;*.html)"), ".HTM"},
      {QStringLiteral("文本文件(*.txt)"), ".TXT"},
      {QStringLiteral("单个网页文件(*.mht)"), ".MHT"},
      {QStringLiteral("Word 2007文档(*.docx)"), ".DOCX"},   // not ".DOC", which it contains
      {QStringLiteral("any (*.Txt) and (*.doc)"), ".DOC"},  // the test order decides, not the position
      {QStringLiteral("PDF文件(*.pdf)"), ""},
      {QString(), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(OutputExtension(c.item), QLatin1String(c.ext)) << c.item.toStdString();
}

TEST_F(ConvertRun, FailedChecksShowTheirMessageAndStartNothing) {
  const QString doc = Src(QStringLiteral("a.doc"));
  const QString docx = QStringLiteral("Word 2007文档(*.docx)");
  struct Case {
    const char* what;
    QStringList entries;
    // Null selects out_ through Options(), so the type rows pass the folder check and fail at the
    // type.
    QString folder;
    QString item;
    QString message;
    MsgIcon icon;
    // 1 when the failed check should move the focus to txtOut, which the folder rows alone do.
    int focus;
  } cases[] = {
      {"empty list", {}, QString(), docx, QStringLiteral("没有需要转换类型的文档！"), MsgIcon::Information, 0},
      {"empty list before a missing folder",
       {},
       QStringLiteral(""),
       QString(),
       QStringLiteral("没有需要转换类型的文档！"),
       MsgIcon::Information,
       0},
      {"no folder", {doc}, QStringLiteral(""), docx, QStringLiteral("请选择输出文件路径！"), MsgIcon::Information, 1},
      {"one character",
       {doc},
       QStringLiteral("a"),
       docx,
       QStringLiteral("请选择输出文件路径！"),
       MsgIcon::Information,
       1},
      {"blanks round one character",
       {doc},
       QStringLiteral("   a \t"),
       docx,
       QStringLiteral("请选择输出文件路径！"),
       MsgIcon::Information,
       1},
      {"no type chosen",
       {doc},
       QString(),
       QString(),
       QStringLiteral("请选择要转换输出的文件类型！"),
       MsgIcon::Critical,
       0},
      {"unknown type",
       {doc},
       QString(),
       QStringLiteral("PDF文件(*.pdf)"),
       QStringLiteral("不支持的文件格式！"),
       MsgIcon::Critical,
       0},
  };
  for (const auto& c : cases) {
    ViewDouble view;
    const automation::RunResult r = RunConvert(Options(c.item, c.folder), c.entries, view);
    EXPECT_FALSE(r.ran) << c.what;
    ASSERT_EQ(view.Messages().size(), 1u) << c.what;
    EXPECT_EQ(view.Messages()[0].text, c.message) << c.what;
    EXPECT_EQ(view.Messages()[0].icon, c.icon) << c.what;
    EXPECT_EQ(view.Messages()[0].buttons, MsgButtons::OK) << c.what;
    EXPECT_EQ(view.focused, c.focus ? QStringList{"txtOut"} : QStringList{}) << c.what;
    // A failed check returns before the busy pointer or the progress panel is touched, so there is
    // nothing to undo afterwards.
    EXPECT_TRUE(view.BusyStates().empty()) << c.what;
    EXPECT_TRUE(view.Progress().isEmpty()) << c.what;
  }
  EXPECT_EQ(word_.CreationAttempts(), 0);
  // The type rows name a usable folder, yet it must not appear on disk: the folder is created only
  // after all checks have passed.
  EXPECT_FALSE(QFileInfo::exists(out_));
}

TEST_F(ConvertRun, EachTypeSavesBaseNamePlusLowerExtensionInItsFormat) {
  // Two dots show that just the last extension is replaced: "report.final.doc" becomes
  // "report.final.rtf", not "report.rtf".
  const QString source = Src(QStringLiteral("report.final.doc"));
  struct Case {
    QString item;
    const char* ext;
    int format;
  } cases[] = {
      {QStringLiteral("Word 2003文档(*.doc)"), ".doc", 0},   {QStringLiteral("RTF文件(*.RTF)"), ".rtf", 6},
      {QStringLiteral("网页文件(*.htm;*.html)"), ".htm", 8}, {QStringLiteral("文本文件(*.txt)"), ".txt", 2},
      {QStringLiteral("单个网页文件(*.mht)"), ".mht", 9},    {QStringLiteral("Word 2007文档(*.docx)"), ".docx", 16},
  };
  for (const auto& c : cases) {
    ViewDouble view;
    // word_ gathers events over all rows, so each row checks that the count grew by one and then
    // looks at the last call. The targets differ in extension, so no row meets an existing file
    // and no question is asked.
    const int before = int(SaveAsCalls().size());
    const automation::RunResult r = RunConvert(Options(c.item), {source}, view);
    EXPECT_TRUE(r.ran);
    EXPECT_FALSE(r.loggedFailure);
    const QString target = out_ + QStringLiteral("/report.final") + QLatin1String(c.ext);
    ASSERT_EQ(SaveAsCalls().size(), before + 1) << c.ext;
    EXPECT_EQ(SaveAsCalls().last(), QStringLiteral("%1:%2").arg(target).arg(c.format));
    EXPECT_EQ(view.Progress(), (QStringList{QStringLiteral("转换第1个：") + source, QString()}));
    EXPECT_EQ(view.MessageTexts(), QStringList{QStringLiteral("类型转换完成！")});
    EXPECT_EQ(view.Messages()[0].icon, MsgIcon::Information);
  }
  EXPECT_EQ(ReadBytes(source), "text");  // the source is never written
  EXPECT_TRUE(LogLines().isEmpty());
}

TEST_F(ConvertRun, OneConfiguredInstanceOpensWithTheFileNameOnlyAndClosesEachDocument) {
  const QString a = Src(QStringLiteral("a.doc")), b = Src(QStringLiteral("b.rtf"));
  RunConvert(Options(QStringLiteral("文本文件(*.txt)")), {a, b}, view_);
  // Two documents share one instance here, since IsWPS is off; in WPS mode the instances are
  // counted per document.
  ASSERT_EQ(word_.InstancesCreated(), 1);
  const testsupport::InstanceRecord& rec = word_.Instances()[0];
  using O = automation::WordOption;
  EXPECT_EQ(rec.optionsSet, (std::vector<std::pair<O, bool>>{{O::CheckGrammarAsYouType, false},
                                                             {O::SuggestSpellingCorrections, false},
                                                             {O::CheckGrammarWithSpelling, false}}));
  EXPECT_EQ(rec.displayAlerts, 0);
  EXPECT_EQ(rec.screenUpdating, false);
  EXPECT_EQ(rec.automationSecurity, 3);
  ASSERT_EQ(rec.opens.size(), 2u);
  // No password and no read-only flag may be passed, for either document.
  for (const auto& args : rec.opens) {
    EXPECT_FALSE(args.passwordDocument.has_value());
    EXPECT_FALSE(args.readOnly);
  }
  EXPECT_EQ(rec.closes, 2);
  EXPECT_EQ(rec.quits, 1);
  // End steps in the conversion's order: panel, pointer, message, quit, button.
  const QStringList trace = view_.Trace();
  // The search matches whole entries, so "progress:" finds the step that clears the panel and not
  // one that names a document. The last match is taken for steps that can occur more than once.
  const qsizetype clear = trace.lastIndexOf(QStringLiteral("progress:"));
  const qsizetype idle = trace.lastIndexOf(QStringLiteral("busy:0"));
  const qsizetype done = trace.indexOf(QStringLiteral("message:类型转换完成！"));
  const qsizetype enable = trace.lastIndexOf(QStringLiteral("button:1"));
  EXPECT_TRUE(clear < idle && idle < done && done < enable) << trace.join(QLatin1Char('|')).toStdString();
}

TEST_F(ConvertRun, OutputFolderIsCreatedFromTheTrimmedText) {
  const QString a = Src(QStringLiteral("a.doc"));
  // The blanks must go before the path is used, both for creating the folder and for building the
  // target; otherwise the SaveAs path would contain them.
  RunConvert(Options(QStringLiteral("RTF文件(*.RTF)"), QStringLiteral("  ") + out_ + QStringLiteral("  ")), {a}, view_);
  EXPECT_TRUE(QFileInfo(out_).isDir());
  EXPECT_EQ(SaveAsCalls(), QStringList{out_ + QStringLiteral("/a.rtf:6")});
  EXPECT_TRUE(LogLines().isEmpty());
}

TEST_F(ConvertRun, BlankEntriesAreSkippedWithoutProgressAndNumbersKeepTheirPlace) {
  const QString a = Src(QStringLiteral("a.doc")), c = Src(QStringLiteral("c.doc"));
  // The number shown is the place in the list, not a count of converted documents, so c is third
  // although it is the second to be saved.
  RunConvert(Options(QStringLiteral("RTF文件(*.RTF)")), {a, QStringLiteral("   "), c}, view_);
  EXPECT_EQ(view_.Progress(),
            (QStringList{QStringLiteral("转换第1个：") + a, QStringLiteral("转换第3个：") + c, QString()}));
  EXPECT_EQ(SaveAsCalls().size(), 2);
  EXPECT_TRUE(LogLines().isEmpty());
}

TEST_F(ConvertRun, NameWithoutExtensionIsLoggedAndNeverReusesTheLastOutputPath) {
  // Two ways to lack an extension: "readme" has no dot at all, and "my.dir/notes" has one only in
  // its folder, so the dot must be looked for in the file name alone. Both follow a.doc, whose
  // target "a.rtf" would be used again if the path were not reset for each entry.
  const QString a = Src(QStringLiteral("a.doc")), bad = Src(QStringLiteral("readme")),
                dotDir = tmp_.filePath(QStringLiteral("my.dir/notes")), c = Src(QStringLiteral("c.doc"));
  QDir().mkpath(tmp_.filePath(QStringLiteral("my.dir")));
  WriteBytes(dotDir, "x");
  view_.Answer(MsgResult::Cancel);  // the log offer
  const automation::RunResult r = RunConvert(Options(QStringLiteral("RTF文件(*.RTF)")), {a, bad, dotDir, c}, view_);
  EXPECT_TRUE(r.loggedFailure);
  // The good entries on both sides of the bad ones are still converted.
  EXPECT_EQ(SaveAsCalls(), (QStringList{out_ + QStringLiteral("/a.rtf:6"), out_ + QStringLiteral("/c.rtf:6")}));
  const QStringList lines = LogLines();
  ASSERT_EQ(lines.size(), 2);
  EXPECT_TRUE(lines[0].contains(QStringLiteral("\t类型转换操作\t处理") + bad + QStringLiteral("处错：\t")));
  EXPECT_TRUE(lines[1].contains(QStringLiteral("处理") + dotDir + QStringLiteral("处错：")));
  // No question was asked for them, and nothing else was opened.
  EXPECT_EQ(word_.Instances()[0].opens.size(), 2u);
  EXPECT_EQ(view_.MessageTexts().size(), 2);  // completion and log offer
}

TEST_F(ConvertRun, ExistingTargetAsksAndOnlyYesOverwrites) {
  const QString a = Src(QStringLiteral("a.doc"), "new text");
  QDir().mkpath(out_);
  const QString target = out_ + QStringLiteral("/a.txt");
  struct Case {
    MsgResult answer;
    QByteArray after;
  } cases[] = {{MsgResult::No, "old"}, {MsgResult::Cancel, "old"}, {MsgResult::Yes, "new text"}};
  for (const auto& c : cases) {
    // Restored for each row, as a Yes replaces the content. Every row therefore starts from an
    // existing target and gets the question.
    WriteBytes(target, "old");
    ViewDouble view;
    view.Answer(c.answer);
    const automation::RunResult r = RunConvert(Options(QStringLiteral("文本文件(*.txt)")), {a}, view);
    // Stops the row before Messages()[0] is read from a list that is too short; the exact count is
    // checked further down.
    ASSERT_GE(view.Messages().size(), 2u);
    const testsupport::ViewCall q = view.Messages()[0];
    EXPECT_EQ(q.text, QStringLiteral("同名文件“") + target + QStringLiteral("”已经存在，是否覆盖？"));
    EXPECT_EQ(q.icon, MsgIcon::Question);
    EXPECT_EQ(q.buttons, MsgButtons::YesNo);
    EXPECT_EQ(q.defaultButton, MsgResult::Yes);
    EXPECT_EQ(view.Messages().back().text, QStringLiteral("类型转换完成！"));
    EXPECT_EQ(view.Messages().size(), 2u);  // no log offer
    // Declining is a choice of the user, not a failure, so it neither writes to the log nor leads
    // to the log offer.
    EXPECT_FALSE(r.loggedFailure);
    EXPECT_EQ(ReadBytes(target), c.after);
    // back() is the instance of this row's run. Outside WPS mode one is started even if every
    // entry is declined, but a declined document is never opened in it.
    EXPECT_EQ(word_.Instances().back().opens.size(), c.answer == MsgResult::Yes ? 1u : 0u);
  }
  EXPECT_TRUE(LogLines().isEmpty());
}

TEST_F(ConvertRun, TargetThatIsTheSourceItselfIsRefusedAndLoggedWhateverTheSpelling) {
  // Source and chosen type both end in .doc, so each folder below leads to a target that is a.doc
  // itself under another path.
  const QString a = Src(QStringLiteral("a.doc"), "the source");
  const QString link = tmp_.filePath(QStringLiteral("link"));
  ASSERT_TRUE(QFile::link(src_, link));
  // A hard link to the source under the target's name is the same file too.
  QDir().mkpath(out_);
  // Comparing paths, even resolved ones, cannot catch this case: a hard link is a full name of its
  // own, and only the identity of the file on disk gives it away. Both names lie under tmp_, as
  // hard links cannot cross file systems.
  ASSERT_EQ(::link(QFile::encodeName(a).constData(), QFile::encodeName(out_ + QStringLiteral("/a.doc")).constData()),
            0);
  struct Case {
    const char* what;
    QString folder;
  } cases[] = {
      {"same folder", src_},
      {"dot segment", src_ + QStringLiteral("/./")},
      {"double separator", src_ + QStringLiteral("//")},
      {"symbolic link", link},
      {"hard link", out_},
  };
  for (const auto& c : cases) {
    ViewDouble view;
    // The refusal must hold even with a Yes waiting for the overwrite question: saving here would
    // replace the user's source document.
    view.Answer(MsgResult::Yes);     // overwrite?
    view.Answer(MsgResult::Cancel);  // the log offer
    // Each row writes one entry to the same log, so the old file is removed to keep the count at
    // one.
    QFile::remove(automation::Env().LogFile);
    const automation::RunResult r = RunConvert(Options(QStringLiteral("Word 2003文档(*.doc)"), c.folder), {a}, view);
    EXPECT_TRUE(r.loggedFailure) << c.what;
    EXPECT_EQ(ReadBytes(a), "the source") << c.what;
    // Covers the rows before as well, since word_ keeps its events for the whole test.
    EXPECT_TRUE(SaveAsCalls().isEmpty()) << c.what;
    const QStringList lines = LogLines();
    ASSERT_EQ(lines.size(), 1) << c.what;
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("处错：\t") + SameFileDescription())) << lines[0].toStdString();
    EXPECT_EQ(view.MessageTexts().last(), QStringLiteral("日志文件记录了处理过程中发生的异常，\r\n是否查看日志文件？"))
        << c.what;
  }
  EXPECT_EQ(word_.Instances().back().opens.size(), 0u);
}

TEST_F(ConvertRun, AFailedDocumentIsLoggedAndTheRunGoesOn) {
  const QString a = Src(QStringLiteral("a.doc")), b = Src(QStringLiteral("b.doc")), c = Src(QStringLiteral("c.doc"));
  const QString missing = src_ + QStringLiteral("/gone.doc");
  // The run fails at three different points: b cannot be opened, gone.doc does not exist, and c
  // opens but cannot be saved. Each adds one log entry, in list order, and a.doc still comes out.
  word_.FailOpen(b, automation::kErrPasswordRequired, QStringLiteral("The password is incorrect."));
  word_.FailSave(out_ + QStringLiteral("/c.docx"));
  view_.Answer(MsgResult::OK);  // the log offer opens the log
  const automation::RunResult r =
      RunConvert(Options(QStringLiteral("Word 2007文档(*.docx)")), {a, b, missing, c}, view_);
  EXPECT_TRUE(r.loggedFailure);
  const QStringList lines = LogLines();
  ASSERT_EQ(lines.size(), 3);
  EXPECT_TRUE(lines[0].contains(b) && lines[0].endsWith(QStringLiteral("The password is incorrect.")));
  EXPECT_TRUE(lines[1].contains(missing));
  EXPECT_TRUE(lines[2].contains(c));
  EXPECT_TRUE(QFileInfo(out_ + QStringLiteral("/a.docx")).isFile());
  // b and the missing file were never opened, so they have nothing to close.
  EXPECT_EQ(word_.Instances()[0].closes, 2);  // a and c; the failed save still closes
  EXPECT_EQ(view_.EditorOpens(), QStringList{automation::Env().LogFile});
}

TEST_F(ConvertRun, WpsModeStartsAnInstanceAfterTheQuestionAndNoneForDeclinedEntries) {
  automation::Env().IsWPS = true;
  const QString a = Src(QStringLiteral("a.doc")), b = Src(QStringLiteral("b.doc"));
  QDir().mkpath(out_);
  WriteBytes(out_ + QStringLiteral("/a.rtf"), "old");
  WriteBytes(out_ + QStringLiteral("/b.rtf"), "old");
  // Both targets exist and both questions get No, so the first run has nothing to convert and must
  // not start an instance.
  view_.Answer(MsgResult::No);
  view_.Answer(MsgResult::No);
  RunConvert(Options(QStringLiteral("RTF文件(*.RTF)")), {a, b}, view_);
  EXPECT_EQ(word_.CreationAttempts(), 0);
  EXPECT_EQ(view_.MessageTexts().last(), QStringLiteral("类型转换完成！"));

  // A new double keeps the messages and answers of the first run apart. The declined targets are
  // still on disk, so a and b are asked about again, while c has no target yet and needs no
  // answer.
  ViewDouble view;
  view.Answer(MsgResult::Yes);
  view.Answer(MsgResult::No);
  RunConvert(Options(QStringLiteral("RTF文件(*.RTF)")), {a, b, Src(QStringLiteral("c.doc"))}, view);
  EXPECT_EQ(word_.InstancesCreated(), 2);  // a (answered Yes) and c (no question)
  // One quit in total, and it belongs to the second instance, the one started for c.
  EXPECT_EQ(word_.TotalQuits(), 1);
  EXPECT_EQ(word_.Instances()[1].quits, 1);
}

}  // namespace
}  // namespace output
