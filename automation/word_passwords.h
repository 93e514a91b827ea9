#pragma once
// Document protection numbers (Document.ProtectionType) and Word's password
// hash for editing restrictions and modify passwords. Free of office types,
// so the hash can be checked without an office.

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace automation {

enum ProtectionKind : int {
  wdNoProtection = -1,
  wdAllowOnlyRevisions = 0,
  wdAllowOnlyComments = 1,
  wdAllowOnlyFormFields = 2,
  wdAllowOnlyReading = 3,
};

// The 32-bit key of Word's legacy password algorithm: at most 15
// characters, each reduced to one byte; 0 for an empty password.
std::uint32_t LegacyPasswordKey(const QString& password);

// The hash Word compares for w:documentProtection and w:writeProtection:
// the legacy key's bytes in reverse order as upper-case hex, UTF-16LE,
// binary salt before it; then spinCount rounds of H(hash + 4-byte LE
// counter), the first hash not counted. algorithm is "SHA-1", "SHA-256",
// "SHA-384" or "SHA-512"; an empty result for any other.
QByteArray WordPasswordHash(const QString& password, const QString& algorithm, const QByteArray& salt, int spinCount);

// The same rounds over the password itself, as LibreOffice writes a modify
// password it was given in its own dialog.
QByteArray PlainPasswordHash(const QString& password, const QString& algorithm, const QByteArray& salt, int spinCount);

// The algorithm of a cryptAlgorithmSid (4, 12, 13, 14); "" for others.
QString AlgorithmForSid(int sid);

}  // namespace automation
