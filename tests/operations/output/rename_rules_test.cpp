// The pure rules of renaming: the new name per mode, the mode choice and the
// checks before the run touches any file.
#include "operations/output/rename_run.h"
#include "tests/operations/output/rename_options.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cctype>
#include <optional>

namespace output {
namespace {

using automation::MsgIcon;
using namespace rename_test;

// One row of the table for NewFileName: a path goes in with a set of options, and the whole new
// path comes out. Rows hold full paths, not bare names, so a change that leaks into the folder or
// the extension fails the comparison.
struct NameCase {
  const char* label;
  RenameOptions options;
  const char* path;
  // A skipped name and an unchanged one are different results. "no hit" expects the old path back,
  // while "no dot: skipped" expects no value at all.
  std::optional<const char*> newPath;  // nullopt: skipped without a message
};

// gtest finds this overload through the argument's namespace and prints the label as the
// parameter. Without it a failing row would be shown as a dump of the struct's bytes.
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.label; }

class NewNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(NewNameTest, BuildsTheNewPath) {
  const NameCase& c = GetParam();
  // The literals are UTF-8 and some hold Chinese, so they are decoded as such before positions are
  // counted. In "insert Chinese", position 3 then means after three characters, not after three
  // bytes.
  const QString p = QString::fromUtf8(c.path);
  const auto name = NewFileName(p, c.options);
  // A row that expects a skip ends here. value_or lets the failure text show a name that came back
  // against expectation, and stays valid when there is none.
  if (!c.newPath) {
    EXPECT_FALSE(name.has_value()) << c.label << ": got " << name.value_or(QString()).toStdString();
    return;
  }
  // This has to be an ASSERT, because the next check dereferences the optional.
  ASSERT_TRUE(name.has_value()) << c.label;
  // NewFileName gives only the name, and NewPath puts it back into the folder of the old path:
  // "b_a.doc" for "/d/a_a.doc" becomes "/d/b_a.doc". Both sides are compared as std::string so
  // that gtest prints readable text.
  EXPECT_EQ(NewPath(p, *name).toStdString(), std::string(*c.newPath)) << c.label;
}

// Names for the bare bool arguments of the option helpers. kFirst and kFromStart are both false,
// so the compiler won't notice if one is used in place of the other.
constexpr bool kFirst = false, kAll = true, kFromStart = false, kFromEnd = true;
using LC = LetterCase;

// Positions from the end count the characters to keep at the end. For abcdef, Insert at 2 puts XY
// before "ef", and Delete 1,2 keeps "f" and removes "de", leaving abcf. Delete 4,5 keeps "cdef"
// and finds only "ab" to remove, so a count that is too large is cut to what is there. The modes
// differ past the end: Insert at 7 skips the file, while Delete at 9 returns the name unchanged.
// Deleting everything is allowed and leaves ".doc".
INSTANTIATE_TEST_SUITE_P(
    Modes, NewNameTest,
    ::testing::Values(
        // Replace: first or every occurrence, matched without regard to case,
        // never in the extension or the folder.
        NameCase{"first a", Replace("a", "b", kFirst), "/d/a_a.doc", "/d/b_a.doc"},
        NameCase{"all a", Replace("a", "b", kAll), "/d/a_a.doc", "/d/b_b.doc"},
        NameCase{"ignores case, not the extension", Replace("DOC", "x", kAll), "/d/mydoc.doc", "/d/myx.doc"},
        NameCase{"folder not searched", Replace("d", "z", kAll), "/d/dd.doc", "/d/zz.doc"},
        NameCase{"case-only change", Replace("a", "A", kFirst), "/d/abc.doc", "/d/Abc.doc"},
        NameCase{"no hit", Replace("q", "z", kAll), "/d/abc.doc", "/d/abc.doc"},
        NameCase{"empty replacement removes", Replace("b", "", kAll), "/d/abcb.doc", "/d/ac.doc"},
        NameCase{"longer replacement, no rescan", Replace("a", "aa", kAll), "/d/aXa.doc", "/d/aaXaa.doc"},
        NameCase{"Chinese, blanks and dots", Replace("报告", "总结 v1.0", kFirst), "/d/年度 报告.final.doc",
                 "/d/年度 总结 v1.0.final.doc"},
        NameCase{"last dot decides the extension", Replace("final", "x", kAll), "/d/a.final.doc", "/d/a.x.doc"},
        NameCase{"no dot: skipped", Replace("a", "b", kAll), "/d/readme", std::nullopt},
        NameCase{"dot only in the folder: skipped", Replace("a", "b", kAll), "/my.dir/readme", std::nullopt},
        NameCase{"empty base name", Replace("a", "b", kAll), "/d/.doc", "/d/.doc"},
        // Case: base name and extension each on their own.
        NameCase{"base upper", Case(LC::Upper, LC::Keep), "/d/Report.doc", "/d/REPORT.doc"},
        NameCase{"base lower, ext upper", Case(LC::Lower, LC::Upper), "/d/Report.Doc", "/d/report.DOC"},
        NameCase{"ext lower only", Case(LC::Keep, LC::Lower), "/D/Report.DOC", "/D/Report.doc"},
        NameCase{"folder keeps its case", Case(LC::Upper, LC::Upper), "/dir/a.doc", "/dir/A.DOC"},
        NameCase{"case: no dot skipped", Case(LC::Upper, LC::Upper), "/d/readme", std::nullopt},
        // Insert XY into abcdef.doc.
        NameCase{"insert 2 from start", Insert("XY", "2", kFromStart), "/d/abcdef.doc", "/d/abXYcdef.doc"},
        NameCase{"insert 2 from end", Insert("XY", "2", kFromEnd), "/d/abcdef.doc", "/d/abcdXYef.doc"},
        NameCase{"insert 0 from start", Insert("XY", "0", kFromStart), "/d/abcdef.doc", "/d/XYabcdef.doc"},
        NameCase{"insert 0 from end", Insert("XY", "0", kFromEnd), "/d/abcdef.doc", "/d/abcdefXY.doc"},
        NameCase{"insert 6 from start", Insert("XY", "6", kFromStart), "/d/abcdef.doc", "/d/abcdefXY.doc"},
        NameCase{"insert 6 from end", Insert("XY", "6", kFromEnd), "/d/abcdef.doc", "/d/XYabcdef.doc"},
        NameCase{"insert 7 skipped", Insert("XY", "7", kFromStart), "/d/abcdef.doc", std::nullopt},
        NameCase{"insert 7 from end skipped", Insert("XY", "7", kFromEnd), "/d/abcdef.doc", std::nullopt},
        NameCase{"insert Chinese", Insert("（副本）", "3", kFromStart), "/d/报告书.doc", "/d/报告书（副本）.doc"},
        NameCase{"insert negative position skipped", Insert("XY", "-1", kFromStart), "/d/abcdef.doc", std::nullopt},
        NameCase{"insert position no number skipped", Insert("XY", "x", kFromStart), "/d/abcdef.doc", std::nullopt},
        NameCase{"insert position beyond 16 bits skipped", Insert("XY", "40000", kFromStart), "/d/abcdef.doc",
                 std::nullopt},
        // Delete from abcdef.doc.
        NameCase{"delete 1,2 from start", Delete("1", "2", kFromStart), "/d/abcdef.doc", "/d/adef.doc"},
        NameCase{"delete 1,2 from end", Delete("1", "2", kFromEnd), "/d/abcdef.doc", "/d/abcf.doc"},
        NameCase{"delete 0,10 from start", Delete("0", "10", kFromStart), "/d/abcdef.doc", "/d/.doc"},
        NameCase{"delete 0,10 from end", Delete("0", "10", kFromEnd), "/d/abcdef.doc", "/d/.doc"},
        NameCase{"delete 6 unchanged", Delete("6", "2", kFromStart), "/d/abcdef.doc", "/d/abcdef.doc"},
        NameCase{"delete 6 from end unchanged", Delete("6", "2", kFromEnd), "/d/abcdef.doc", "/d/abcdef.doc"},
        NameCase{"delete 9 unchanged", Delete("9", "1", kFromEnd), "/d/abcdef.doc", "/d/abcdef.doc"},
        NameCase{"delete 4,5 from end keeps the last 4", Delete("4", "5", kFromEnd), "/d/abcdef.doc", "/d/cdef.doc"},
        NameCase{"delete near the 16-bit edge", Delete("1", "32767", kFromStart), "/d/abcdef.doc", "/d/a.doc"},
        NameCase{"delete negative position skipped", Delete("-1", "1", kFromStart), "/d/abcdef.doc", std::nullopt}),
    [](const auto& info) {
      std::string s;
      // gtest accepts only letters, digits and underscores in a test name, so "insert 2 from
      // start" becomes insert_2_from_start. Two labels that become equal this way would clash as
      // duplicate names. The cast to uchar is needed because isalnum is undefined for negative
      // char values.
      for (const char* c = info.param.label; *c; ++c) s += std::isalnum(uchar(*c)) ? *c : '_';
      return s;
    });

TEST(RenameModeTest, OptionButtonsInOrder) {
  using LC = LetterCase;
  // The fields stand in the order of the arguments of ChooseRenameMode, with o4 before o3. The
  // rows also set values that must not matter: with o1 on, both letter cases are Upper and the
  // answer is still Replace. Only under o4 do the letter cases decide, and only under o3 does ins
  // choose between Insert and Delete.
  struct Row {
    bool o1, o4, o3, ins;
    LC prefix, suffix;
    RenameMode expected;
  } rows[] = {
      {true, false, false, true, LC::Upper, LC::Upper, RenameMode::Replace},
      {false, true, false, true, LC::Keep, LC::Keep, RenameMode::None},  // both kept: nothing runs
      {false, true, false, true, LC::Keep, LC::Lower, RenameMode::Case},
      {false, true, false, false, LC::Upper, LC::Keep, RenameMode::Case},
      {false, false, true, true, LC::Keep, LC::Keep, RenameMode::Insert},
      {false, false, true, false, LC::Upper, LC::Upper, RenameMode::Delete},
      {false, false, false, true, LC::Upper, LC::Upper, RenameMode::None},
  };
  // The rows have no labels, so a failure prints the four flags as digits. The row with o4 and ins
  // set shows as 0101.
  for (const Row& r : rows)
    EXPECT_EQ(ChooseRenameMode(r.o1, r.o4, r.o3, r.ins, r.prefix, r.suffix), r.expected)
        << r.o1 << r.o4 << r.o3 << r.ins;
}

TEST(RenameCheckTest, InvalidCharacters) {
  // The nine forbidden characters each stand alone, and "a/b" shows that one in the middle of a
  // text is found too.
  for (const char* bad : {"\\", "/", ":", "*", "?", "\"", "<", ">", "|", "a/b"})
    EXPECT_TRUE(HasInvalidChar(QString::fromUtf8(bad))) << bad;
  // An empty text counts as having no invalid character, so HasInvalidChar can't stand in for a
  // check on empty input. CheckRenameOptions handles that case separately.
  for (const char* good : {"", " ", "a.b", "中文", "a_b-c(1)", "'"})
    EXPECT_FALSE(HasInvalidChar(QString::fromUtf8(good))) << good;
  const QString message = InvalidCharMessage();
  EXPECT_EQ(message, QStringLiteral("文件名不能包括以下字符：\r\n\\ / :  * ? \" < > |"));
  // The part after the line break holds nine characters and nine blanks, because two blanks follow
  // the colon. The size catches an edit that tidies them into one.
  EXPECT_EQ(message.mid(message.indexOf(QLatin1Char('\n')) + 1).size(), 18);
}

// One row for CheckRenameOptions. When proceed is false and text is nullopt, the run stops
// silently, which is a different result from stopping with a notice.
struct CheckCase {
  const char* label;
  RenameOptions options;
  bool proceed;
  std::optional<const char*> text;  // nullopt: no message
  MsgIcon icon;
  RenameField focus;
};

void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.label; }

