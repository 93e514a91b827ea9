#pragma once
// What the bytes of a file say about its open password, without the office.

#include <QString>

namespace automation::lo {

// A Word 97-2003 file whose FIB marks it encrypted (fEncrypted).
bool WordBinaryEncrypted(const QString& path);

}  // namespace automation::lo
