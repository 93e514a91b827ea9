// The pictures-and-tables run over the Word double: its skeleton, which
// pass touches what, the width rule, borders, and what is logged or saved.
#include "operations/content/shape_run.h"

#include "automation/environment.h"
#include "tests/support/fake_word.h"
#include "tests/support/view_double.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using automation::Env;
using automation::WordOption;
using content::ShapeOptions;
using testsupport::FakeDocData;
using testsupport::FakePicture;
using testsupport::FakeWord;
using testsupport::ViewDouble;

// Sets the size only. The other fields keep the double's defaults, which stand for a picture that
// accepts its settings.
FakePicture Pic(float w, float h) {
  FakePicture p;
  p.width = w;
  p.height = h;
  return p;
}

// Fills in a usable value for every box, ticked or not, so a test changes only what it is about.
// The indexes are those of the page's check boxes: 0 colour, 1 brightness, 2 contrast, 3 borders,
// 4 picture position, 5 table position, 6 width.
ShapeOptions Boxes(std::initializer_list<int> ticked) {
  ShapeOptions o;
  for (int i : ticked) o.boxes[size_t(i)] = true;
  o.bordersIndex = 0;
  o.alignIndex = 1;
  o.alignTableIndex = 1;
  o.brightnessText = "50";
  o.contrastText = "50";
  o.widthText = "100";
  return o;
}

// Runs RunShapes against a Word double and a view double, with error recording on and the log in a
// temporary folder. Each test gets a new folder, so an empty Log() means that this test logged
// nothing.
class ShapeRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The copy must be taken before the lines below change the shared environment.
    saved_ = Env();
    Env().IsWPS = false;
    Env().IsRecordError = true;
    Env().LogFile = dir_.filePath("Pelmaron.log");
    installed_ = word_.Install();
    // Message boxes of the run are answered with Cancel, which includes the offer made after a
    // logged failure.
    view_.defaultAnswer = automation::MsgResult::Cancel;
  }
  void TearDown() override {
    // The Word double is taken out first, then the environment goes back to what it was before
    // SetUp.
    installed_.reset();
    Env() = saved_;
  }
  // A log that cannot be opened reads as empty, which covers the usual case that it was never
  // written. The text is decoded with the local 8-bit encoding.
  QString Log() const {
    QFile f(Env().LogFile);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromLocal8Bit(f.readAll());
  }
  // A document with a floating and an inline picture of 300 x 200 and two tables.
  QString Add(const QString& path) {
    FakeDocData d;
    d.pictures.shapes = {Pic(300, 200)};
    d.pictures.inlines = {Pic(300, 200)};
    d.pictures.tables.resize(2);
    word_.AddDocument(path, d);
    return path;
  }
  // Gives the pictures and tables as the double holds them after a run, including the list of
  // calls made on each picture.
  const testsupport::FakePictureData& After(const QString& path) { return word_.Document(path).pictures; }

  automation::Environment saved_;
  QTemporaryDir dir_;
  FakeWord word_;
  std::unique_ptr<FakeWord::Installed> installed_;
  ViewDouble view_;
};

// Checks the run's description first and then the order in which a run with one document reaches
// the view and Word.
TEST_F(ShapeRunTest, SkeletonWithoutHourglassAndEndStepsInTheirOrder) {
  ShapeOptions o = Boxes({0});
  const automation::RunSpec spec = content::ShapeRunSpec(o);
  EXPECT_EQ(spec.actionName, QStringLiteral("批量设置图片和表格"));
  const automation::OptionSet options = {WordOption::SuggestSpellingCorrections, WordOption::CheckGrammarAsYouType,
                                         WordOption::CheckGrammarWithSpelling, WordOption::SaveNormalPrompt};
  EXPECT_EQ(spec.options, options);
  EXPECT_FALSE(spec.busyPointer);

  const QString a = Add("/d/a.doc");
  // Word and the view record separately. Marking the quit in the view's trace puts both into one
  // list, so their order can be compared.
  word_.OnEvent([this](const QString& e) {
    if (e.endsWith(QLatin1String(":Quit"))) view_.Mark("quit");
  });
  const auto result = content::RunShapes(o, {a}, view_);
  EXPECT_TRUE(result.ran);
  // Word has quit before the completion message appears, and the button comes back only after that
  // message.
  EXPECT_EQ(view_.Trace(), QStringList({"button:0", "progress:处理第1个文档：/d/a.doc", "progress:", "mark:quit",
                                        "message:处理完成！", "button:1"}));
  EXPECT_TRUE(view_.BusyStates().empty());
  ASSERT_EQ(word_.Instances().size(), 1u);
  // Keeps only the opening, saving, closing and quitting; other calls on the instance are not part
  // of this check.
  const QStringList calls = word_.Instances()[0].calls.filter(QRegularExpression("^((Open|Save|Close):|Quit$)"));
  EXPECT_EQ(calls, QStringList({"Open:/d/a.doc", "Save:/d/a.doc", "Close:/d/a.doc", "Quit"}));
  EXPECT_FALSE(word_.Instances()[0].opens[0].passwordDocument.has_value()) << "opened with the file name only";
}

