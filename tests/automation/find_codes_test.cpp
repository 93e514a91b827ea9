// Word's special characters in the find and replacement texts: what each
// code stands for, which are refused, and how hits are taken.
#include "automation/find_codes.h"
#include "automation/word.h"

#include <gtest/gtest.h>

namespace {

using automation::CodeHit;
using automation::MatchCodes;
using automation::ParseFindText;
using automation::ParseReplacement;
using automation::ReplaceToken;

// The hits as the texts they cover.
QStringList Hits(const QString& find, const QString& text, bool matchCase = false, bool matchByte = true) {
  QStringList out;
  // Each hit is cut back out of the text by its start and length, so a wrong offset or length
  // shows up as a wrong string. Where equal hits sit in the text is not compared.
  for (const CodeHit& h : MatchCodes(ParseFindText(find), text, matchCase, matchByte)) out << text.mid(h.start, h.length);
  return out;
}

// All rows run with the helper's defaults, case ignored and width respected.
TEST(FindCodes, EachFindCodeMatchesWhatWordMeans) {
  struct Case {
    const char* find;
    QString text;
    QStringList hits;
  } cases[] = {
      {"^p", QStringLiteral("a\rb\r\rc"), {"\r", "\r", "\r"}},
      {"^p^p", QStringLiteral("a\r\rb\r\r\rc"), {"\r\r", "\r\r"}},
      {"x^py", QStringLiteral("ax\ryb"), {"x\ry"}},
      {"^t", QStringLiteral("a\tb"), {"\t"}},
      {"^l", QStringLiteral("a\nb"), {"\n"}},
      {"a^?c", QStringLiteral("abc a\rc aXc"), {"abc", "aXc"}},  // any character, never a paragraph end
      {"^#^#", QStringLiteral("a12b3c456"), {"12", "45"}},
      {"^$", QStringLiteral("1a2中"), {"a", "中"}},
      {"x^wy", QStringLiteral("x y x \t\u3000 y xy"), {"x y", "x \t\u3000 y"}},
      {"^s", QStringLiteral("a\u00A0b c"), {"\u00A0"}},
      {"^~^-", QStringLiteral("a\u2011\u00ADb"), {"\u2011\u00AD"}},
      {"^+^=", QStringLiteral("\u2014\u2013"), {"\u2014\u2013"}},
      {"^^", QStringLiteral("a^b"), {"^"}},
      {"^65^066", QStringLiteral("xABy"), {"AB"}},
      {"^0128", QStringLiteral("\u20AC"), {"\u20AC"}},  // the Windows code page's 128
      {"^u8364^u20013", QStringLiteral("\u20AC\u4E2D"), {"\u20AC\u4E2D"}},
      // Everything else stays literal, wildcards off.
      {"a?c", QStringLiteral("abc a?c"), {"a?c"}},
      {"[*]\\", QStringLiteral("[*]\\ x"), {"[*]\\"}},
  };
  // Hits are taken from left to right and never overlap: in "a\r\rb\r\r\rc" the three paragraph
  // ends after b give ^p^p one hit and leave one over, and ^#^# takes "45" from "c456" and leaves
  // the 6.
  for (const Case& c : cases) EXPECT_EQ(Hits(QString::fromUtf8(c.find), c.text), c.hits) << c.find;
}

// The options act on the letters around a code, not on the code: the full-width ａ finds "a" only
// with matchByte false, while ^p finds the paragraph end as usual.
TEST(FindCodes, CaseAndWidthRulesApplyToTheLiteralCharacters) {
  EXPECT_EQ(Hits("a^#", "A1 a2", false), (QStringList{"A1", "a2"}));
  EXPECT_EQ(Hits("a^#", "A1 a2", true), (QStringList{"a2"}));
  EXPECT_EQ(Hits(QStringLiteral("ａ^p"), "a\r", false, false), (QStringList{"a\r"}));
  EXPECT_TRUE(Hits(QStringLiteral("ａ^p"), "a\r", false, true).isEmpty());
}

// The two parsers accept different sets: ^& is refused in a find text but valid in a replacement,
// and ^?, ^#, ^$ and ^w are refused in a replacement but valid in a find text.
TEST(FindCodes, CodesWordDoesNotAcceptAreRefusedWithTheirName) {
  struct Case {
    const char* text;
    bool find;  // else the replacement
    // The name the message must begin with is the caret and at most one character after it, so
    // ^300 is reported as ^3 and a caret at the end of the text as ^ alone.
    const char* code;
  } cases[] = {
      {"a^x", true, "^x"},  {"^", true, "^"},    {"^&", true, "^&"},   {"^u", true, "^u"},
      {"^300", true, "^3"}, {"^?", false, "^?"}, {"^#", false, "^#"},  {"^$", false, "^$"},
      {"^w", false, "^w"},  {"^x", false, "^x"}, {"ab^", false, "^"},
  };
  for (const Case& c : cases) {
    try {
      if (c.find)
        ParseFindText(QString::fromUtf8(c.text));
      else
        ParseReplacement(QString::fromUtf8(c.text));
      // Reached only if the parser did not throw. It records the failure without leaving the test,
      // so the remaining rows still run.
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const automation::WordError& e) {
      EXPECT_EQ(e.Number(), automation::kErrBadArgument);
      EXPECT_TRUE(e.Description().startsWith(QString::fromUtf8(c.code) + QStringLiteral(" 不是有效的特殊字符")))
          << c.text << ": " << e.Description().toStdString();
    }
  }
}

TEST(FindCodes, ReplacementTokensAndTheFoundText) {
  const auto tokens = ParseReplacement(QStringLiteral("<^&>^p^t^l^m^n^s^^^65^u8364"));
  // The found text is put in for ^& and its own paragraph end becomes a token: "<^&>" with "x\ry"
  // gives "<x", a paragraph end, then "y>".
  const auto resolved = automation::ResolveFound(tokens, QStringLiteral("x\ry"));
  using K = ReplaceToken::Kind;
  std::vector<std::pair<K, QString>> got;
  for (const auto& t : resolved) got.push_back({t.kind, t.text});
  // Neighbouring literal pieces join into one Text token, so ^s, ^^, ^65 and ^u8364 end up as a
  // single string. Break tokens carry no text.
  const std::vector<std::pair<K, QString>> expected = {
      {K::Text, "<x"},          {K::ParagraphEnd, ""}, {K::Text, "y>"},
      {K::ParagraphEnd, ""},    {K::Text, "\t"},       {K::LineBreak, ""},
      {K::PageBreak, ""},       {K::ColumnBreak, ""},  {K::Text, QStringLiteral("\u00A0^A\u20AC")}};
  EXPECT_EQ(got, expected);
}

}  // namespace
