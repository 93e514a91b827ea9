#pragma once
// Word's special characters ("^p", "^t", "^?", "^&"...) in the find and
// replacement texts of find and replace; every other character is literal.
// No office types here: the office layer matches with these over the
// paragraphs of a text, a paragraph end standing as '\r'.

#include <QString>

#include <vector>

namespace automation {

struct FindToken {
  enum Kind { Char, ParagraphEnd, AnyChar, Digit, Letter, White } kind = Char;
  char32_t c = 0;  // for Char
};

struct ReplaceToken {
  enum Kind { Text, ParagraphEnd, LineBreak, PageBreak, ColumnBreak, Found } kind = Text;
  QString text;  // for Text
};

// Whether the text holds a caret at all (else it is plain, literal text).
inline bool HasCodes(const QString& text) { return text.contains(QLatin1Char('^')); }

// Throw WordError(kErrBadArgument) naming the first code Word does not accept.
std::vector<FindToken> ParseFindText(const QString& text);
std::vector<ReplaceToken> ParseReplacement(const QString& text);

struct CodeHit {
  int start;   // UTF-16 offset
  int length;  // UTF-16 units
};
// Non-overlapping hits from left to right. In text, '\r' is a paragraph end
// and '\n' a manual line break. Without matchCase letters match in either
// case; without matchByte full-width and half-width forms match each other.
std::vector<CodeHit> MatchCodes(const std::vector<FindToken>& find, const QString& text, bool matchCase,
                                bool matchByte);

// The replacement for one hit: the tokens with "^&" as the found text.
std::vector<ReplaceToken> ResolveFound(const std::vector<ReplaceToken>& with, const QString& found);

}  // namespace automation