// Box 5 works only alone. As soon as another box is ticked with it, the pictures are treated and
// the tables stay as they were, which nullopt stands for.
TEST_F(ShapeRunTest, TablesAreAlignedOnlyWhenTheTableBoxIsTheOnlyOne) {
  struct Case {
    const char* name;
    std::vector<int> ticked;
    int tableItem;
    std::optional<int> table;  // Rows.Alignment afterwards
    bool picturesTouched;
  };
  // The list index is written as it is: item 1 gives alignment 1 and item 2 gives alignment 2.
  const std::vector<Case> cases = {
      {"table box alone, centre", {5}, 1, 1, false},
      {"table box alone, right", {5}, 2, 2, false},
      {"with the colour box", {5, 0}, 1, std::nullopt, true},
      {"with the width box", {5, 6}, 1, std::nullopt, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case gets a document of its own, because the double keeps the calls of earlier runs.
    const QString path = Add(QStringLiteral("/d/t%1.doc").arg(++n));
    ShapeOptions o;
    for (int i : c.ticked) o.boxes[size_t(i)] = true;
    o.alignTableIndex = c.tableItem;
    o.widthText = "100";
    content::RunShapes(o, {path}, view_);
    for (const auto& t : After(path).tables) EXPECT_EQ(t.rowsAlignment, c.table);
    EXPECT_EQ(!After(path).inlines[0].calls.isEmpty(), c.picturesTouched);
    EXPECT_EQ(!After(path).shapes[0].calls.isEmpty(), c.picturesTouched);
  }
}

// Ticks every picture box. The floating shape gets no border, shadow or alignment call, and the
// empty log at the end shows that this is not treated as a failure.
TEST_F(ShapeRunTest, FloatingShapesGetColourAndSizeInlinePicturesEverything) {
  ShapeOptions o = Boxes({0, 1, 2, 3, 4, 6});
  o.colorIndex = 1;
  o.brightnessText = "80";
  // Zero is a real value here and must be written, not taken for an empty field.
  o.contrastText = "0";
  o.bordersIndex = 2;  // 阴影方框
  o.alignIndex = 2;
  const QString path = Add("/d/a.doc");
  content::RunShapes(o, {path}, view_);
  EXPECT_EQ(After(path).shapes[0].calls,
            QStringList({"ColorType=2", "Brightness=0.8", "Contrast=0", "Width=100", "Height=66"}));
  QStringList inlineCalls = {"ColorType=2", "Brightness=0.8", "Contrast=0"};
  // The calls are compared as a list, so the order of the sides counts, as does style before width
  // before colour on each side.
  for (int side : {-2, -4, -1, -3})
    inlineCalls << QStringLiteral("Border%1.LineStyle=1").arg(side) << QStringLiteral("Border%1.LineWidth=8").arg(side)
                << QStringLiteral("Border%1.Color=-16777216").arg(side);
  inlineCalls << "Shadow=1"
              << "Alignment=2"
              << "Width=100"
              << "Height=66";
  EXPECT_EQ(After(path).inlines[0].calls, inlineCalls);
  EXPECT_TRUE(Log().isEmpty());
}

TEST_F(ShapeRunTest, BorderItemsAndTheWidthRule) {
  struct Case {
    const char* name;
    int bordersIndex;
    float w, h;
    QStringList tail;  // the calls after the borders' sides
    int lineStyle;
  };
  // The new height is height * 100 / width: 300 * 100 / 200 is 150, and 200 * 100 / 300 is cut to
  // 66. A width of zero allows no such ratio, so neither size is written. Shadow is written for
  // all three border items, and is 1 only for the last.
  const std::vector<Case> cases = {
      {"solid, 200 x 300", 0, 200, 300, {"Shadow=0", "Width=100", "Height=150"}, 1},
      {"none, 300 x 200", 1, 300, 200, {"Shadow=0", "Width=100", "Height=66"}, 0},
      {"shadow, 100 x 100", 2, 100, 100, {"Shadow=1", "Width=100", "Height=100"}, 1},
      {"zero width keeps its size", 0, 0, 50, {"Shadow=0"}, 1},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = QStringLiteral("/d/b%1.doc").arg(++n);
    FakeDocData d;
    d.pictures.inlines = {Pic(c.w, c.h)};
    word_.AddDocument(path, d);
    ShapeOptions o = Boxes({3, 6});
    o.bordersIndex = c.bordersIndex;
    content::RunShapes(o, {path}, view_);
    const FakePicture& p = After(path).inlines[0];
    // Compares just the last calls. In the zero width case the tail is Shadow=0 alone, which
    // proves that no size call came after it.
    EXPECT_EQ(p.calls.mid(p.calls.size() - c.tail.size()), c.tail);
    // at() throws for a side that was never set, so all four sides have to be there.
    for (int side : {-1, -2, -3, -4}) EXPECT_EQ(p.borders.at(side).lineStyle, c.lineStyle);
    if (c.bordersIndex == 1) {
      EXPECT_FALSE(p.borders.at(-1).lineWidth.has_value()) << "no line: only the style is set";
    }
  }
}

// One refused setting must stop neither the other settings of the same picture nor the pictures
// after it, and the document is still saved.
TEST_F(ShapeRunTest, ASettingAShapeRefusesIsNoFailureOfTheDocument) {
  FakeDocData d;
  FakePicture box = Pic(300, 200);
  box.isPicture = false;  // a text box: no PictureFormat
  FakePicture stubborn = Pic(300, 200);
  // The width is refused, yet the height is still set to 66, worked out from the requested 100 and
  // not from the width the picture kept.
  stubborn.failing = QStringList({"SetWidth", "SetParagraphAlignment"});
  d.pictures.shapes = {box};
  d.pictures.inlines = {stubborn, Pic(300, 200)};
  word_.AddDocument("/d/a.doc", d);
  const auto result = content::RunShapes(Boxes({0, 4, 6}), {"/d/a.doc"}, view_);
  EXPECT_FALSE(result.loggedFailure);
  EXPECT_EQ(result.failedEntries, 0);
  EXPECT_EQ(After("/d/a.doc").shapes[0].calls, QStringList({"Width=100", "Height=66"})) << "the rest still runs";
  EXPECT_EQ(After("/d/a.doc").inlines[0].calls, QStringList({"ColorType=1", "Height=66"}));
  EXPECT_EQ(After("/d/a.doc").inlines[1].paragraphAlignment, 1);
  EXPECT_EQ(word_.Saved(), QStringList({"/d/a.doc"}));
}

// One document fails on opening and one on saving, with a good one between them, so the run has to
// carry on after a failure.
TEST_F(ShapeRunTest, DocumentFailuresAreLoggedAndOffered) {
  const QString good = Add("/d/good.doc");
  word_.FailOpen("/d/bad.doc", automation::kErrCannotOpen, "The file is corrupt.");
  Add("/d/locked.doc");
  word_.FailSave("/d/locked.doc");
  const auto result = content::RunShapes(Boxes({0}), {"/d/bad.doc", good, "/d/locked.doc"}, view_);
  EXPECT_TRUE(result.loggedFailure);
  // Each failure takes one line ending in CR LF, so two failed documents give two lines.
  const QStringList lines = Log().split("\r\n", Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 2);
  EXPECT_TRUE(lines[0].contains(QStringLiteral("\t批量设置图片和表格\t处理/d/bad.doc处错：\tThe file is corrupt.")));
  EXPECT_TRUE(lines[1].contains(QStringLiteral("处理/d/locked.doc处错：")));
  EXPECT_EQ(After(good).inlines[0].colorType, 1);
  // value() returns an empty string for a missing entry, so too few messages fail the check
  // without reading past the end. The offer of the log comes after the completion message.
  EXPECT_EQ(view_.MessageTexts().value(0), QStringLiteral("处理完成！"));
  EXPECT_TRUE(view_.MessageTexts().value(1).startsWith(QStringLiteral("日志文件记录了处理过程中发生的异常")));
}

// Saving depends on something having been set. The first document has a table but only picture
// boxes are ticked; the second has no table for box 5 to align.
TEST_F(ShapeRunTest, ADocumentWithNothingSetIsNotSaved) {
  FakeDocData d;
  d.pictures.tables.resize(1);
  word_.AddDocument("/d/plain.doc", d);  // no pictures
  FakeDocData t;
  word_.AddDocument("/d/notables.doc", t);
  content::RunShapes(Boxes({0, 6}), {"/d/plain.doc"}, view_);
  content::RunShapes(Boxes({5}), {"/d/notables.doc"}, view_);
  EXPECT_TRUE(word_.Saved().isEmpty());
  // The document is closed even though it was not saved.
  EXPECT_EQ(word_.Instances()[0].closes, 1);
  EXPECT_TRUE(Log().isEmpty());
}

// A setting the file format would lose is not made and is logged instead, while the other settings
// still go through. The document is saved only if something was set.
TEST_F(ShapeRunTest, WhatAFormatCannotKeepIsLeftAndLogged) {
  struct Case {
    const char* name;
    const char* ext;
    std::vector<int> ticked;
    int bordersIndex;
    QStringList inlineCalls;
    bool logged;
    bool saved;
  };
  const QStringList width = {"Width=100", "Height=66"};
  QStringList lines;
  for (int side : {-2, -4, -1, -3})
    lines << QStringLiteral("Border%1.LineStyle=1").arg(side) << QStringLiteral("Border%1.LineWidth=8").arg(side)
          << QStringLiteral("Border%1.Color=-16777216").arg(side);
  // In RTF, borders are left out but the width is still set, so the file is both logged and saved.
  // Asking for no border loses nothing there, so it is neither. In HTML the border lines are kept
  // and only a shadow is dropped; Shadow=0 is still written.
  const std::vector<Case> cases = {
      {"rtf: borders", ".rtf", {3, 6}, 0, width, true, true},
      {"rtf: no border is what it keeps", ".rtf", {3}, 1, {}, false, false},
      {"htm: colour and brightness", ".htm", {0, 1}, 0, {}, true, false},
      {"html: shadow", ".html", {3}, 2, lines, true, true},
      {"html: solid border, alignment",
       ".html",
       {3, 4},
       0,
       lines + QStringList{"Shadow=0", "Alignment=1"},
       false,
       true},
      {"doc keeps everything",
       ".doc",
       {0, 3},
       2,
       QStringList{"ColorType=1"} + lines + QStringList{"Shadow=1"},
       false,
       true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The log lives as long as the test, so it is removed to keep one case's entries out of the
    // next.
    QFile::remove(Env().LogFile);
    const QString path = Add(QStringLiteral("/d/f%1").arg(++n) + QLatin1String(c.ext));
    // Boxes takes an initializer list, which a vector cannot become, so the boxes are ticked in a
    // loop.
    ShapeOptions o = Boxes({});
    for (int i : c.ticked) o.boxes[size_t(i)] = true;
    o.bordersIndex = c.bordersIndex;
    const auto result = content::RunShapes(o, {path}, view_);
    EXPECT_EQ(result.loggedFailure, c.logged) << Log().toStdString();
    if (c.logged) {
      EXPECT_TRUE(Log().contains(QStringLiteral("处理") + path + QStringLiteral("处错：")));
    }
    EXPECT_EQ(After(path).inlines[0].calls, c.inlineCalls);
    // The list of saved files grows over all cases, so the case's own path is looked up.
    EXPECT_EQ(word_.Saved().contains(path), c.saved);
  }
}

// Needs a real file, since the permissions belong to the file system. The same path is then added
// to the Word double, which supplies the content.
TEST_F(ShapeRunTest, AReadOnlyFileIsMadeWritable) {
  const QString path = dir_.filePath("ro.doc");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("x");
  f.close();
  ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup));
  Add(path);
  content::RunShapes(Boxes({0}), {path}, view_);
  // The write permission is still there after the run; it is not taken away again.
  EXPECT_TRUE(QFile::permissions(path) & QFile::WriteOwner);
  EXPECT_EQ(After(path).inlines[0].colorType, 1);
  EXPECT_TRUE(Log().isEmpty());
}

// An empty text gives no value, which keeps it apart from 0. Leading zeros are accepted, so 000 is
// 0, and 99999 is refused although it has digits only.
TEST_F(ShapeRunTest, NumberBoxValues) {
  struct Case {
    QString text;
    std::optional<int> value;
  };
  const std::vector<Case> cases = {{"0", 0},           {"000", 0},           {"100", 100},           {"999", 999},
                                   {"", std::nullopt}, {"1a", std::nullopt}, {"99999", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(content::BoxNumber(c.text), c.value) << c.text.toStdString();
}

}  // namespace
