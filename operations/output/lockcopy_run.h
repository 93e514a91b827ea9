#pragma once
// Password-protected copies: every listed document written under its own
// name into one output folder with an open password; the sources stay as
// they are unless the folder is their own and the user says so.

#include "automation/run.h"
#include "automation/view.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace output {

struct LockCopyOptions {
  QString password;  // txtPassword1
  QString confirm;   // txtPassword2
  QString folder;    // txtLockDocDir as typed
};

// Checks the options, then writes the copies through the run skeleton;
// clearPasswords empties both password boxes after a mismatch.
automation::RunResult RunLockCopy(const LockCopyOptions& options, const QStringList& entries, automation::RunView& view,
                                  std::function<void()> clearPasswords = {});

}  // namespace output
