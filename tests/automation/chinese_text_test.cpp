// Chinese conversion of plain text through the Taiwan tables, and the
// alignment that lets a document change only the characters that differ.
#include "automation/chinese_text.h"

#include "automation/word.h"

#include <gtest/gtest.h>

namespace {

using automation::AlignConversion;
using automation::ChineseSpan;
using automation::ConvertChinese;
using automation::wdTCSCConverterDirectionSCTC;
using automation::wdTCSCConverterDirectionTCSC;

TEST(ChineseText, PhrasesBothDirectionsWithAndWithoutTerms) {
  struct Case {
    int direction;
    bool terms;
    const char* source;
    const char* expected;
  };
  const std::vector<Case> cases = {
      // one-to-many characters are chosen by their neighbours
      {wdTCSCConverterDirectionSCTC, false, "头发干净以后", "頭髮乾淨以後"},
      {wdTCSCConverterDirectionSCTC, false, "面条关系", "麵條關係"},
      {wdTCSCConverterDirectionSCTC, false, "软件和内存", "軟件和內存"},
      // with terms: Taiwan's words
      {wdTCSCConverterDirectionSCTC, true, "软件和内存", "軟體和記憶體"},
      {wdTCSCConverterDirectionSCTC, true, "硬盘和网络", "硬碟和網路"},
      {wdTCSCConverterDirectionSCTC, true, "采用数据库", "採用資料庫"},
      {wdTCSCConverterDirectionTCSC, false, "頭髮乾淨以後", "头发干净以后"},
      {wdTCSCConverterDirectionTCSC, true, "軟體和記憶體", "软件和内存"},
      // traditional-side words that keep their characters
      {wdTCSCConverterDirectionTCSC, true, "乾隆年間的著作", "乾隆年间的著作"},
      // nothing Chinese to convert
      {wdTCSCConverterDirectionSCTC, true, "plain ASCII 123", "plain ASCII 123"},
      {wdTCSCConverterDirectionTCSC, true, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(ConvertChinese(QString::fromUtf8(c.source), c.direction, c.terms, true), QString::fromUtf8(c.expected));
  }
}

TEST(ChineseText, ResultsCanLeaveTheBasicPlane) {
  const QString out = ConvertChinese(QStringLiteral("俓"), wdTCSCConverterDirectionTCSC, false, true);
  EXPECT_EQ(out.toUcs4().size(), 1);
  EXPECT_EQ(out.toUcs4().value(0), 0x201F9u);  // 𠇹
}

TEST(ChineseText, AnUnknownDirectionIsRefused) {
  try {
    ConvertChinese(QStringLiteral("中"), 2, true, true);
    FAIL() << "no error";
  } catch (const automation::WordError& e) {
    EXPECT_EQ(e.Number(), automation::kErrBadArgument);
  }
}

TEST(ChineseText, AlignmentKeepsUnchangedCharactersInPlace) {
  struct Case {
    QString source;
    QString converted;
    std::vector<ChineseSpan> spans;
  };
  const std::vector<Case> cases = {
      {QStringLiteral("软件和内存"),
       QStringLiteral("軟體和記憶體"),
       {{0, 2, QStringLiteral("軟體")}, {3, 2, QStringLiteral("記憶體")}}},
      {QStringLiteral("相同"), QStringLiteral("相同"), {}},
      {QStringLiteral("a头b发c"),
       QStringLiteral("a頭b髮c"),
       {{1, 1, QStringLiteral("頭")}, {3, 1, QStringLiteral("髮")}}},
      // a character dropped, and one inserted next to an unchanged one
      {QStringLiteral("打印机"), QStringLiteral("印表機"), {{0, 1, QString()}, {2, 1, QStringLiteral("表機")}}},
      {QStringLiteral("ab"), QStringLiteral("aXb"), {{0, 1, QStringLiteral("aX")}}},
      {QStringLiteral("ab"), QStringLiteral("Xab"), {{0, 1, QStringLiteral("Xa")}}},
      // counted in code points: 𠇹 is one character
      {QStringLiteral("x俓y俓"),
       QString::fromUcs4(U"x\U000201F9y\U000201F9"),
       {{1, 1, QString::fromUcs4(U"\U000201F9")}, {3, 1, QString::fromUcs4(U"\U000201F9")}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source.toStdString() + " -> " + c.converted.toStdString());
    EXPECT_EQ(AlignConversion(c.source, c.converted), c.spans);
  }
}

}  // namespace
