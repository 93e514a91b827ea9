#include "stats/stat_text.h"

#include <QRegularExpression>

namespace stats {

QString ExtractAllText(automation::WordDocument& doc) {
  QString s = doc.ContentText();
  const int tables = doc.TablesCount();
  for (int t = 1; t <= tables; ++t) {
    for (const QString& cell : doc.TableCellTexts(t)) {
      s += QLatin1Char(' ');
      s += cell;
    }
  }
  if (doc.SectionsCount() > 0) {
    for (int k = 1; k <= 3; ++k) {
      const QString header = doc.FirstSectionHeaderText(k);
      // One blank before every header character, as the character walk gives.
      s.reserve(s.size() + 2 * header.size());
      for (QChar c : header) {
        s += QLatin1Char(' ');
        s += c;
      }
    }
  }
  return s;
}

int32_t CountEnglishWords(const QString& text) {
  // Same result as blanking every non-letter and counting the non-empty parts
  // between blanks, without building the parts.
  int32_t n = 0;
  bool inWord = false;
  for (QChar ch : text) {
    const char16_t c = ch.unicode();
    const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
    if (letter && !inWord) ++n;
    inWord = letter;
  }
  return n;
}

int32_t CountChineseCharacters(const QString& text) {
  static const QRegularExpression re(QStringLiteral("[\\x{4e00}-\\x{9fff}]+"));
  int32_t n = 0;
  for (auto it = re.globalMatch(text); it.hasNext();) n += static_cast<int32_t>(it.next().capturedLength());
  return n;
}

}  // namespace stats
