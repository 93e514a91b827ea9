#pragma once
// Simplified/traditional Chinese conversion of plain text through OpenCC's
// Taiwan tables, and the alignment of a converted text with its source that
// lets a document change only the characters that differ.

#include <QString>

#include <vector>

namespace automation {

// The OpenCC configuration for a direction (wdTCSCConverterDirection...):
// "s2twp.json" / "s2tw.json" / "tw2sp.json" / "tw2s.json" with variants,
// "s2t.json" / "t2s.json" without.
QString ChineseTableName(int direction, bool commonTerms, bool useVariants);

// The converted text. Each table is loaded once per process; a table that
// cannot be loaded throws WordError naming its file.
QString ConvertChinese(const QString& text, int direction, bool commonTerms, bool useVariants);

// One stretch of the source that the conversion changed, in code points
// (conversions can leave the Basic Multilingual Plane).
struct ChineseSpan {
  qsizetype from = 0;    // first code point of the source
  qsizetype length = 0;  // code points of the source replaced
  QString with;          // their converted text
  bool operator==(const ChineseSpan&) const = default;
};

// The changed stretches of source that turn it into converted, in order,
// found by a character diff: 软件和内存 / 軟體和記憶體 gives [0,2 軟體] and
// [3,2 記憶體]; the unchanged 和 keeps its place.
std::vector<ChineseSpan> AlignConversion(const QString& source, const QString& converted);

}  // namespace automation
