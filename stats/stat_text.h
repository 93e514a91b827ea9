#pragma once
// The text the statistics window counts in, and its two counts.

#include "automation/word.h"

#include <QString>

#include <cstdint>

namespace stats {

// Main text, then " " + each table cell's text, then " " before every
// character of the first section's headers (primary, first page, even).
// Throws what the document throws; nothing is returned half built.
QString ExtractAllText(automation::WordDocument& doc);

// Maximal runs of ASCII letters.
int32_t CountEnglishWords(const QString& text);

// Characters from U+4E00 to U+9FFF, by regular expression; 0 when none.
int32_t CountChineseCharacters(const QString& text);

}  // namespace stats
