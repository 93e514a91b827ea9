/*
 * Checks the two character counters on plain strings and the text extraction on a fake document.
 * The extraction result is what such counters work on, so its blanks matter: they decide where one
 * English word ends and the next begins.
 */
#include "stats/stat_text.h"

#include "tests/support/fake_word.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using stats::CountChineseCharacters;
using stats::CountEnglishWords;

struct CountCase {
  const char* name;
  QString text;
  int expected;
};

// Any character outside A-Z and a-z ends a word, so "café naïve" falls into caf, na and ve.
TEST(CountEnglishWords, CountsMaximalRunsOfAsciiLetters) {
  const CountCase cases[] = {
      {"apostrophe splits", QStringLiteral("don't"), 2},
      {"hyphen splits", QStringLiteral("e-mail"), 2},
      {"digit ends a word", QStringLiteral("A4"), 1},
      {"digits inside", QStringLiteral("WORD2000"), 1},
      {"digits split", QStringLiteral("a1b"), 2},
      {"digits alone", QStringLiteral("2000 3.14"), 0},
      {"empty", QString(), 0},
      {"full-width letters", QStringLiteral("ＡＢＣ ｗｏｒｄ"), 0},
      {"one letter", QStringLiteral("x"), 1},
      {"full stops", QStringLiteral("..."), 0},
      {"blanks and line ends", QStringLiteral("  Hello\r\nworld \t "), 2},
      {"Chinese between", QStringLiteral("中abc文def"), 2},
      {"accented letters split", QStringLiteral("café naïve"), 3},
      {"header walk", QStringLiteral(" N o t e s"), 5},
      {"cell marks", QStringLiteral("abc\r\x07 abc\r\x07"), 2},
  };
  for (const auto& c : cases) EXPECT_EQ(CountEnglishWords(c.text), c.expected) << c.name;
}

// The range runs from U+4E00 to U+9FFF with both ends included. The neighbours U+4DFF and U+A000
// count as nothing, and so do ideographs in other blocks, such as U+3400.
TEST(CountChineseCharacters, CountsOnlyTheUnifiedIdeographBlock) {
  const CountCase cases[] = {
      {"none", QStringLiteral("Hello world"), 0},
      {"empty", QString(), 0},
      {"one run", QStringLiteral("中文测试"), 4},
      {"several runs", QStringLiteral("中a文 b测\r试"), 4},
      {"block edges", QString(QChar(0x4e00)) + QChar(0x9fff), 2},
      {"just outside", QString(QChar(0x4dff)) + QChar(0xa000), 0},
      {"CJK punctuation and full-width forms", QStringLiteral("，。！（）ＡＢ"), 0},
      {"extension A", QString(QChar(0x3400)), 0},
      {"compatibility ideograph", QString(QChar(0xf900)), 0},
      {"mixed", QStringLiteral("统计，信息！"), 4},
  };
  for (const auto& c : cases) EXPECT_EQ(CountChineseCharacters(c.text), c.expected) << c.name;
}

// Each cell and each header character is preceded by one blank, with tables and headers taken in
// index order. "Notes" therefore becomes " N o t e s", which the word counter sees as 5 words
// instead of 1.
TEST(ExtractAllText, MainTextThenCellsThenEveryHeaderCharacterAfterABlank) {
  testsupport::FakeWord word;
  testsupport::FakeDocData data;
  data.text = QStringLiteral("Hello world abc\r");
  data.tables = {{QStringLiteral("abc\r\x07"), QStringLiteral("表\r\x07")}, {QStringLiteral("z\r\x07")}};
  data.headers[0] = QStringLiteral("Notes");
  data.headers[1] = QStringLiteral("页");
  data.headers[2] = QStringLiteral("ab");
  word.AddDocument(QStringLiteral("/d/a.doc"), data);
  // Factory() returns a callable, and the second pair of brackets calls it to get the application.
  auto app = word.Factory()();
  automation::OpenArgs args;
  args.fileName = QStringLiteral("/d/a.doc");
  auto doc = app->Documents().Open(args);

  EXPECT_EQ(stats::ExtractAllText(*doc),
            QStringLiteral("Hello world abc\r abc\r\x07 表\r\x07 z\r\x07 N o t e s 页 a b"));
}

TEST(ExtractAllText, NoSectionsMeansNoHeaders) {
  testsupport::FakeWord word;
  testsupport::FakeDocData data;
  data.text = QStringLiteral("body");
  // The header text is set all the same, so the test shows that headers are reached through
  // sections. The result also has no trailing blank.
  data.sections = 0;
  data.headers[0] = QStringLiteral("Notes");
  word.AddDocument(QStringLiteral("/d/a.doc"), data);
  auto app = word.Factory()();
  automation::OpenArgs args;
  args.fileName = QStringLiteral("/d/a.doc");
  auto doc = app->Documents().Open(args);
  EXPECT_EQ(stats::ExtractAllText(*doc), QStringLiteral("body"));
}

}  // namespace
