/*
 * Lifts the editing restriction when the password fits; a missing restriction throws before the
 * password is looked at.
 */
#include "tests/support/fake_passwords.h"

#include "automation/word.h"

namespace testsupport {

void FakeUnprotect(FakePasswords& state, const QString& password) {
  if (state.protection == automation::wdNoProtection)
    throw automation::WordError(4605, QStringLiteral("This method or property is not available."));
  // With no stored password any text passes; on a mismatch the throw leaves both fields as they
  // were.
  if (!state.protectionPassword.isEmpty() && password != state.protectionPassword)
    throw automation::WordError(5485, QStringLiteral("The password is incorrect."));
  state.protection = automation::wdNoProtection;
  state.protectionPassword.clear();
}

}  // namespace testsupport
