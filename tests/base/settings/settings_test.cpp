/*
 * Checks the settings table, the store behind it and the conversions between stored text and typed
 * values. Values are kept as text, so the store tests compare strings, while the conversion tests
 * need no store and run tables of texts through one function each. Text that does not fit the
 * wanted type or range gives an empty optional, which leaves the choice of a fallback to the
 * caller. The store tests share one persistent store and therefore depend on the fixture to empty
 * it.
 */
#include "base/settings/settings.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <optional>
#include <set>

namespace {

// Clearing before a test removes what an aborted run may have left behind; clearing after it keeps
// the written values from later tests.
class SettingsStore : public ::testing::Test {
 protected:
  void SetUp() override { settings::ClearAllForTests(); }
  void TearDown() override { settings::ClearAllForTests(); }
};

// One expected table row; the value is the text as stored, before any conversion.
struct DefaultCase {
  const char* section;
  const char* key;
  const char* value;
};

// Every persisted value with its default; LogFile's default depends on the
// program folder and is checked on its own.
const DefaultCase kDefaults[] = {
    {"Option", "isRecordError", "True"},
    {"Param", "txtHeader", ""},
    {"Param", "txtFooter", ""},
    {"Param", "txtProperty0", ""},
    {"Param", "txtProperty4", ""},
    {"Param", "txtProperty8", ""},
    {"Param", "Abstract", "0"},
    {"Param", "ChkSetHeader", "1"},
    {"Param", "ChkSetFooter", "1"},
    {"Param", "CmbPageNumberPosition", "1"},
    {"Param", "CmbPageNumberAlign", "2"},
    {"Param", "CmbRenameReplace", "0"},
    {"Param", "chkPageNumber", "0"},
    {"Param", "ChkFirstPagePageNumber", "0"},
    {"Param", "CmbRenameInsertPos", "0"},
    {"Param", "CmbRenameInsertPos_1", "0"},
    {"Param", "TxtInsert", ""},
    {"Param", "txtInsertPos", "0"},
    {"Rename", "Cmd", "1"},
    {"Rename", "Cmd3", "0"},
};

// The 20 rows of kDefaults, the six txtProperty keys they leave out and LogFile make up the 27
// entries, so a new setting has to be added here as well.
TEST_F(SettingsStore, TableHoldsEveryKeyOnceWithItsDefault) {
  EXPECT_EQ(settings::Table().size(), 27u);  // 2 Option, 23 Param, 2 Rename
  std::set<QString> seen;
  for (const settings::SettingSpec& s : settings::Table()) {
    EXPECT_TRUE(s.section == "Option" || s.section == "Param" || s.section == "Rename") << s.key.toStdString();
    // Section and key are joined because uniqueness holds per section; insert reports false in
    // second for a repeated pair.
    EXPECT_TRUE(seen.insert(s.section + "/" + s.key).second) << "twice: " << s.key.toStdString();
  }
  for (const DefaultCase& c : kDefaults) {
    const settings::SettingSpec* spec = settings::Find(c.section, c.key);
    ASSERT_NE(spec, nullptr) << c.key;
    EXPECT_EQ(spec->defaultValue, QString::fromUtf8(c.value)) << c.key;
    // An empty store reads the default.
    EXPECT_EQ(settings::Read(c.section, c.key), QString::fromUtf8(c.value)) << c.key;
  }
  for (int i = 0; i <= 8; ++i) EXPECT_NE(settings::Find("Param", QStringLiteral("txtProperty%1").arg(i)), nullptr);
  ASSERT_NE(settings::Find("Option", "LogFile"), nullptr);
  EXPECT_EQ(settings::Find("Option", "Missing"), nullptr);
  // Keys are case-sensitive names: the check box keys differ only in case.
  EXPECT_EQ(settings::Find("Param", "chksetheader"), nullptr);
}

TEST_F(SettingsStore, ValuesRoundTripAsTextAndStayAfterOtherWrites) {
  // The value holds blanks and the signs = ; and #, which have a meaning in INI-style files, next
  // to Chinese text. All of it must come back unchanged.
  settings::SaveSetting("Param", "txtHeader", QStringLiteral("页眉 = a;b # c"));
  settings::SaveSetting("Rename", "Cmd", "4");
  settings::SaveSetting("Option", "isRecordError", settings::FromBoolean(false));
  EXPECT_EQ(settings::Read("Param", "txtHeader"), QStringLiteral("页眉 = a;b # c"));
  EXPECT_EQ(settings::Read("Rename", "Cmd"), "4");
  // The fallback "x" differs from both boolean texts, so "False" can come only from the store.
  EXPECT_EQ(settings::GetSetting("Option", "isRecordError", "x"), "False");
  // A key of one section is not another section's key.
  EXPECT_EQ(settings::GetSetting("Param", "Cmd", "none"), "none");
  EXPECT_TRUE(QFileInfo(settings::StoreFile()).isAbsolute());
  // Tests never touch the user's own settings.
  EXPECT_TRUE(settings::StoreFile().contains(QStringLiteral(".qttest"))) << settings::StoreFile().toStdString();
}

// Reading is more lenient than writing: letter case and outer blanks are ignored, and a number is
// false when zero and true otherwise, so "-1" is true and "0.0" false. Other words, such as "yes",
// give no value.
TEST(SettingsConvert, BooleanTextIsExact) {
  EXPECT_EQ(settings::FromBoolean(true), "True");
  EXPECT_EQ(settings::FromBoolean(false), "False");
  struct Case {
    const char* text;
    std::optional<bool> value;
  } cases[] = {
      {"True", true},        {"False", false},      {"true", true},     {"FALSE", false},
      {" True ", true},      {"1", true},           {"-1", true},       {"0", false},
      {"0.0", false},        {"abc", std::nullopt}, {"", std::nullopt}, {"Truex", std::nullopt},
      {"yes", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(settings::ToBoolean(c.text), c.value) << c.text;
}

// A tie goes to the even neighbour: 2.5 gives 2 but 3.5 gives 4. The texts 32768 and -32769 lie
// one past the ends of the signed 16-bit range and are refused, not clamped or wrapped. A decimal
// comma is refused too.
TEST(SettingsConvert, WholeNumbersRoundHalfToEven) {
  struct Case {
    const char* text;
    std::optional<int> value;
  } cases[] = {
      {"2", 2},
      {" 7 ", 7},
      {"-1", -1},
      {"2.5", 2},
      {"3.5", 4},
      {"0.5", 0},
      {"1.5", 2},
      {"32767", 32767},
      {"32768", std::nullopt},
      {"-32769", std::nullopt},
      {"1e9", std::nullopt},
      {"abc", std::nullopt},
      {"", std::nullopt},
      {"1,5", std::nullopt},
      {"nan", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(settings::ToInteger(c.text), c.value) << c.text;

  // The halves are exact in binary, so these are true ties: 5024.5 goes down to 5024 and 5025.5 up
  // to 5026. 5024.25 is no tie and goes to the nearest number.
  struct Round {
    double in;
    long long out;
  } rounds[] = {{0.5, 0},  {1.5, 2},   {2.5, 2},        {-0.5, 0},      {-1.5, -2},
                {9.5, 10}, {10.5, 10}, {5024.25, 5024}, {5024.5, 5024}, {5025.5, 5026}};
  for (const Round& r : rounds) EXPECT_EQ(settings::RoundHalfEven(r.in), r.out) << r.in;
}

// Check values run from 0 to 2, list indexes from -1 (nothing selected) to the item count less
// one. With two items "2" is thus a check value but no index. Rounding comes before the range
// test, so "1.4" passes as 1.
TEST(SettingsConvert, ControlValuesOutsideTheirRangeAreRefused) {
  struct Case {
    const char* text;
    std::optional<int> check;
    std::optional<int> index;  // for a list of two items
  } cases[] = {
      {"0", 0, 0},
      {"1", 1, 1},
      {"2", 2, std::nullopt},
      {"3", std::nullopt, std::nullopt},
      {"-1", std::nullopt, -1},
      {"-2", std::nullopt, std::nullopt},
      {"abc", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
      {"1.4", 1, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(settings::ToCheckValue(c.text), c.check) << c.text;
    EXPECT_EQ(settings::ToListIndex(c.text, 2), c.index) << c.text;
  }
  EXPECT_EQ(settings::ToListIndex("0", 0), std::nullopt);  // an empty list takes no index but -1
  EXPECT_EQ(settings::ToListIndex("-1", 0), -1);
}

// A folder that already ends in a slash gets no second one; the root folder is the case where that
// slash cannot be stripped and forgotten.
TEST(SettingsConvert, DefaultLogFileHasOneSeparator) {
  EXPECT_EQ(settings::DefaultLogFile("/opt/pelmaron"), "/opt/pelmaron/Pelmaron.log");
  EXPECT_EQ(settings::DefaultLogFile("/opt/pelmaron/"), "/opt/pelmaron/Pelmaron.log");
  EXPECT_EQ(settings::DefaultLogFile("/"), "/Pelmaron.log");
}

}  // namespace
