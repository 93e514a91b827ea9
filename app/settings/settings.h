#pragma once
// The per-user settings store: an INI file under the user's config folder,
// application "Pelmaron", sections Option, Param and Rename, every value a
// string. Reading a missing key yields the caller's default; nothing is ever
// deleted.

#include <QString>

namespace settings {

QString GetSetting(const QString& section, const QString& key, const QString& defaultValue = {});
void SaveSetting(const QString& section, const QString& key, const QString& value);

// Where the store lives (for tests and the README).
QString StoreFile();

}  // namespace settings
