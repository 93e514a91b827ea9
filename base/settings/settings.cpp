/*
 * Keeps the program's settings as strings in one INI store and turns stored text into typed
 * values. Read looks a key up in the fixed table for its default and passes both to GetSetting,
 * which asks the shared store. The conversions never touch the store: the number-based ones build
 * on ToNumber, and the check box and list ones narrow what ToInteger accepts. A failed conversion
 * yields nullopt, so the caller picks the fallback.
 */
#include "base/settings/settings.h"

#include <QSettings>

#include <cmath>
#include <limits>

namespace settings {
namespace {

QSettings& Store() {
  // Built on the first call and shared by every later one.
  static QSettings store(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Pelmaron"),
                         QStringLiteral("Pelmaron"));
  return store;
}

QString Key(const QString& section, const QString& key) { return section + QLatin1Char('/') + key; }

}  // namespace

QString GetSetting(const QString& section, const QString& key, const QString& defaultValue) {
  const QVariant v = Store().value(Key(section, key));
  // Only a missing key takes the default; a value saved as an empty string comes back empty.
  if (!v.isValid()) return defaultValue;
  return v.toString();
}

void SaveSetting(const QString& section, const QString& key, const QString& value) {
  Store().setValue(Key(section, key), value);
  // Writes the change out now instead of leaving it to QSettings' delayed write.
  Store().sync();
}

QString StoreFile() { return Store().fileName(); }

void ClearAllForTests() {
  Store().clear();
  Store().sync();
}

const std::vector<SettingSpec>& Table() {
  // Built once and never changed afterwards, so the pointers Find hands out stay valid.
  static const std::vector<SettingSpec> table = [] {
    std::vector<SettingSpec> t = {
        {kOption, QStringLiteral("isRecordError"), QStringLiteral("True"), Encoding::Boolean},
        {kOption, QStringLiteral("LogFile"), QString(), Encoding::Path},
        {kParam, QStringLiteral("txtHeader"), QString(), Encoding::Text},
        {kParam, QStringLiteral("txtFooter"), QString(), Encoding::Text},
    };
    // Nine entries, txtProperty0 to txtProperty8.
    for (int i = 0; i <= 8; ++i)
      t.push_back({kParam, QStringLiteral("txtProperty%1").arg(i), QString(), Encoding::Text});
    const std::vector<SettingSpec> rest = {
        {kParam, QStringLiteral("Abstract"), QStringLiteral("0"), Encoding::BitMask},
        {kParam, QStringLiteral("ChkSetHeader"), QStringLiteral("1"), Encoding::CheckValue},
        {kParam, QStringLiteral("ChkSetFooter"), QStringLiteral("1"), Encoding::CheckValue},
        {kParam, QStringLiteral("CmbPageNumberPosition"), QStringLiteral("1"), Encoding::ListIndex},
        {kParam, QStringLiteral("CmbPageNumberAlign"), QStringLiteral("2"), Encoding::ListIndex},
        {kParam, QStringLiteral("CmbRenameReplace"), QStringLiteral("0"), Encoding::ListIndex},
        {kParam, QStringLiteral("chkPageNumber"), QStringLiteral("0"), Encoding::CheckValue},
        {kParam, QStringLiteral("ChkFirstPagePageNumber"), QStringLiteral("0"), Encoding::CheckValue},
        {kParam, QStringLiteral("CmbRenameInsertPos"), QStringLiteral("0"), Encoding::ListIndex},
        {kParam, QStringLiteral("CmbRenameInsertPos_1"), QStringLiteral("0"), Encoding::ListIndex},
        {kParam, QStringLiteral("TxtInsert"), QString(), Encoding::Text},
        {kParam, QStringLiteral("txtInsertPos"), QStringLiteral("0"), Encoding::Text},
        {kRename, QStringLiteral("Cmd"), QStringLiteral("1"), Encoding::RenameType},
        {kRename, QStringLiteral("Cmd3"), QStringLiteral("0"), Encoding::RenameRow},
    };
    t.insert(t.end(), rest.begin(), rest.end());
    return t;
  }();
  return table;
}

// Linear search with an exact, case-sensitive match on both parts.
const SettingSpec* Find(const QString& section, const QString& key) {
  for (const SettingSpec& s : Table())
    if (s.section == section && s.key == key) return &s;
  return nullptr;
}

QString Read(const QString& section, const QString& key) {
  const SettingSpec* spec = Find(section, key);
  return GetSetting(section, key, spec ? spec->defaultValue : QString());
}

QString DefaultLogFile(const QString& programFolder) {
  const QString name = QStringLiteral("Pelmaron.log");
  if (programFolder.endsWith(QLatin1Char('/'))) return programFolder + name;
  return programFolder + QLatin1Char('/') + name;
}

std::optional<double> ToNumber(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return std::nullopt;
  bool ok = false;
  const double v = t.toDouble(&ok);  // C locale: "." is the decimal point
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}

// 2.5 gives 2 and 3.5 gives 4. The value must fit long long, since the cast is undefined beyond
// it; ToInteger checks the range first.
long long RoundHalfEven(double value) {
  const double r = std::nearbyint(value);  // default rounding mode: to nearest, ties to even
  return static_cast<long long>(r);
}

std::optional<bool> ToBoolean(const QString& text) {
  const QString t = text.trimmed();
  if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
  if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
  // Numbers are tested unrounded, so "0.4" is true although ToInteger makes it 0.
  if (const auto n = ToNumber(t)) return *n != 0.0;
  return std::nullopt;
}

std::optional<int> ToInteger(const QString& text) {
  const auto n = ToNumber(text);
  if (!n) return std::nullopt;
  // Bounds the value before the cast. Both ends still pass here: -32768.5 rounds to the even
  // -32768 and is kept, while 32767.5 rounds to 32768 and fails the check below.
  if (*n < -32768.5 || *n > 32767.5) return std::nullopt;
  const long long r = RoundHalfEven(*n);
  if (r < std::numeric_limits<short>::min() || r > std::numeric_limits<short>::max()) return std::nullopt;
  return static_cast<int>(r);
}

std::optional<int> ToCheckValue(const QString& text) {
  const auto v = ToInteger(text);
  // The range applies after rounding: "2.5" becomes 2 and passes, "2.6" becomes 3 and fails.
  if (!v || *v < 0 || *v > 2) return std::nullopt;
  return v;
}

std::optional<int> ToListIndex(const QString& text, int count) {
  const auto v = ToInteger(text);
  // With a count of 0 only -1 passes.
  if (!v || *v < -1 || *v >= count) return std::nullopt;
  return v;
}

}  // namespace settings
