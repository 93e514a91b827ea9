// The page-setup run over the Word double: the margin check and its
// trimming, the number rule, the values set, the busy and end order with
// the two check boxes, files that cannot keep a page setup.
#include "operations/output/page_setup_run.h"

#include "automation/environment.h"
#include "tests/support/fake_word.h"
#include "tests/support/files.h"
#include "tests/support/print.h"
#include "tests/support/view_double.h"

#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace output {
namespace {

using automation::MsgResult;
using testsupport::FakeWord;
using testsupport::ReadBytes;

// Puts a fake Word in place of the real one and gathers its Create and Quit in the same view that
// records buttons, busy state, progress and messages. Trace() therefore shows the window and Word
// in one common order.
class PageSetupRun : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = automation::Env();
    automation::Env().IsWPS = false;
    automation::Env().IsRecordError = true;
    automation::Env().LogFile = tmp_.filePath(QStringLiteral("Pelmaron.log"));
    installed_ = word_.Install();
    view_.defaultAnswer = MsgResult::Cancel;
    word_.OnEvent([this](const QString& e) {
      // An event carries a prefix before its first colon, so the call name is the second field.
      // Just Create and Quit are marked; opens and saves would clutter the trace and are checked
      // through the instance records.
      const QString call = e.section(QLatin1Char(':'), 1, 1);
      if (call == QLatin1String("Create") || call == QLatin1String("Quit")) view_.Mark(call);
    });
  }
  void TearDown() override {
    // Undone in the reverse order of SetUp: first the fake goes, then the saved environment
    // returns.
    installed_.reset();
    automation::Env() = saved_;
  }
  // Options go by reference so that a test can see the trimmed texts. The callback that switches
  // the two check boxes is recorded as checks:0 and checks:1.
  automation::RunResult Run(PageSetupOptions& o, const QStringList& entries) {
    return RunPageSetup(o, entries, view_, [this](bool on) { view_.Mark(on ? "checks:1" : "checks:0"); });
  }
  QStringList LogLines() const {
    QStringList lines = QString::fromLocal8Bit(ReadBytes(automation::Env().LogFile)).split(QStringLiteral("\r\n"));
    lines.removeAll(QString());
    return lines;
  }

  QTemporaryDir tmp_;
  automation::Environment saved_;
  FakeWord word_;
  std::unique_ptr<FakeWord::Installed> installed_;
  testsupport::ViewDouble view_;
};

