// The removal run over the Word double: names and completion texts, the
// checks, the order of the document step and its failures.
#include "operations/content/unhyperlink_run.h"

#include "automation/environment.h"
#include "tests/support/fake_word.h"
#include "tests/support/view_double.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using automation::Env;
using automation::WordOption;
using content::UnHyperlinkOptions;
using testsupport::FakeDocData;
using testsupport::FakeWord;
using testsupport::ViewDouble;

// The flags follow the order of the boxes on the page: links, lists, comments, fields.
UnHyperlinkOptions Opts(bool links, bool lists, bool comments, bool fields) {
  UnHyperlinkOptions o;
  o.unHyperlink = links;
  o.autoLists = lists;
  o.deleteComments = comments;
  o.delYu = fields;
  return o;
}

// More than one item of each kind makes the order of removal visible in the call list. The three
// addresses differ, so a test can tell which link was left behind.
FakeDocData Full() {
  FakeDocData d;
  d.text = QStringLiteral("body");
  d.hyperlinks = {QStringLiteral("http://a/"), QStringLiteral("http://b/"), QStringLiteral("http://c/")};
  d.lists = 2;
  d.comments = 2;
  d.fields = 2;
  return d;
}

// Runs against the Word double with the log in a temporary folder. Settings and installation are
// undone in TearDown, so tests do not depend on each other.
class UnHyperlinkRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = Env();
    Env().IsWPS = false;
    Env().IsRecordError = true;
    Env().LogFile = dir_.filePath("Pelmaron.log");
    // Installed after the environment was saved; TearDown goes the opposite way, dropping the
    // installation first and then restoring the saved settings over whatever is left.
    installed_ = word_.Install();
  }
  void TearDown() override {
    installed_.reset();
    Env() = saved_;
  }
  QStringList LogLines() const {
    QFile f(Env().LogFile);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromLocal8Bit(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  }
  // The calls of instance 1 after its configuration.
  QStringList DocumentCalls() const {
    QStringList out;
    // Recorded settings contain "=", so filtering them and "Options" leaves the method calls. The
    // index 0 needs a Word to have been created, which holds only after a run that got past its
    // checks.
    for (const QString& c : word_.Instances().at(0).calls)
      if (!c.contains(u'=') && c != QLatin1String("Options")) out << c;
    return out;
  }

  automation::Environment saved_;
  QTemporaryDir dir_;
  FakeWord word_;
  std::unique_ptr<FakeWord::Installed> installed_;
  ViewDouble view_;
};

// The links name ends in a space, which separates the two names when both boxes are ticked and
// stays at the end when only the first is. Comments and fields add nothing, so the completion text
// is then just "完成！".
TEST_F(UnHyperlinkRunTest, NameAndCompletionFollowTheFirstTwoBoxes) {
  struct Case {
    UnHyperlinkOptions options;
    QString name;
  };
  const std::vector<Case> cases = {
      {Opts(true, false, false, false), QStringLiteral("批量取消文档超链接 ")},
      {Opts(false, true, false, false), QStringLiteral("批量取消文档自动序号")},
      {Opts(true, true, true, true), QStringLiteral("批量取消文档超链接 批量取消文档自动序号")},
      {Opts(false, false, true, false), QString()},
      {Opts(false, false, false, true), QString()},
      {Opts(false, false, true, true), QString()},
  };
  const QString path = QStringLiteral("/d/a.docx");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    word_.AddDocument(path, Full());
    word_.FailSave(path);  // a logged failure shows the name in the log
    ViewDouble view;
    view.defaultAnswer = automation::MsgResult::Cancel;
    content::RunUnHyperlink(c.options, {path}, view);
    // The completion text is the first message; value(0) gives an empty string rather than failing
    // hard if none was shown.
    EXPECT_EQ(view.MessageTexts().value(0), c.name + QStringLiteral("完成！"));
    const QStringList log = LogLines();
    ASSERT_FALSE(log.isEmpty());
    // The name is the second tab-separated column. All cases write to the same log, so only its
    // last line belongs to the current one.
    EXPECT_EQ(log.last().section(u'\t', 1, 1), c.name);
  }
  const automation::RunSpec spec = content::UnHyperlinkRunSpec(Opts(true, false, false, false));
  const automation::OptionSet options = {WordOption::CheckGrammarAsYouType, WordOption::SuggestSpellingCorrections,
                                         WordOption::CheckGrammarWithSpelling, WordOption::SaveNormalPrompt};
  EXPECT_EQ(spec.options, options);
  EXPECT_EQ(spec.endSteps, automation::DefaultEndSteps());
  EXPECT_EQ(spec.busyOrder, automation::RunSpec::BusyOrder::ButtonWordPointer);
}

