#pragma once
// Process-wide state that start-up sets and every run reads.

#include "automation/word.h"

#include <QString>

namespace automation {

struct Environment {
  // Capability flags, set once by the start-up probe.
  bool IsWPS = false;
  bool IsDocxSupported = false;
  QString WordVersion;

  // Log settings: loaded at start-up, changed by the options dialog.
  bool IsRecordError = true;
  QString LogFile;

  // How "Word.Application" is created; the office layer installs the real one.
  WordFactory CreateWord;

  // Longest time one document may take before our office is killed.
  int WatchdogSeconds = 120;

  // Offices a pooled run may drive at once; 0: PELMARON_OFFICES, else the
  // machine's cores, at most 8.
  int Offices = 0;
};

Environment& Env();

}  // namespace automation