// A sign is optional and one separator may stand before, between or after digits, but at least one
// digit is needed. Exponents, blanks, units and hexadecimal are refused. Empty text is no number
// here, although the run accepts an empty box and skips its margin.
TEST(PageSetupNumbers, OneRuleForCheckAndConversion) {
  struct Case {
    const char* text;
    std::optional<float> cm;
  } cases[] = {{"2", 2.0f}, {"-1", -1.0f}, {"+1.5", 1.5f}, {".5", 0.5f},  {"5.", 5.0f},
               {"0", 0.0f}, {"", {}},      {"a", {}},      {"1.2.3", {}}, {"1e2", {}},
               {"-", {}},   {".", {}},     {" 2", {}},     {"2 cm", {}},  {"0x10", {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ReadCentimetres(QString::fromUtf8(c.text)), c.cm);
  }
}

TEST(PageSetupNumbers, TheLocalesDecimalSeparatorCountsToo) {
  // A default-constructed QLocale is a copy of the current default, kept to be put back below. The
  // default is global to the program, so leaving it German would change how later tests read
  // numbers.
  const QLocale saved;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(ReadCentimetres(QStringLiteral("2,5")), 2.5f);
  EXPECT_EQ(ReadCentimetres(QStringLiteral("2.5")), 2.5f);
  // Comma and point are each accepted under the German locale, but together they make two
  // separators, which no number may have.
  EXPECT_EQ(ReadCentimetres(QStringLiteral("2,5.1")), std::nullopt);
  QLocale::setDefault(saved);
  // With the saved locale back, the comma is refused again; this expects a default locale whose
  // separator is not a comma.
  EXPECT_EQ(ReadCentimetres(QStringLiteral("2,5")), std::nullopt);
}

// The boxes are trimmed and read one at a time, and the first bad one ends the check. Box 0
// becomes "2", box 1 becomes "x" and is refused, box 2 keeps its blanks. The focus name ends in
// the index of the bad box.
TEST_F(PageSetupRun, MarginCheckTrimsUpToTheFirstBadBoxAndFocusesIt) {
  word_.AddDocument(QStringLiteral("/d/a.doc"));
  PageSetupOptions o;
  o.margins = true;
  o.marginTexts = {QStringLiteral(" 2 "), QStringLiteral(" x "), QStringLiteral(" 3 "), QString()};
  const auto r = Run(o, {QStringLiteral("/d/a.doc")});
  EXPECT_FALSE(r.ran);
  EXPECT_EQ(view_.MessageTexts(), QStringList{QStringLiteral("请输入合法的页边距值！")});
  EXPECT_EQ(view_.focused, QStringList{QStringLiteral("txtPage_1")});
  EXPECT_EQ(o.marginTexts[0], QStringLiteral("2"));
  EXPECT_EQ(o.marginTexts[1], QStringLiteral("x"));
  EXPECT_EQ(o.marginTexts[2], QStringLiteral(" 3 ")) << "a box after the bad one was trimmed";
  // The refusal comes before Word is created and before the button is disabled, so there is
  // nothing to undo.
  EXPECT_EQ(word_.CreationAttempts(), 0);
  EXPECT_TRUE(view_.ButtonStates().empty()) << "something was disabled";

  // Unticked, the boxes are neither examined nor used.
  view_.Clear();
  // The "x" is still in box 1, so the run going through shows that the texts are ignored once the
  // tick is off. Orientation=0 is portrait.
  o.margins = false;
  o.orientation = true;
  EXPECT_TRUE(Run(o, {QStringLiteral("/d/a.doc")}).ran);
  EXPECT_EQ(word_.Document(QStringLiteral("/d/a.doc")).pageSetup.sets, QStringList{QStringLiteral("Orientation=0")});

  view_.Clear();
  EXPECT_FALSE(Run(o, {}).ran);
  EXPECT_EQ(view_.MessageTexts(), QStringList{QStringLiteral("没有需要设置的文档！")});
}

TEST_F(PageSetupRun, SetsTheFilledMarginsAndOrientationSavesOnceInOrder) {
  const QString a = QStringLiteral("/d/a.doc");
  word_.AddDocument(a, QStringLiteral("a"));
  PageSetupOptions o;
  o.margins = true;
  o.marginTexts = {QStringLiteral("2"), QString(), QStringLiteral("1.5"), QString()};
  o.orientation = true;
  o.landscape = true;
  const auto r = Run(o, {a, QString()});
  EXPECT_TRUE(r.loggedFailure);  // the blank entry
  // 2 cm gives 56.69 points and 1.5 cm gives 42.52. The empty bottom and right boxes cause no call
  // at all, and the orientation is set after the margins.
  EXPECT_EQ(word_.Document(a).pageSetup.sets,
            (QStringList{QStringLiteral("TopMargin=56.69"), QStringLiteral("LeftMargin=42.52"),
                         QStringLiteral("Orientation=1")}));
  EXPECT_EQ(word_.Document(a).pageSetup.orientation, automation::wdOrientLandscape);
  const auto& rec = word_.Instances().at(0);
  // Three values are set, but the document is saved once, after the last of them. It is saved in
  // place, so it must not be opened read-only.
  EXPECT_EQ(rec.saves, 1);
  EXPECT_EQ(rec.closes, 1);
  EXPECT_FALSE(rec.opens.at(0).readOnly);
  // The controls are disabled before Word starts and enabled after it has quit. The completion
  // message comes while Word is still running, and the log offer comes last. The blank entry keeps
  // its place as number 2, with no path after the colon.
  EXPECT_EQ(
      view_.Trace(),
      (QStringList{"button:0", "mark:checks:0", "busy:1", "mark:Create", "progress:处理第1个文档：/d/a.doc",
                   "progress:处理第2个文档：", "progress:", "busy:0", "message:页面设置完成！", "mark:Quit", "button:1",
                   "mark:checks:1", "message:日志文件记录了处理过程中发生的异常，\r\n是否查看日志文件？"}));
  const QStringList log = LogLines();
  ASSERT_EQ(log.size(), 1);
  EXPECT_TRUE(log[0].contains(QStringLiteral("\t页面设置操作\t处理处错：\t")));
}

TEST_F(PageSetupRun, RefusedValueSkipsOnlyItsStatement) {
  const QString a = QStringLiteral("/d/a.doc");
  word_.AddDocument(a, QStringLiteral("a"));
  PageSetupOptions o;
  o.margins = true;
  o.marginTexts = {QStringLiteral("-1"), QStringLiteral("2"), QString(), QString()};
  const auto r = Run(o, {a});
  EXPECT_TRUE(r.loggedFailure);
  EXPECT_FLOAT_EQ(word_.Document(a).pageSetup.bottom, automation::CentimetersToPoints(2));
  // The top margin keeps the 72 points the fake document started with, while the bottom one is set
  // and the document still saved.
  EXPECT_FLOAT_EQ(word_.Document(a).pageSetup.top, 72);
  EXPECT_EQ(word_.Instances().at(0).saves, 1);
}

TEST_F(PageSetupRun, FileThatCannotKeepPageSetupIsLoggedAndNotSaved) {
  const QString txt = QStringLiteral("/d/a.txt");
  testsupport::FakeDocData d;
  d.pageSetup.keepsPageSetup = false;
  word_.AddDocument(txt, d);
  PageSetupOptions o;
  o.orientation = true;
  o.landscape = true;
  EXPECT_TRUE(Run(o, {txt}).loggedFailure);
  // The document is found unfit before the first value is set: no call, no save, but it is still
  // closed.
  EXPECT_TRUE(word_.Document(txt).pageSetup.sets.isEmpty());
  EXPECT_EQ(word_.Instances().at(0).saves, 0);
  EXPECT_EQ(word_.Instances().at(0).closes, 1);
  ASSERT_EQ(LogLines().size(), 1);
  EXPECT_TRUE(LogLines()[0].endsWith(NoPageSetupDescription()));
}

TEST_F(PageSetupRun, SeveralOfficesShareTheListAndEveryDocumentIsSetOnce) {
  automation::Env().Offices = 3;
  // The offices' calls come from their own threads: the view is the window's.
  word_.OnEvent({});
  // Twelve documents for three offices, each with a path of its own. The exact comparison of sets
  // below fails both when a document is missed and when two offices take the same one, as
  // RightMargin=28.35 would then appear twice.
  QStringList entries;
  for (int i = 0; i < 12; ++i) {
    entries << QStringLiteral("/d/doc%1.doc").arg(i);
    word_.AddDocument(entries.last(), QStringLiteral("x"));
  }
  PageSetupOptions o;
  o.margins = true;
  o.marginTexts = {QString(), QString(), QString(), QStringLiteral("1")};
  const auto r = Run(o, entries);
  EXPECT_FALSE(r.loggedFailure);
  for (const QString& e : entries)
    EXPECT_EQ(word_.Document(e).pageSetup.sets, QStringList{QStringLiteral("RightMargin=28.35")}) << e.toStdString();
  // The completion message appears once for the whole run, not once per office.
  EXPECT_EQ(view_.MessageTexts(), QStringList{QStringLiteral("页面设置完成！")});
}

}  // namespace
}  // namespace output