// With nothing ticked and an empty list the message still appears, so the list is checked before
// the boxes. Only a list with entries reaches the second check, which ends without a word.
TEST_F(UnHyperlinkRunTest, EmptyListFirstThenNothingTickedEndsSilently) {
  content::RunUnHyperlink(Opts(false, false, false, false), {}, view_);
  EXPECT_EQ(view_.MessageTexts(), QStringList{QStringLiteral("没有需要处理的文档！")});
  view_.Clear();
  content::RunUnHyperlink(Opts(true, false, false, false), {}, view_);
  EXPECT_EQ(view_.MessageTexts(), QStringList{QStringLiteral("没有需要处理的文档！")});
  view_.Clear();
  word_.AddDocument(QStringLiteral("/d/a.doc"), Full());
  const auto result = content::RunUnHyperlink(Opts(false, false, false, false), {QStringLiteral("/d/a.doc")}, view_);
  EXPECT_FALSE(result.ran);
  EXPECT_TRUE(view_.calls.empty()) << "no message, no pointer, the button untouched";
  // The refusal comes before Word is started, so an idle click costs no office launch.
  EXPECT_EQ(word_.CreationAttempts(), 0);
}

// Links go from the last to the first, so deleting one does not renumber those still to come;
// lists, comments and fields are expected in ascending order. The single Save follows all
// removals.
TEST_F(UnHyperlinkRunTest, StepRemovesInItsOwnOrderThenSavesOnce) {
  const QString path = QStringLiteral("/d/a.docx");
  word_.AddDocument(path, Full());
  content::RunUnHyperlink(Opts(true, true, true, true), {path}, view_);
  const QStringList expected = {
      "Open:" + path,          "DeleteHyperlink:3",      "DeleteHyperlink:2", "DeleteHyperlink:1",
      "ConvertNumbersToText:1", "ConvertNumbersToText:2", "DeleteComment:1",   "DeleteComment:2",
      "FieldsCount",           "Unlink:1",               "Unlink:2",          "Save:" + path,
      "Close:" + path,         "Quit"};
  EXPECT_EQ(DocumentCalls(), expected);
  const FakeDocData& after = word_.Document(path);
  EXPECT_TRUE(after.hyperlinks.empty());
  EXPECT_EQ(after.lists + after.comments + after.fields, 0);
  EXPECT_EQ(word_.Instances().at(0).opens.at(0).passwordDocument, std::nullopt) << "the path only";
  // The run saves back to the path it opened, so the document must be opened for writing.
  EXPECT_FALSE(word_.Instances().at(0).opens.at(0).readOnly);
}

// The ticked lists box leaves no call because there are no lists. The fields box leaves only the
// count, and as that is zero no Unlink follows.
TEST_F(UnHyperlinkRunTest, UntickedKindsAndAFieldlessDocumentAreNotTouched) {
  const QString path = QStringLiteral("/d/a.docx");
  FakeDocData none;
  word_.AddDocument(path, none);
  content::RunUnHyperlink(Opts(false, true, false, true), {path}, view_);
  EXPECT_EQ(DocumentCalls(), (QStringList{"Open:" + path, "FieldsCount", "Save:" + path, "Close:" + path, "Quit"}))
      << "no fields: not enumerated; an empty document is saved all the same";
}

TEST_F(UnHyperlinkRunTest, AFailingCallIsSkippedLoggedAndTheRestRuns) {
  const QString a = QStringLiteral("/d/a.docx"), b = QStringLiteral("/d/b.doc");
  FakeDocData d = Full();
  d.failRemoval = QStringLiteral("DeleteHyperlink:2");
  word_.AddDocument(a, d);
  word_.AddDocument(b, Full());
  view_.defaultAnswer = automation::MsgResult::Cancel;
  const auto result = content::RunUnHyperlink(Opts(true, false, true, false), {a, QStringLiteral(" "), b}, view_);
  EXPECT_TRUE(result.loggedFailure);
  const QStringList log = LogLines();
  // One failing call gives one line, though link 1 and both comments are processed after it. The
  // size is asserted because log[0] is read next.
  ASSERT_EQ(log.size(), 1);
  EXPECT_TRUE(log[0].contains(a));
  const FakeDocData& after = word_.Document(a);
  EXPECT_EQ(after.hyperlinks, std::vector<QString>{QStringLiteral("http://b/")}) << "the others went";
  EXPECT_EQ(after.comments, 0);
  EXPECT_TRUE(word_.Document(b).hyperlinks.empty());
  EXPECT_EQ(view_.Progress().filter(QStringLiteral("个文档：")).size(), 2) << "the blank entry shows no progress";
  // Three entries but two opens: the blank one is dropped before Word is asked for anything.
  EXPECT_EQ(word_.Events().filter(QStringLiteral("Open:")).size(), 2);
  EXPECT_EQ(view_.MessageTexts().size(), 2) << "completion, then the log offer";
}

// A failed save is one log line, and the file keeps what it had.
TEST_F(UnHyperlinkRunTest, FailedSaveIsLoggedOnceAndTheDocumentCloses) {
  const QString path = QStringLiteral("/d/ro.doc");
  word_.AddDocument(path, Full());
  word_.FailSave(path);
  // Cancel declines the offer to show the log, which follows the completion message once a failure
  // was recorded.
  view_.defaultAnswer = automation::MsgResult::Cancel;
  content::RunUnHyperlink(Opts(false, false, true, false), {path}, view_);
  EXPECT_EQ(LogLines().size(), 1);
  // The comment was removed in the open document only; the stored one changes on a successful
  // save, so both comments are still there.
  EXPECT_EQ(word_.Document(path).comments, 2) << "nothing written";
}

}  // namespace
