// The summary-properties run over the Word double: the step's sequence, the
// working copy, WPS mode, plain text files and blank entries.
#include "operations/content/properties_run.h"

#include "automation/environment.h"
#include "tests/support/fake_word.h"
#include "tests/support/view_double.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using automation::Env;
using automation::WordOption;
using content::PropertiesOptions;
using testsupport::FakeDocData;
using testsupport::FakeWord;
using testsupport::ViewDouble;

PropertiesOptions Ticked(std::initializer_list<std::pair<int, const char*>> boxes) {
  PropertiesOptions o;
  for (const auto& [k, text] : boxes) {
    o.ticked[size_t(k)] = true;
    o.texts[size_t(k)] = QString::fromUtf8(text);
  }
  return o;
}

// Working copies of this user's runs still on disk.
QStringList LeftCopies() {
  QStringList out;
  QDirIterator it(QDir::tempPath(), {QStringLiteral("~_~*")}, QDir::Files | QDir::Hidden,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString f = it.next();
    if (f.contains(QStringLiteral("pelmaron-copies"))) out << f;
  }
  return out;
}

class PropertiesRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = Env();
    Env().IsWPS = false;
    Env().IsRecordError = true;
    Env().LogFile = dir_.filePath("Pelmaron.log");
    installed_ = word_.Install();
    view_.defaultAnswer = automation::MsgResult::Cancel;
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
  QStringList Calls(int instance = 0) const {
    QStringList out;
    for (const QString& c : word_.Instances().at(size_t(instance)).calls)
      if (c != QLatin1String("Options") && (!c.contains(u'=') || c.startsWith(QLatin1String("SetProperty:")))) out << c;
    return out;
  }

  automation::Environment saved_;
  QTemporaryDir dir_;
  FakeWord word_;
  std::unique_ptr<FakeWord::Installed> installed_;
  ViewDouble view_;
};

TEST_F(PropertiesRunTest, SpecTextsOptionsAndEndOrder) {
  const automation::RunSpec spec = content::PropertiesRunSpec();
  EXPECT_EQ(spec.actionName, QStringLiteral("摘要设置"));
  EXPECT_EQ(spec.emptyListText, QStringLiteral("没有需要设置“属性-摘要”的文档！"));
  EXPECT_EQ(spec.completionText, QStringLiteral("属性：摘要设置完成！"));
  const automation::OptionSet options = {WordOption::CheckGrammarAsYouType, WordOption::CheckGrammarWithSpelling,
                                         WordOption::SaveNormalPrompt, WordOption::SuggestSpellingCorrections,
                                         WordOption::CheckSpellingAsYouType};
  EXPECT_EQ(spec.options, options);
  EXPECT_EQ(spec.busyOrder, automation::RunSpec::BusyOrder::PointerButtonWord);
  EXPECT_EQ(spec.endSteps.front(), automation::EndStep::Quit) << "Word is quit before the completion";
  EXPECT_TRUE(spec.blankEntrySkipsStep);

  content::RunProperties(Ticked({{0, "t"}}), {}, view_);
  EXPECT_EQ(view_.MessageTexts(), QStringList{QStringLiteral("没有需要设置“属性-摘要”的文档！")});
  EXPECT_EQ(word_.CreationAttempts(), 0);
}

TEST_F(PropertiesRunTest, TickedPropertiesThenTheCopyRoundTrip) {
  const QString a = QStringLiteral("/d/a.doc");
  FakeDocData d;
  d.builtIn[QStringLiteral("Author")] = QStringLiteral("kept");
  word_.AddDocument(a, d);
  content::RunProperties(Ticked({{0, "标题"}, {4, "甲,乙; 丙"}, {8, ""}}), {a}, view_);
  const QStringList calls = Calls();
  ASSERT_GE(calls.size(), 9);
  EXPECT_EQ(calls.mid(0, 4), (QStringList{"Open:" + a, QStringLiteral("SetProperty:Title=标题"),
                                          QStringLiteral("SetProperty:Keywords=甲,乙; 丙"),
                                          QStringLiteral("SetProperty:Hyperlink base=")}));
  ASSERT_TRUE(calls[4].startsWith(QLatin1String("SaveAs:")));
  const QString copy = calls[4].mid(7);
  EXPECT_TRUE(copy.endsWith(QLatin1String("/~_~.doc"))) << copy.toStdString();
  EXPECT_FALSE(copy.startsWith(QLatin1String("/d/"))) << "not beside the document";
  EXPECT_EQ(calls.mid(5), (QStringList{"Close:" + copy, "Open:" + copy, "SaveAs:" + a, "Close:" + a, "Quit"}));
  const FakeDocData& after = word_.Document(a);
  EXPECT_EQ(after.builtIn.at(QStringLiteral("Title")), QStringLiteral("标题"));
  EXPECT_EQ(after.builtIn.at(QStringLiteral("Author")), QStringLiteral("kept")) << "unticked: untouched";
  EXPECT_EQ(after.builtIn.at(QStringLiteral("Hyperlink base")), QString()) << "a ticked empty box empties it";
  EXPECT_EQ(view_.MessageTexts(), QStringList{QStringLiteral("属性：摘要设置完成！")});
  EXPECT_TRUE(LeftCopies().isEmpty()) << LeftCopies().join(' ').toStdString();
}

