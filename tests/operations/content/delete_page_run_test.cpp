// The page-deletion run over the Word double: the page arithmetic, the
// order of the document step, the run's shape and the read-only rule.
#include "operations/content/delete_page_run.h"

#include "automation/environment.h"
#include "tests/support/fake_word.h"
#include "tests/support/view_double.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using automation::Env;
using automation::WordOption;
using content::ChosenPage;
using content::DeletePageOptions;
using content::PageNumber;
using testsupport::FakeWord;
using testsupport::ViewDouble;

// Checks page deletion at two levels: the pure choice of a page from the box's text, direction and
// page count, and whole runs over a Word double. In the double's texts a form feed separates
// pages, so the expected results can be written as short strings. The run tests compare the
// remaining text, the recorded office calls, the order of view events and the log. The fixture
// saves the global environment, points it at a log in its own temporary folder and restores it
// afterwards. The last test switches the double to real files, because it depends on write
// permission.
DeletePageOptions Opts(bool fromEnd, const QString& number) {
  DeletePageOptions o;
  o.fromEnd = fromEnd;
  o.number = number;
  return o;
}

TEST(DeletePageNumbers, BoxTextAndDirectionChooseThePage) {
  struct Case {
    bool fromEnd;
    const char* text;
    int pages;
    int page;  // 0: none
  };
  // Counting from the end gives pages - n + 1: with three pages, 1 names page 3 - 1 + 1 = 3, 3
  // names page 1, and 4 gives 0, which is no page. Leading zeros are accepted, so 007 is 7. Empty
  // text, letters, a minus sign and numbers too large for an int name no page either.
  const std::vector<Case> cases = {
      {true, "1", 3, 3},           {true, "2", 3, 2},
      {true, "3", 3, 1},           {true, "4", 3, 0},
      {true, "0", 3, 0},           {false, "1", 3, 1},
      {false, "3", 3, 3},          {false, "4", 3, 0},
      {false, "0", 3, 0},          {false, "007", 9, 7},
      {true, "1", 1, 1},           {false, "1", 1, 1},
      {false, "2147483647", 3, 0}, {true, "2147483647", 3, 0},
      {false, "2147483648", 3, 0}, {true, "99999999999999999999999", 3, 0},
      {false, "", 3, 0},           {false, "1a", 3, 0},
      {false, "-1", 3, 0},         {true, "-1", 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fromEnd ? "倒数 " : "顺数 ") + c.text + " of " + std::to_string(c.pages));
    // PageNumber's optional result goes straight in, so text that is not a usable number must also
    // come out as 0.
    EXPECT_EQ(ChosenPage(c.fromEnd, PageNumber(QString::fromLatin1(c.text)), c.pages), c.page);
  }
  // The largest int still parses and one more does not. The table cannot show this difference,
  // because both end as no page there.
  EXPECT_EQ(PageNumber(QStringLiteral("2147483647")), 2147483647);
  EXPECT_FALSE(PageNumber(QStringLiteral("2147483648")).has_value());
}

class DeletePageRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = Env();
    Env().IsWPS = false;
    Env().IsRecordError = true;
    Env().LogFile = dir_.filePath("Pelmaron.log");
    installed_ = word_.Install();
  }
  // The double is uninstalled before the saved environment is copied back, the reverse of SetUp.
  void TearDown() override {
    installed_.reset();
    Env() = saved_;
  }
  // A file on disk (the read-only test looks at it) whose document the double holds.
  QString Doc(const QString& name, const QString& text) {
    const QString path = dir_.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    word_.AddDocument(path, text);
    return path;
  }
  // Returns an empty string when no log file exists, so a run without errors and a missing log
  // look the same here.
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

