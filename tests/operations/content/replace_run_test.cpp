// The find-and-replace run over the Word double: checks, the order of the
// document step, the option rules and the read-only treatment.
#include "operations/content/replace_run.h"

#include "automation/environment.h"
#include "tests/support/fake_word.h"
#include "tests/support/view_double.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using automation::Env;
using automation::MsgIcon;
using automation::WordOption;
using content::ReplaceOptions;
using testsupport::FakeDocData;
using testsupport::FakeShape;
using testsupport::FakeWord;
using testsupport::ViewDouble;

// Env() with a log in a temp folder, restored afterwards.
class ReplaceRunTest : public ::testing::Test {
 protected:
  // Env() is shared by the whole process, so it is copied before the first change. Recording is
  // switched on with a log of the test's own, which lets a test read exactly the lines its runs
  // wrote.
  void SetUp() override {
    saved_ = Env();
    Env().IsWPS = false;
    Env().IsRecordError = true;
    Env().LogFile = dir_.filePath("Pelmaron.log");
    installed_ = word_.Install();
  }
  // The reverse of SetUp: the double is taken out first, then Env() is put back as a whole, which
  // also undoes what a single test changed, such as IsWPS.
  void TearDown() override {
    installed_.reset();
    Env() = saved_;
  }
  // Reads the whole log in the local 8-bit encoding. A log that was never written gives an empty
  // string, so a run without failures needs no special case.
  QString Log() const {
    QFile f(Env().LogFile);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromLocal8Bit(f.readAll());
  }
  // Writes a real file and returns its full path. The QFile closes when it goes out of scope, so
  // the content is on disk before the caller uses the path. An existing file of that name is
  // overwritten.
  QString Touch(const QString& name, const QByteArray& content = "text") {
    const QString path = dir_.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    return path;
  }
  // Sets only the two texts; the other options keep the defaults of ReplaceOptions, and a test
  // changes just those it is about.
  static ReplaceOptions Opts(const QString& find, const QString& with) {
    ReplaceOptions o;
    o.findText = find;
    o.replaceWith = with;
    return o;
  }

  automation::Environment saved_;
  QTemporaryDir dir_;
  FakeWord word_;
  // Held by pointer so that TearDown can end the installation at a chosen moment. It is declared
  // after word_ and so is destroyed before it.
  std::unique_ptr<FakeWord::Installed> installed_;
  ViewDouble view_;
};

TEST_F(ReplaceRunTest, SpecNamesTheOperationAndSwitchesAllFiveOptionsOff) {
  const automation::RunSpec spec = content::ReplaceRunSpec(Opts("a", "b"));
  EXPECT_EQ(spec.actionName, QStringLiteral("批量内容替换操作"));
  EXPECT_EQ(spec.completionText, QStringLiteral("字符替换完成！"));
  EXPECT_EQ(spec.emptyListText, QStringLiteral("没有需要处理的文档！"));
  const automation::OptionSet all = {WordOption::SaveNormalPrompt, WordOption::CheckSpellingAsYouType,
                                     WordOption::CheckGrammarAsYouType, WordOption::SuggestSpellingCorrections,
                                     WordOption::CheckGrammarWithSpelling};
  // Equality of the whole set: an option too many fails as well as a missing one.
  EXPECT_EQ(spec.options, all);
  EXPECT_EQ(spec.endSteps, automation::DefaultEndSteps());
  EXPECT_FALSE(spec.blankEntrySkipsStep);  // the step itself stops after the WPS start
}

