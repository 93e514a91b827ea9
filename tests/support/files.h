#pragma once
// Whole-file reads and writes for tests that set up or inspect files.

#include <QByteArray>
#include <QString>

namespace testsupport {

// The file's bytes; empty when it cannot be read.
QByteArray ReadBytes(const QString& path);
// Replaces the file's contents; a test failure when it cannot be written.
void WriteBytes(const QString& path, const QByteArray& bytes);

}  // namespace testsupport