class RenameChecks : public ::testing::TestWithParam<CheckCase> {};

TEST_P(RenameChecks, MessageIconAndFocus) {
  const CheckCase& c = GetParam();
  const RenameCheck r = CheckRenameOptions(c.options);
  EXPECT_EQ(r.proceed, c.proceed) << c.label;
  // Both sides must agree on whether there is a notice before it is read. This also catches a
  // message shown where silence is expected.
  ASSERT_EQ(r.notice.has_value(), c.text.has_value()) << c.label;
  // Without a notice there is no icon or focus to compare, so those two columns are mere fillers
  // in such rows.
  if (!c.text) return;
  EXPECT_EQ(r.notice->text.toStdString(), std::string(*c.text)) << c.label;
  EXPECT_EQ(r.notice->icon, c.icon) << c.label;
  EXPECT_EQ(r.notice->focus, c.focus) << c.label;
}

// The rows below keep only the c_str() pointer, so the string must live as long as the tests do. A
// temporary in its place would leave them dangling.
const std::string kInvalid = InvalidCharMessage().toStdString();

// Several rows fix the order of the checks. An empty find text with "x/y" as replacement reports
// the slash, and "a/b" with an empty insert position reports the slash before the position. Blank
// input is treated differently by field: a single blank is a valid text to find, but in a Delete
// number it counts as no number and stops silently. Blanks around a number, as in " 1 ", are
// accepted.
INSTANTIATE_TEST_SUITE_P(
    Checks, RenameChecks,
    ::testing::Values(
        CheckCase{"replace ok", Replace("a", "b", kFirst), true, std::nullopt, MsgIcon::None, RenameField::None},
        CheckCase{"replacement with slash", Replace("a", "x/y", kFirst), false, kInvalid.c_str(), MsgIcon::Information,
                  RenameField::txtRChar},
        CheckCase{"slash wins over empty find", Replace("", "x/y", kFirst), false, kInvalid.c_str(),
                  MsgIcon::Information, RenameField::txtRChar},
        CheckCase{"empty find", Replace("", "b", kFirst), false, "没有输入文件名中要替代的字符！", MsgIcon::Question,
                  RenameField::txtSChar},
        CheckCase{"blank find is not empty", Replace(" ", "b", kFirst), true, std::nullopt, MsgIcon::None,
                  RenameField::None},
        CheckCase{"find may hold anything", Replace("a?*", "b", kFirst), true, std::nullopt, MsgIcon::None,
                  RenameField::None},
        CheckCase{"case", Case(LetterCase::Upper, LetterCase::Keep), true, std::nullopt, MsgIcon::None,
                  RenameField::None},
        CheckCase{"insert ok", Insert("x", "1", kFromStart), true, std::nullopt, MsgIcon::None, RenameField::None},
        CheckCase{"insert empty text silent", Insert("", "", kFromStart), false, std::nullopt, MsgIcon::None,
                  RenameField::None},
        CheckCase{"insert text with slash", Insert("a/b", "", kFromStart), false, kInvalid.c_str(),
                  MsgIcon::Information, RenameField::TxtInsert},
        CheckCase{"insert empty position", Insert("x", "", kFromStart), false, "请输入插入文件名的位置！",
                  MsgIcon::Information, RenameField::txtInsertPos},
        CheckCase{"insert position no number silent", Insert("x", "abc", kFromStart), false, std::nullopt,
                  MsgIcon::None, RenameField::None},
        CheckCase{"delete ok", Delete("1", "2", kFromStart), true, std::nullopt, MsgIcon::None, RenameField::None},
        CheckCase{"delete count 0 silent", Delete("1", "0", kFromStart), false, std::nullopt, MsgIcon::None,
                  RenameField::None},
        CheckCase{"delete blank count silent", Delete("1", "  ", kFromStart), false, std::nullopt, MsgIcon::None,
                  RenameField::None},
        CheckCase{"delete blank position silent", Delete(" ", "2", kFromStart), false, std::nullopt, MsgIcon::None,
                  RenameField::None},
        CheckCase{"delete count beyond 16 bits silent", Delete("1", "99999", kFromStart), false, std::nullopt,
                  MsgIcon::None, RenameField::None},
        CheckCase{"delete count padded", Delete(" 1 ", " 2 ", kFromStart), true, std::nullopt, MsgIcon::None,
                  RenameField::None}),
    [](const auto& info) {
      std::string s;
      for (const char* c = info.param.label; *c; ++c) s += std::isalnum(uchar(*c)) ? *c : '_';
      return s;
    });

// A limit of 0 means that length is not checked. Case and Delete runs do move files whose paths
// are longer than 0 characters. The other two values are the first length refused, so a Replace
// result of 247 characters passes and one of 248 does not.
TEST(RenameLimitTest, TwoLimits) {
  EXPECT_EQ(LengthLimit(RenameMode::Replace), 248);
  EXPECT_EQ(LengthLimit(RenameMode::Insert), 255);
  EXPECT_EQ(LengthLimit(RenameMode::Delete), 0);
  EXPECT_EQ(LengthLimit(RenameMode::Case), 0);
}

// The literals repeat the wording in full, so a change to a message has to be made here as well.
// Both messages lead with the path they are given.
TEST(RenameMessageTest, Texts) {
  EXPECT_EQ(ExistsMessage(QStringLiteral("/d/a.doc")),
            QStringLiteral("/d/a.doc\r\n\r\n同名文件已存在。该文件改名取消！"));
  EXPECT_EQ(LengthMessage(QStringLiteral("/d/a.doc")),
            QStringLiteral("文件：/d/a.doc 的新文件名超过Windows文件名最大长度，改名取消！"));
}

}  // namespace
}  // namespace output
