/*
 * Checks an entry's file and clears its read-only state before Word opens it, with failures going
 * to the caller's trap.
 */
#include "operations/content/entry_checks.h"

#include "base/paths/paths.h"

namespace content {

using automation::WordError;

bool ReadOnlyTest(const QString& entry, automation::ErrorTrap& trap, bool& readOnly) {
  // Cleared outside the trap, so a missing file leaves false here and not the caller's old value.
  readOnly = false;
  return trap.Try([&] {
    if (!paths::FileExists(entry))
      throw WordError(automation::kErrFileNotFound,
                      entry.trimmed().isEmpty() ? QStringLiteral("The list entry is blank: there is no file to open.")
                                                : QStringLiteral("The file does not exist."));
    readOnly = paths::IsReadOnly(entry);
  });
}

void MakeWritable(const QString& entry, automation::ErrorTrap& trap) {
  trap.Try([&] {
    if (!paths::MakeWritable(entry))
      throw WordError(automation::kErrSaveFailed, QStringLiteral("The read-only file could not be made writable."));
  });
}

}  // namespace content