// The copy of b cannot be written: b must not get a's copy back, and the
// failure is logged under the operation's name.
TEST_F(PropertiesRunTest, AFailedCopyNeverOverwritesTheEntry) {
  const QString a = QStringLiteral("/d/a.doc"), b = QStringLiteral("/d/b.doc");
  FakeDocData da, db;
  da.text = QStringLiteral("document a");
  db.text = QStringLiteral("document b");
  db.failSaveAsNamed = QStringLiteral("~_~.doc");
  word_.AddDocument(a, da);
  word_.AddDocument(b, db);
  content::RunProperties(Ticked({{1, "s"}}), {a, b}, view_);
  EXPECT_EQ(word_.Text(b), QStringLiteral("document b"));
  EXPECT_EQ(word_.Document(b).builtIn.count(QStringLiteral("Subject")), 0u) << "nothing written to b";
  EXPECT_EQ(word_.Events().filter(QStringLiteral("SaveAs:") + b).size(), 0);
  const QStringList log = LogLines();
  ASSERT_EQ(log.size(), 1);
  EXPECT_TRUE(log[0].contains(QStringLiteral("\t摘要设置\t处理") + b));
  EXPECT_TRUE(LeftCopies().isEmpty());
}

TEST_F(PropertiesRunTest, WpsSavesInPlaceWithoutACopy) {
  Env().IsWPS = true;
  const QString a = QStringLiteral("/d/a.docx");
  word_.AddDocument(a, FakeDocData{});
  content::RunProperties(Ticked({{7, "单位"}}), {a}, view_);
  EXPECT_EQ(Calls(), (QStringList{"Open:" + a, QStringLiteral("SetProperty:Company=单位"), "Save:" + a, "Close:" + a,
                                  "Quit"}));
}

TEST_F(PropertiesRunTest, TextFilesAreLoggedUnopenedAndBlankEntriesAreSilent) {
  const QString txt = dir_.filePath(QStringLiteral("notes.txt"));
  {
    QFile f(txt);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("text\r\n");
  }
  const QString a = QStringLiteral("/d/a.rtf");
  word_.AddDocument(a, FakeDocData{});
  content::RunProperties(Ticked({{0, "t"}}), {QStringLiteral("   "), txt, a}, view_);
  const QStringList log = LogLines();
  ASSERT_EQ(log.size(), 1);
  EXPECT_TRUE(log[0].contains(txt));
  EXPECT_EQ(word_.Events().filter(QStringLiteral("Open:")).size(), 2) << "the .txt is never opened";
  EXPECT_EQ(view_.Progress().filter(QStringLiteral("个文档：")).size(), 2) << "no progress for the blank entry";
  QFile f(txt);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("text\r\n"));
}

TEST(PropertiesNames, WorkingCopyAndMask) {
  EXPECT_EQ(content::WorkingCopyName(QStringLiteral("/d/a.DOCX")), QStringLiteral("~_~.DOCX"));
  EXPECT_EQ(content::WorkingCopyName(QStringLiteral("/d.x/noext")), QStringLiteral("~_~"));
  struct Case {
    int mask;
    std::vector<int> ticked;
  };
  for (const Case& c : {Case{5, {0, 2}}, Case{511, {0, 1, 2, 3, 4, 5, 6, 7, 8}}, Case{0, {}}, Case{256, {8}}}) {
    const auto boxes = content::TickedFromMask(c.mask);
    std::vector<int> on;
    for (int k = 0; k < content::kPropertyCount; ++k)
      if (boxes[size_t(k)]) on.push_back(k);
    EXPECT_EQ(on, c.ticked) << c.mask;
    EXPECT_EQ(content::PropertyMask(boxes), c.mask);
  }
}

}  // namespace
