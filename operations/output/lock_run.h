#pragma once
// Passwords in place: every listed document opened with its current open
// and modify passwords, given a new open password, a new modify password or
// both, unprotected when no new modify password is typed, and saved over
// itself.

#include "automation/run.h"
#include "automation/view.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace output {

// The page's controls at one moment.
struct LockInPlaceOptions {
  QString oldPassword;            // txtOldPassword, untrimmed
  QString oldWritePassword;       // txtOldWritePassword; also removes protection
  bool setPassword = false;       // ChkPassword
  QString newPassword;            // txtPass21
  bool setWritePassword = false;  // ChkWritePassword
  QString newWritePassword;       // txtPass22; "" unprotects
  bool readOnlySkip = false;      // OptCLockSkip (else OptCLockWrite)
};

// The page as the run sees it. Window events run between documents and the
// boxes stay editable, so each step reads the page again at the moment it
// needs a value: a change applies to the documents that follow.
using LockInPlaceSource = std::function<LockInPlaceOptions()>;

// Shared by both password pages.
QString LockActionName();

// otherControlsEnabled switches the two check boxes with the button.
automation::RunSpec LockInPlaceRunSpec(std::function<void(bool enabled)> otherControlsEnabled = {});

void LockInPlaceDocumentStep(const LockInPlaceSource& page, automation::RunContext& ctx);

automation::RunResult RunLockInPlace(const LockInPlaceSource& page, const QStringList& entries,
                                     automation::RunView& view,
                                     std::function<void(bool enabled)> otherControlsEnabled = {});

}  // namespace output
