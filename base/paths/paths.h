#pragma once
// Small functions on file paths shared by the operations. They work on the
// text of a path ("/" is the separator) with plain character positions; only
// EnsureOutputDir, GetRealFileName and the attribute helpers touch the disk.

#include <QByteArray>
#include <QString>

#include <stdexcept>

namespace paths {

// GetFileBaseName of a path without a dot after its last separator.
class PathError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// Creates the folder (one level) ignoring any failure; returns it with a
// trailing separator.
QString EnsureOutputDir(const QString& folder);
// The name between the last separator and the last dot; throws PathError
// when the last dot stands before the last separator or there is none.
QString GetFileBaseName(const QString& path);
// From the last dot on, dot included; the whole path when there is no dot.
QString GetFileExtension(const QString& path);
// From the last separator on, separator included; the whole path without one.
QString GetFileName(const QString& path);
// Up to and including the last separator; "" without one.
QString GetFileFolder(const QString& path);
// Word's save-format number for the path's extension, -1 when unsupported.
int GetSaveFormat(const QString& path);
// The on-disk name of the first file in the folder of pattern whose name
// matches its last part ("?" one character, "*" any run); "" for none.
// Names are compared case-sensitively, in byte order of the names.
QString GetRealFileName(const QString& pattern);
// The entry as a path on disk: an entry holding "?" that names nothing
// ("?" is a legal character in a Linux name) is resolved through the first
// matching file of its folder; "" when none matches.
QString ResolveEntry(const QString& entry);
// The UTF-16LE name held in a buffer, up to its first NUL unit.
QString BytesToName(const QByteArray& buffer);

// Read-only means the owner has no write permission.
bool IsReadOnly(const QString& path);
// Adds the owner's write bit and changes nothing else.
bool MakeWritable(const QString& path);
// A plain file (or a link to one) exists at path; folders do not count.
// Dot files count too: on Linux writing or renaming onto an existing file
// replaces it silently, so a "hidden" target must still be seen.
bool FileExists(const QString& path);

}  // namespace paths