TEST_F(DeletePageRunTest, PageArithmeticTrailingBreakAndSavingOnlyChangedDocuments) {
  struct Case {
    const char* name;
    QString text;
    DeletePageOptions options;
    QString after;
    bool saved;
  };
  const QString three = QStringLiteral("一\f二\f三");
  // From end 1 removes page three and leaves 一\f二\f; removing the trailing break then gives 一\f二.
  // A number that names no page deletes nothing, yet 一\f still loses its break and is therefore
  // saved. The empty document has nothing to lose, so it is not saved. 4294967296 is 2 to the
  // power 32, which would turn into 0 if it were cut to 32 bits.
  const std::vector<Case> cases = {
      // the last page's text goes, then the break left before the end
      {"from end 1", three, Opts(true, "1"), QStringLiteral("一\f二"), true},
      {"from start 1", three, Opts(false, "1"), QStringLiteral("二\f三"), true},
      {"from start 2", three, Opts(false, "2"), QStringLiteral("一\f三"), true},
      {"from end 3", three, Opts(true, "3"), QStringLiteral("二\f三"), true},
      {"zero", three, Opts(true, "0"), three, false},
      {"beyond", three, Opts(false, "4"), three, false},
      {"out of range", three, Opts(true, "4294967296"), three, false},
      // nothing deleted, the trailing break still goes
      {"ends in a break", QStringLiteral("一\f"), Opts(false, "0"), QStringLiteral("一"), true},
      {"one page", QStringLiteral("一"), Opts(true, "1"), QString(), true},
      {"empty", QString(), Opts(true, "1"), QString(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has its own file name, because the double is shared by all passes and an earlier
    // save under the same path would spoil the check below.
    const QString path = Doc(QString::fromLatin1(c.name) + QStringLiteral(".docx"), c.text);
    ViewDouble view;
    const auto result = content::RunDeletePage(c.options, {path}, view);
    EXPECT_EQ(result.failedEntries, 0);
    EXPECT_EQ(word_.Text(path), c.after);
    EXPECT_EQ(word_.Saved().contains(path), c.saved);
  }
  EXPECT_TRUE(Log().isEmpty());
}

TEST_F(DeletePageRunTest, DocumentStepOrder) {
  const QString path = Doc(QStringLiteral("a.doc"), QStringLiteral("一\f二\f三"));
  ViewDouble view;
  content::RunDeletePage(Opts(true, "2"), {path}, view);
  // The count comes before the deletion because counting from the end needs it: 3 - 2 + 1 = 2,
  // hence Pages.Delete:2. The trailing break is removed before saving so that the file on disk
  // reflects it.
  EXPECT_EQ(word_.Instances().at(0).calls.mid(word_.Instances().at(0).calls.indexOf(QStringLiteral("Open:") + path)),
            (QStringList{QStringLiteral("Open:") + path, QStringLiteral("Pages.Count"),
                         QStringLiteral("Pages.Delete:2"), QStringLiteral("Pages.RemoveTrailingBreak"),
                         QStringLiteral("Save:") + path, QStringLiteral("Close:") + path, QStringLiteral("Quit")}));
  // Opened with the file name only.
  const automation::OpenArgs& open = word_.Instances().at(0).opens.at(0);
  EXPECT_FALSE(open.passwordDocument.has_value());
  EXPECT_FALSE(open.readOnly);
  // A number naming no page asks for no deletion.
  content::RunDeletePage(Opts(false, "9"), {path}, view);
  // The second run has its own office, at index 1. The number 9 lies beyond the last page, so no
  // deletion is asked for, but the trailing break step still runs.
  EXPECT_FALSE(word_.Instances().at(1).calls.join(u' ').contains(QStringLiteral("Pages.Delete")));
  EXPECT_TRUE(word_.Instances().at(1).calls.contains(QStringLiteral("Pages.RemoveTrailingBreak")));
}

TEST_F(DeletePageRunTest, RunShapeOptionsBusyOrderAndEndSteps) {
  ViewDouble empty;
  content::RunDeletePage(Opts(true, "1"), {}, empty);
  EXPECT_EQ(empty.MessageTexts(), QStringList{QStringLiteral("没有需要处理的文档！")});
  EXPECT_EQ(word_.CreationAttempts(), 0);

  const QString a = Doc(QStringLiteral("a.docx"), QStringLiteral("一\f二"));
  const QString missing = dir_.filePath(QStringLiteral("missing.docx"));
  ViewDouble view;
  // Puts the office's start and quit into the view's trace, so their order relative to the view's
  // own steps can be compared in one list.
  word_.OnEvent([&view](const QString& e) {
    if (e.endsWith(QStringLiteral(":Create")) || e.endsWith(QStringLiteral(":Quit"))) view.Mark(e);
  });
  view.Answer(automation::MsgResult::OK);      // completion
  view.Answer(automation::MsgResult::Cancel);  // log offer
  const auto result = content::RunDeletePage(Opts(true, "1"), {a, missing}, view);
  EXPECT_TRUE(result.loggedFailure);
  // Here the button and the busy state change before the office starts, the other way round from
  // the Chinese conversion run. The office has quit before the completion message appears, and the
  // log is offered only after the button is enabled again.
  EXPECT_EQ(view.Trace(),
            (QStringList{"button:0", "busy:1", "mark:1:Create", QStringLiteral("progress:处理第1个文档：") + a,
                         QStringLiteral("progress:处理第2个文档：") + missing, "progress:", "mark:1:Quit",
                         QStringLiteral("message:处理完成！"), "busy:0", "button:1",
                         QStringLiteral("message:日志文件记录了处理过程中发生的异常，\r\n是否查看日志文件？")}));
  const auto& options = word_.Instances().at(0).optionsSet;
  ASSERT_EQ(options.size(), 4u);
  EXPECT_EQ(options[0].first, WordOption::SuggestSpellingCorrections);
  EXPECT_EQ(options[1].first, WordOption::CheckGrammarAsYouType);
  EXPECT_EQ(options[2].first, WordOption::CheckGrammarWithSpelling);
  EXPECT_EQ(options[3].first, WordOption::SaveNormalPrompt);
  EXPECT_TRUE(Log().contains(QStringLiteral("批量删除指定页面\t处理") + missing + QStringLiteral("处错：\t")));
}

// Paths shorter than 250 characters lose their read-only mark first; longer
// ones reach the office as they are and fail when it saves.
TEST_F(DeletePageRunTest, ReadOnlyFilesAreMadeWritableOnlyBelow250Characters) {
  // From here the double works on the files themselves: the test registers no text, and a save
  // needs write permission on disk.
  word_.SetDiskBacked(true);
  QString folder = dir_.path();
  // Nested folders of 40 characters bring the path near the limit without one very long name. As
  // each pass adds 41 characters, a shorter start ends between 200 and 240, which leaves room for
  // a file name in a path of 249.
  while (folder.size() < 200) {
    folder += QStringLiteral("/") + QString(40, u'd');
    ASSERT_TRUE(QDir().mkpath(folder));
  }
  // Fills the name with as many letters as the wanted length needs, the 5 being the length of
  // .docx. With a folder of 235 characters the stem has 236, so a path of 249 takes 249 - 236 - 5
  // = 8 letters. The text is written before the file is made read-only.
  auto fileOfLength = [&](int length) {
    const QString stem = folder + QStringLiteral("/");
    const QString path = stem + QString(length - stem.size() - 5, u'f') + QStringLiteral(".docx");
    EXPECT_EQ(path.size(), length);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("一\f二").toUtf8());
    f.close();
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup);
    return path;
  };
  const QString p249 = fileOfLength(249);
  const QString p250 = fileOfLength(250);
  ViewDouble view;
  // Declines the offer to open the log, which the failing second document brings up.
  view.defaultAnswer = automation::MsgResult::Cancel;
  const auto result = content::RunDeletePage(Opts(true, "1"), {p249, p250}, view);
  EXPECT_TRUE(QFile::permissions(p249) & QFile::WriteOwner);
  // Page two goes and leaves 一\f, then the trailing break goes as well.
  EXPECT_EQ(word_.Text(p249), QStringLiteral("一"));
  // At exactly 250 characters the mark stays, so the limit itself belongs to the long paths, and
  // this is the one entry that fails.
  EXPECT_FALSE(QFile::permissions(p250) & QFile::WriteOwner);
  EXPECT_EQ(result.failedEntries, 1);
  const QString log = Log();
  EXPECT_FALSE(log.contains(p249));
  EXPECT_TRUE(log.contains(QStringLiteral("处理") + p250 + QStringLiteral("处错：")));
  // Read from disk and not through the double, to show that the failed save left the content as it
  // was.
  QFile f(p250);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(f.readAll()), QStringLiteral("一\f二"));
}

}  // namespace
