/*
 * Turns find and replacement texts with caret codes into token lists, searches a text with the
 * find tokens and builds the replacement for a single hit. Both parsers walk their string with one
 * index, share the helpers for fixed characters and numeric codes, and throw at the first code
 * they can't accept. MatchCodes compares whole code points but reports UTF-16 positions, so a
 * caller can cut the found text from the same string and hand it to ResolveFound with the parsed
 * replacement. Nothing is kept between calls.
 */
#include "automation/find_codes.h"

#include "automation/word.h"

#include <QChar>
#include <QStringDecoder>

namespace automation {
namespace {

// The message tells the user that nothing was replaced, which holds only if both texts are parsed
// before the document is changed.
[[noreturn]] void BadCode(const QString& code) {
  throw WordError(kErrBadArgument, code + QStringLiteral(" 不是有效的特殊字符，本文档未做替换。"));
}

// Reads the digits of "^nnn", "^0nnn" or "^unnnn" starting at i; false when
// there are none.
bool Digits(const QString& t, qsizetype& i, int most, uint& value) {
  // i ends behind the last digit taken; digits beyond the limit stay in the text as literals.
  // isDigit() also accepts digits of other scripts, for which subtracting '0' would give nonsense,
  // hence the ASCII test.
  const qsizetype start = i;
  value = 0;
  while (i < t.size() && i - start < most && t[i].isDigit() && t[i].unicode() < 128) {
    value = value * 10 + uint(t[i].unicode() - u'0');
    ++i;
  }
  return i > start;
}

// A character code of "^nnn": the Windows code page of Western text.
char32_t FromCode(uint code) {
  // Below 128 the code page and Unicode agree. Above, the byte is decoded: 128 becomes U+20AC, the
  // euro sign.
  if (code < 128) return char32_t(code);
  const char byte = char(code & 0xFF);
  QStringDecoder decode("windows-1252");
  const QString s = decode(QByteArray(&byte, 1));
  return s.isEmpty() ? char32_t(code) : char32_t(s[0].unicode());
}

// The character codes both texts share; false when c is not one of them.
bool CommonCharacter(QChar c, char32_t& out) {
  switch (c.unicode()) {
    case u't':
      out = u'\t';
      return true;
    case u's':
      out = 0x00A0;  // non-breaking space
      return true;
    case u'~':
      out = 0x2011;  // non-breaking hyphen
      return true;
    case u'-':
      out = 0x00AD;  // optional hyphen
      return true;
    case u'+':
      out = 0x2014;  // em dash
      return true;
    case u'=':
      out = 0x2013;  // en dash
      return true;
    case u'^':
      out = u'^';
      return true;
    default:
      return false;
  }
}

// "^nnn", "^0nnn" and "^unnnn" at i (just after the caret).
bool NumberCode(const QString& t, qsizetype& i, char32_t& out) {
  // i moves only on success, and then past the whole number, so callers must not step again. The
  // digits are decimal: "^u8364" gives U+20AC.
  uint v = 0;
  if (t[i] == u'u' || t[i] == u'U') {
    qsizetype j = i + 1;
    if (!Digits(t, j, 5, v) || v == 0 || v > 0xFFFF) return false;
    i = j;
    out = char32_t(v);
    return true;
  }
  qsizetype j = i;
  // A leading zero allows a fourth digit: "^0150" is code 150, an en dash, while "^1501" is code
  // 150 followed by a literal 1. Values above 255 are refused here because FromCode would cut them
  // to one byte.
  const int most = t[i] == u'0' ? 4 : 3;
  if (!Digits(t, j, most, v) || v == 0 || v > 255) return false;
  i = j;
  out = FromCode(v);
  return true;
}

QString CodeAt(const QString& t, qsizetype caret) { return t.mid(caret, 2); }

// Both sides of a comparison pass through here. Width goes first, so that a full-width "Ａ" becomes
// "A" and can then fold to "a".
char32_t Fold(char32_t c, bool matchCase, bool matchByte) {
  if (!matchByte && c <= 0xFFFF) {
    const QChar ch(static_cast<char16_t>(c));
    const QChar::Decomposition tag = ch.decompositionTag();
    if (tag == QChar::Wide || tag == QChar::Narrow) {
      const QString d = ch.decomposition();
      if (d.size() == 1) c = d.at(0).unicode();
    }
  }
  if (!matchCase) c = QChar::toCaseFolded(c);
  return c;
}

bool IsWhite(char32_t c) { return c == u' ' || c == u'\t' || c == 0x3000; }

}  // namespace

std::vector<FindToken> ParseFindText(const QString& t) {
  std::vector<FindToken> out;
  for (qsizetype i = 0; i < t.size();) {
    if (t[i] != u'^') {
      // A surrogate pair becomes one token, since MatchCodes compares code points.
      const char32_t c = t[i].isHighSurrogate() && i + 1 < t.size() ? QChar::surrogateToUcs4(t[i], t[i + 1]) : t[i].unicode();
      i += c > 0xFFFF ? 2 : 1;
      out.push_back({FindToken::Char, c});
      continue;
    }
    const qsizetype caret = i++;
    if (i >= t.size()) BadCode(QStringLiteral("^"));
    char32_t c = 0;
    if (CommonCharacter(t[i], c)) {
      out.push_back({FindToken::Char, c});
      ++i;
      continue;
    }
    if (t[i].isDigit() || t[i] == u'u' || t[i] == u'U') {
      if (!NumberCode(t, i, c)) BadCode(CodeAt(t, caret));
      out.push_back({FindToken::Char, c});
      continue;
    }
    switch (t[i].unicode()) {
      case u'p':
      case u'P':
        out.push_back({FindToken::ParagraphEnd, 0});
        break;
      case u'l':
      case u'L':
        out.push_back({FindToken::Char, u'\n'});
        break;
      case u'm':
      case u'M':
        out.push_back({FindToken::Char, u'\f'});  // a page break is no character here: matches nothing
        break;
      case u'n':
      case u'N':
        out.push_back({FindToken::Char, 0x000E});  // a column break: likewise
        break;
      case u'?':
        out.push_back({FindToken::AnyChar, 0});
        break;
      case u'#':
        out.push_back({FindToken::Digit, 0});
        break;
      case u'$':
        out.push_back({FindToken::Letter, 0});
        break;
      case u'w':
      case u'W':
        out.push_back({FindToken::White, 0});
        break;
      default:
        // "^&" ends here too: it has a meaning only in a replacement.
        BadCode(CodeAt(t, caret));
    }
    ++i;
  }
  return out;
}

std::vector<ReplaceToken> ParseReplacement(const QString& t) {
  std::vector<ReplaceToken> out;
  // Neighbouring literals merge, so "a^tb" yields one Text token. This also rejoins surrogate
  // pairs, which the loop below adds one unit at a time.
  auto text = [&](const QString& s) {
    if (!out.empty() && out.back().kind == ReplaceToken::Text)
      out.back().text += s;
    else
      out.push_back({ReplaceToken::Text, s});
  };
  for (qsizetype i = 0; i < t.size();) {
    if (t[i] != u'^') {
      text(QString(t[i]));
      ++i;
      continue;
    }
    const qsizetype caret = i++;
    if (i >= t.size()) BadCode(QStringLiteral("^"));
    char32_t c = 0;
    if (CommonCharacter(t[i], c)) {
      text(QString::fromUcs4(&c, 1));
      ++i;
      continue;
    }
    if (t[i].isDigit() || t[i] == u'u' || t[i] == u'U') {
      if (!NumberCode(t, i, c)) BadCode(CodeAt(t, caret));
      text(QString::fromUcs4(&c, 1));
      continue;
    }
    switch (t[i].unicode()) {
      case u'p':
      case u'P':
        out.push_back({ReplaceToken::ParagraphEnd, {}});
        break;
      case u'l':
      case u'L':
        out.push_back({ReplaceToken::LineBreak, {}});
        break;
      case u'm':
      case u'M':
        out.push_back({ReplaceToken::PageBreak, {}});
        break;
      case u'n':
      case u'N':
        out.push_back({ReplaceToken::ColumnBreak, {}});
        break;
      case u'&':
        out.push_back({ReplaceToken::Found, {}});
        break;
      default:
        BadCode(CodeAt(t, caret));
    }
    ++i;
  }
  return out;
}

std::vector<CodeHit> MatchCodes(const std::vector<FindToken>& find, const QString& text, bool matchCase,
                                bool matchByte) {
  std::vector<CodeHit> hits;
  if (find.empty()) return hits;
  const std::vector<char32_t> hay = [&] {
    std::vector<char32_t> v;
    for (char32_t c : text.toUcs4()) v.push_back(c);
    return v;
  }();
  // Maps code point index to UTF-16 offset, with a last entry for the end of the text so that a
  // hit may finish there. A letter, an emoji and a letter give 0, 1, 3, 4; a hit on the emoji has
  // start 1 and length 2.
  std::vector<int> offset;
  offset.reserve(hay.size() + 1);
  int pos = 0;
  for (char32_t c : hay) {
    offset.push_back(pos);
    pos += c > 0xFFFF ? 2 : 1;
  }
  offset.push_back(pos);
  // Length in code points of a match of find at i, or -1.
  auto matchAt = [&](size_t i) -> long {
    size_t j = i;
    for (const FindToken& t : find) {
      // Takes the whole run of white space, at least one character, and gives none back to later
      // tokens.
      if (t.kind == FindToken::White) {
        const size_t from = j;
        while (j < hay.size() && IsWhite(hay[j])) ++j;
        if (j == from) return -1;
        continue;
      }
      if (j >= hay.size()) return -1;
      const char32_t c = hay[j];
      bool ok = false;
      switch (t.kind) {
        case FindToken::Char:
          // '\r' answers only to ParagraphEnd, so no other token lets a match run across
          // paragraphs.
          ok = c != u'\r' && Fold(c, matchCase, matchByte) == Fold(t.c, matchCase, matchByte);
          break;
        case FindToken::ParagraphEnd:
          ok = c == u'\r';
          break;
        case FindToken::AnyChar:
          ok = c != u'\r';
          break;
        case FindToken::Digit:
          // Full-width digits count as well, whatever matchByte says.
          ok = c < 0x10000 ? QChar(char16_t(c)).isDigit() : false;
          break;
        case FindToken::Letter:
          ok = QChar::isLetter(c);
          break;
        case FindToken::White:
          break;
      }
      if (!ok) return -1;
      ++j;
    }
    return long(j - i);
  };
  for (size_t i = 0; i < hay.size();) {
    const long n = matchAt(i);
    if (n > 0) {
      hits.push_back({offset[i], offset[i + size_t(n)] - offset[i]});
      // The search resumes behind the hit: "aa" in "aaa" is found once.
      i += size_t(n);
    } else {
      ++i;
    }
  }
  return hits;
}

std::vector<ReplaceToken> ResolveFound(const std::vector<ReplaceToken>& with, const QString& found) {
  std::vector<ReplaceToken> out;
  auto text = [&](const QString& s) {
    if (s.isEmpty()) return;
    if (!out.empty() && out.back().kind == ReplaceToken::Text)
      out.back().text += s;
    else
      out.push_back({ReplaceToken::Text, s});
  };
  // Works on parsed tokens, so a caret inside the found text stays literal. "[^&]" with found
  // "a\rb" gives Text "[a", ParagraphEnd, Text "b]".
  for (const ReplaceToken& t : with) {
    if (t.kind == ReplaceToken::Text) {
      text(t.text);
    } else if (t.kind == ReplaceToken::Found) {
      // The found text's paragraph ends stay paragraph ends, its line breaks line breaks.
      QString run;
      for (QChar c : found) {
        if (c == u'\r' || c == u'\n') {
          // The collected run must go out before the break to keep the order; an empty one adds no
          // token.
          text(run);
          run.clear();
          out.push_back({c == u'\r' ? ReplaceToken::ParagraphEnd : ReplaceToken::LineBreak, {}});
        } else {
          run += c;
        }
      }
      text(run);
    } else {
      out.push_back(t);
    }
  }
  return out;
}

}  // namespace automation
