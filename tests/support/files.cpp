/*
 * Each call opens the file without text mode, so line endings and encodings pass through byte for
 * byte, and QFile's destructor closes it.
 */
#include "tests/support/files.h"

#include <QFile>

#include <gtest/gtest.h>

namespace testsupport {

QByteArray ReadBytes(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    ADD_FAILURE() << "cannot write " << path.toStdString();
    return;
  }
  f.write(bytes);
}

}  // namespace testsupport
