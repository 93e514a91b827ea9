#pragma once
// The read-only test of the pages that offer to skip read-only documents.

#include "automation/error_trap.h"

#include <QString>

namespace content {

// Reads whether the entry's file is read-only. A file that is not there (or
// a blank entry) fails here already, as reading its attributes would, with
// a reason a user can read; false then.
bool ReadOnlyTest(const QString& entry, automation::ErrorTrap& trap, bool& readOnly);

// Makes the file writable; a failure is recorded in trap.
void MakeWritable(const QString& entry, automation::ErrorTrap& trap);

}  // namespace content