TEST_F(ReplaceRunTest, ChecksStopBeforeWordStarts) {
  struct Case {
    const char* name;
    QStringList entries;
    QString find;
    QString message;
    bool focus;
  };
  const QString doc = Touch("a.txt");
  // The last row fixes the order of the two checks: with both faults present, only the message
  // about the list appears and the focus stays put.
  const std::vector<Case> cases = {
      {"empty list", {}, "a", QStringLiteral("没有需要处理的文档！"), false},
      {"empty find text", {doc}, "", QStringLiteral("请输入要替换的字符！"), true},
      {"empty list wins over empty find", {}, "", QStringLiteral("没有需要处理的文档！"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The view is shared by the cases. Without emptying it, the second case would find two
    // messages where exactly one is expected.
    view_.Clear();
    view_.focused.clear();
    const auto result = content::RunReplace(Opts(c.find, "x"), c.entries, view_);
    EXPECT_FALSE(result.ran);
    ASSERT_EQ(view_.Messages().size(), 1u);
    EXPECT_EQ(view_.Messages()[0].text, c.message);
    EXPECT_EQ(view_.Messages()[0].icon, MsgIcon::Information);
    EXPECT_EQ(view_.focused, c.focus ? QStringList{"txtFind"} : QStringList{});
    EXPECT_TRUE(view_.ButtonStates().empty()) << "the button never changes on a failed check";
    EXPECT_EQ(word_.CreationAttempts(), 0);
  }
}

TEST_F(ReplaceRunTest, BlankFindTextIsValidAndStepRunsInOrder) {
  const QString path = Touch("a.doc");
  word_.AddDocument(path, "a  b");
  // Only an empty find text is refused; two blanks are a valid one. They match once in "a  b",
  // which gives "a_b". Trimming the text before the check would break this.
  const auto result = content::RunReplace(Opts("  ", "_"), {path}, view_);
  EXPECT_TRUE(result.ran);
  EXPECT_FALSE(result.loggedFailure);
  EXPECT_EQ(word_.Text(path), "a_b");
  ASSERT_EQ(word_.Instances().size(), 1u);
  const auto& inst = word_.Instances()[0];
  ASSERT_EQ(inst.opens.size(), 1u);
  EXPECT_EQ(inst.opens[0].fileName, path);
  // The password is optional in the recorded call, so its presence is asserted before it is
  // dereferenced.
  ASSERT_TRUE(inst.opens[0].passwordDocument.has_value());
  EXPECT_EQ(*inst.opens[0].passwordDocument, QStringLiteral("7163"));
  EXPECT_FALSE(inst.opens[0].readOnly);
  // The double records other calls too. The filter keeps opening, saving, closing and the exact
  // call Quit, so the comparison is about their order and number alone.
  const QStringList calls = inst.calls.filter(QRegularExpression("^((Open|Save|Close):|Quit$)"));
  EXPECT_EQ(calls, QStringList({"Open:" + path, "Save:" + path, "Close:" + path, "Quit"}));
  // The password given on opening must not end up as the password of the saved document.
  EXPECT_EQ(word_.Document(path).password, QString());
  EXPECT_EQ(view_.MessageTexts().value(0), QStringLiteral("字符替换完成！"));
}

// A special character Word does not accept fails the document: logged with
// its reason, never opened nor saved, and the run goes on with the next one.
TEST_F(ReplaceRunTest, AnInvalidSpecialCharacterIsLoggedAndTheDocumentLeftAlone) {
  struct Case {
    const char* find;
    const char* with;
    // The part of the text the log has to quote: "^x" out of "a^x", and the bare "^" when nothing
    // follows it. "^?" and "^w" are refused only as replacement; the valid find text further down
    // contains both.
    const char* code;
  } cases[] = {{"a^x", "b", "^x"}, {"a", "^?", "^?"}, {"a^", "b", "^"}, {"a", "^w", "^w"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.find + std::string(" -> ") + c.with);
    // The log is removed for each case, so a line left by an earlier one cannot satisfy the search
    // below.
    QFile::remove(Env().LogFile);
    const QString bad = Touch("bad.doc"), good = Touch("good.doc");
    word_.AddDocument(bad, "a b");
    word_.AddDocument(good, "a b");
    // The double keeps the instances of earlier runs, so the count is taken first. Exactly one
    // more is expected: Word does start, and the text is refused before the document is opened.
    const auto before = word_.Instances().size();
    const auto result = content::RunReplace(Opts(c.find, c.with), {bad}, view_);
    EXPECT_TRUE(result.ran);
    EXPECT_TRUE(result.loggedFailure);
    EXPECT_TRUE(Log().contains(QStringLiteral("处理") + bad + QStringLiteral("处错：\t") + QString::fromLatin1(c.code) +
                               QStringLiteral(" 不是有效的特殊字符")))
        << Log().toStdString();
    ASSERT_EQ(word_.Instances().size(), before + 1);
    EXPECT_TRUE(word_.Instances().back().opens.empty()) << "never opened";
    EXPECT_EQ(word_.Text(bad), "a b");
  }
  // Valid codes pass the check and reach the document.
  const QString path = Touch("ok.doc");
  word_.AddDocument(path, "a b");
  // Only acceptance is tested here: no failure may be logged. What the codes match in the document
  // is not looked at.
  EXPECT_FALSE(content::RunReplace(Opts("^p^t^?^#^$^w^s^~^-^+^=^^^65^0065^u8364", "^p^t^l^m^n^&^^^65^u8364"), {path}, view_)
                   .loggedFailure)
      << Log().toStdString();
}

TEST_F(ReplaceRunTest, ShapeAndHyperlinkOptions) {
  struct Case {
    const char* name;
    bool shapes;
    bool links;
    bool matchCase;
    QString box, member, otherMember, link, sub;
  };
  // The third row matches case in the main text, giving "main XY AB", and still turns "AB.com"
  // into "XY.com": addresses are replaced without regard to case whatever the option says.
  const std::vector<Case> cases = {
      {"both off", false, false, false, "box ab", "grp ab", "no text ab", "http://AB.com/x", "http://x/#ab"},
      {"shapes on", true, false, false, "box XY", "grp XY", "no text ab", "http://AB.com/x", "http://x/#ab"},
      {"links on, case ignored", false, true, true, "box ab", "grp ab", "no text ab", "http://XY.com/x",
       "http://x/#XY"},
      {"both on", true, true, false, "box XY", "grp XY", "no text ab", "http://XY.com/x", "http://x/#XY"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeDocData data;
    data.text = "main ab AB";
    data.shapes.push_back(FakeShape{17, true, "box ab", {}});
    FakeShape group{automation::msoGroup, false, QString(), {}};
    group.items.push_back(FakeShape{17, true, "grp ab", {}});
    // This member has false as its second field, and its text must stay even with shapes on,
    // although it contains the find text.
    group.items.push_back(FakeShape{17, false, "no text ab", {}});
    // push_back stores a copy, so the group has to have its members before this line.
    data.shapes.push_back(group);
    // The double has no sub-address of its own: the layer strips it.
    data.hyperlinks = {"http://AB.com/x", "http://x/#ab"};
    const QString path = Touch(QStringLiteral("%1.doc").arg(c.name));
    word_.AddDocument(path, data);
    ReplaceOptions o = Opts("ab", "XY");
    o.replaceShape = c.shapes;
    o.hyperLink = c.links;
    o.matchCase = c.matchCase;
    content::RunReplace(o, {path}, view_);
    FakeDocData& out = word_.Document(path);
    EXPECT_EQ(out.text, c.matchCase ? "main XY AB" : "main XY XY");
    EXPECT_EQ(out.shapes[0].text, c.box);
    EXPECT_EQ(out.shapes[1].items[0].text, c.member);
    EXPECT_EQ(out.shapes[1].items[1].text, c.otherMember);
    EXPECT_EQ(out.hyperlinks[0], c.link);
    EXPECT_EQ(out.hyperlinks[1], c.sub);
  }
}

// A plain TEST: the function works on strings alone and needs neither Env() nor the Word double.
TEST(ReplaceInAddress, CaseInsensitiveFromTheFirstCharacter) {
  struct Case {
    QString address, find, with, expected;
  };
  // The find text is taken literally. "." in "a.b" removes only the dot and leaves "ab"; as a
  // pattern it would match all three characters. "AaAa" matches at all four places and becomes
  // "bbbb".
  const std::vector<Case> cases = {
      {"http://Example.COM/a", "example.com", "test.org", "http://test.org/a"},
      {"AaAa", "a", "b", "bbbb"},
      {"a.b", ".", "", "ab"},
      {"x?y*z", "?", "!", "x!y*z"},  // no wildcard meaning
      {"aaa", "a", "aa", "aaaaaa"},  // the replacement is not searched again
      {"", "a", "b", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(content::ReplaceInAddress(c.address, c.find, c.with), c.expected) << c.address.toStdString();
}

TEST_F(ReplaceRunTest, ReadOnlyFilesSkippedOrMadeWritable) {
  // The double now works on the files themselves, so the test can write the input with Touch and
  // read the result back from disk.
  word_.SetDiskBacked(true);
  struct Case {
    const char* name;
    bool skip;
    bool readOnly;
    QString expected;
    bool writableAfter;
    bool logged;
  };
  // No row expects a logged failure: skipping a read-only file is a normal outcome, not an error.
  const std::vector<Case> cases = {
      {"skip read-only", true, true, "old text", false, false},
      {"update read-only", false, true, "new text", true, false},
      {"skip option, writable file", true, false, "new text", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(Env().LogFile);
    const QString path = Touch(QStringLiteral("%1.txt").arg(c.name), "old text");
    // The permission is taken away only after Touch has written the content. Each case has a file
    // name of its own, so none has to write to a file made read-only by an earlier one.
    if (c.readOnly) QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup);
    ReplaceOptions o = Opts("old", "new");
    o.readOnlySkip = c.skip;
    const auto result = content::RunReplace(o, {path}, view_);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), c.expected);
    EXPECT_EQ(bool(QFile::permissions(path) & QFile::WriteOwner), c.writableAfter);
    // Only the owner's write bit is added.
    if (c.readOnly && c.writableAfter) {
      EXPECT_FALSE(QFile::permissions(path) & QFile::WriteGroup);
    }
    EXPECT_EQ(result.loggedFailure, c.logged) << Log().toStdString();
  }
}

TEST_F(ReplaceRunTest, BadEntriesAreLoggedAndTheRunGoesOn) {
  word_.SetDiskBacked(true);
  const QString good1 = Touch("one.txt", "abc");
  const QString good2 = Touch("two.txt", "abc");
  const QString bad = Touch("bad.doc", "xx");
  word_.FailOpen(bad, automation::kErrCannotOpen, "The file appears to be corrupted.");
  const QString missing = dir_.filePath("missing.doc");
  // A good document stands at each end, so the last one changes only if the run carries on past
  // all three bad entries between them.
  const QStringList entries = {good1, "   ", bad, missing, good2};
  // The answers are given in the order in which the boxes come: the completion message first, then
  // the offer to show the log, which is declined.
  view_.Answer(automation::MsgResult::OK);      // completion
  view_.Answer(automation::MsgResult::Cancel);  // log offer
  const auto result = content::RunReplace(Opts("b", "B"), entries, view_);
  EXPECT_TRUE(result.loggedFailure);
  // The blank entry, the one that fails to open and the missing file.
  EXPECT_EQ(result.failedEntries, 3);
  for (const QString& good : {good1, good2}) {
    QFile f(good);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "aBc");
  }
  // Each log line ends in CR LF, so the split leaves an empty last piece, which SkipEmptyParts
  // drops.
  const QStringList lines = Log().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 3) << Log().toStdString();
  // The blank entry is logged as it was given: its three spaces stand between the two words.
  EXPECT_TRUE(lines[0].contains(QStringLiteral("\t批量内容替换操作\t处理   处错：\t"))) << lines[0].toStdString();
  EXPECT_TRUE(
      lines[1].contains(QStringLiteral("处理") + bad + QStringLiteral("处错：\tThe file appears to be corrupted.")))
      << lines[1].toStdString();
  EXPECT_TRUE(lines[2].contains(QStringLiteral("处理") + missing + QStringLiteral("处错：\t")))
      << lines[2].toStdString();
  // The blank entry never reaches Word.
  for (const auto& open : word_.Instances()[0].opens) EXPECT_FALSE(open.fileName.trimmed().isEmpty());
  // The completion message and the log offer. Failed entries show no box of their own.
  EXPECT_EQ(view_.MessageTexts().size(), 2);
}

TEST_F(ReplaceRunTest, WpsModeStartsAnInstanceAfterTheReadOnlyTest) {
  Env().IsWPS = true;
  word_.SetDiskBacked(true);
  const QString a = Touch("a.txt", "q");
  const QString ro = Touch("ro.txt", "q");
  QFile::setPermissions(ro, QFile::ReadOwner);
  ReplaceOptions o = Opts("q", "r");
  // Skipping makes the read-only test visible in the instance count: if Word were started before
  // that test, ro.txt would add a third instance.
  o.readOnlySkip = true;
  content::RunReplace(o, {a, ro, "  "}, view_);
  // The skipped read-only entry starts none; the blank one does.
  EXPECT_EQ(word_.InstancesCreated(), 2);
  // One quit against two instances: in this mode the quits do not match the starts one for one.
  EXPECT_EQ(word_.TotalQuits(), 1);
}

}  // namespace
