/*
 * Keeps one INI store, created on first use, and addresses each value as section/key, so Option
 * and LogFile become Option/LogFile.
 */
#include "app/settings/settings.h"

#include <QSettings>

namespace settings {
namespace {

QSettings& Store() {
  static QSettings store(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Pelmaron"),
                         QStringLiteral("Pelmaron"));
  return store;
}

QString Key(const QString& section, const QString& key) { return section + QLatin1Char('/') + key; }

}  // namespace

QString GetSetting(const QString& section, const QString& key, const QString& defaultValue) {
  const QVariant v = Store().value(Key(section, key));
  if (!v.isValid()) return defaultValue;
  return v.toString();
}

void SaveSetting(const QString& section, const QString& key, const QString& value) {
  Store().setValue(Key(section, key), value);
  // Written out at once, so a later crash does not lose the value.
  Store().sync();
}

QString StoreFile() { return Store().fileName(); }

}  // namespace settings
