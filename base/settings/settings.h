#pragma once
// The per-user settings store: an INI file under the user's config folder,
// application "Pelmaron", sections Option, Param and Rename, every value a
// string. Reading a missing key yields the caller's default; nothing is ever
// deleted.

#include <QString>

#include <optional>
#include <vector>

namespace settings {

QString GetSetting(const QString& section, const QString& key, const QString& defaultValue = {});
void SaveSetting(const QString& section, const QString& key, const QString& value);

// Where the store lives (for tests and the README).
QString StoreFile();

// --- the table of every persisted value --------------------------------

inline const QString kOption = QStringLiteral("Option");
inline const QString kParam = QStringLiteral("Param");
inline const QString kRename = QStringLiteral("Rename");

enum class Encoding { Boolean, Path, Text, CheckValue, ListIndex, BitMask, RenameType, RenameRow };

struct SettingSpec {
  QString section;
  QString key;
  QString defaultValue;  // LogFile: empty here, the program folder decides (DefaultLogFile)
  Encoding encoding;
};

// Every value, in the order of the table (Option, then Param, then Rename).
const std::vector<SettingSpec>& Table();
// The entry of section/key; nullptr for a key outside the table.
const SettingSpec* Find(const QString& section, const QString& key);
// GetSetting with the table's default.
QString Read(const QString& section, const QString& key);

// The program folder and "Pelmaron.log" with one separator between.
QString DefaultLogFile(const QString& programFolder);

// --- conversions of stored text; nullopt where the conversion fails -----

// "True"/"False" in any letter case, or a number (non-zero is true).
std::optional<bool> ToBoolean(const QString& text);
inline QString FromBoolean(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }
// A number rounded to the nearest whole number, a half to the even one;
// fails beyond the 16-bit range the controls hold.
std::optional<int> ToInteger(const QString& text);
// A number as double (blanks around it allowed); nullopt when it is none.
std::optional<double> ToNumber(const QString& text);
// A half goes to the even neighbour.
long long RoundHalfEven(double value);
// A check box value: 0 clear, 1 ticked, 2 grayed; anything else fails.
std::optional<int> ToCheckValue(const QString& text);
// A list index that a list of count items can take (-1: nothing selected).
std::optional<int> ToListIndex(const QString& text, int count);

// For tests: forget every stored value (the store file is emptied).
void ClearAllForTests();

}  // namespace settings
