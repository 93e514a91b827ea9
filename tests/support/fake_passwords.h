#pragma once
// The password state of a fake document: its modify password and its
// editing restriction, as Document.WritePassword, ProtectionType and
// Unprotect see them.

#include "automation/word_passwords.h"

#include <QString>

namespace testsupport {

struct FakePasswords {
  QString writePassword;          // the modify password; "" none
  bool writePasswordSet = false;  // SetWritePassword was called on this copy
  int protection = automation::wdNoProtection;
  QString protectionPassword;  // what Unprotect needs; "" none
};

// Unprotect: throws Word's "password incorrect" and keeps the protection
// when the password does not fit.
void FakeUnprotect(FakePasswords& state, const QString& password);

}  // namespace testsupport
