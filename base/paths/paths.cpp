/*
 * Path strings are cut at their last '/' and last '.' without touching the disk, while the
 * remaining functions query or change the file system through Native. File system errors are taken
 * as error codes and turned into plain results such as false or an empty string; GetFileBaseName
 * is the one that throws. ResolveEntry ties both halves together, searching a folder for a
 * wildcard name and putting the folder back in front.
 */
#include "base/paths/paths.h"

#include <QFile>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace paths {

namespace {

// 1-based positions as the callers count them; 0 means "not found".
qsizetype LastSeparator(const QString& path) { return path.lastIndexOf(QLatin1Char('/')) + 1; }
qsizetype LastDot(const QString& path) { return path.lastIndexOf(QLatin1Char('.')) + 1; }

fs::path Native(const QString& path) {
  const QByteArray bytes = QFile::encodeName(path);
  return fs::path(std::string(bytes.constData(), size_t(bytes.size())));
}

// "?" is one character, "*" any run, every other character stands for itself
// (no [] classes: names holding brackets must match literally).
bool Matches(QStringView name, QStringView pattern) {
  // starP is the latest "*" seen and starN the place in the name where its run currently ends.
  qsizetype n = 0, p = 0, starP = -1, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == QLatin1Char('?') || pattern[p] == name[n])) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == QLatin1Char('*')) {
      starP = p++;
      starN = n;
    } else if (starP >= 0) {
      // On a mismatch the latest "*" swallows one more character and matching resumes after it.
      // For "abc" against "*c" it takes "a", then "b", and "c" then matches.
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == QLatin1Char('*')) ++p;
  return p == pattern.size();
}

}  // namespace

QString EnsureOutputDir(const QString& folder) {
  if (!folder.isEmpty()) {
    std::error_code ec;
    fs::create_directory(Native(folder), ec);  // one level; failures show up when writing
  }
  if (folder.endsWith(QLatin1Char('/'))) return folder;
  return folder + QLatin1Char('/');
}

QString GetFileBaseName(const QString& path) {
  const qsizetype b = LastSeparator(path);
  const qsizetype d = LastDot(path);
  // For "/a/b.txt", b is 3 and d is 5, so one character, "b", is taken. The count is negative when
  // the last dot lies in a folder name or there is none.
  const qsizetype count = d - b - 1;
  if (count < 0) throw PathError("no extension after the last separator: " + path.toStdString());
  return path.mid(b, count);
}

// The dot is kept; a path without any dot comes back whole.
QString GetFileExtension(const QString& path) {
  const qsizetype d = LastDot(path);
  if (d == 0) return path;
  return path.mid(d - 1);
}

// The separator stays in front: "/a/b.txt" gives "/b.txt".
QString GetFileName(const QString& path) {
  const qsizetype b = LastSeparator(path);
  if (b == 0) return path;
  return path.mid(b - 1);
}

QString GetFileFolder(const QString& path) { return path.left(LastSeparator(path)); }

int GetSaveFormat(const QString& path) {
  const qsizetype d = LastDot(path);
  if (d == 0) return -1;
  const QString key = path.mid(d - 1).toUpper();
  struct Row {
    const char* key;
    int number;
  };
  static const Row table[] = {{".DOC", 0},  {".DOCX", 16}, {".TXT", 2}, {".HTM", 8},
                              {".HTML", 8}, {".RTF", 6},   {".MHT", 9}};
  for (const Row& row : table)
    if (key == QLatin1String(row.key)) return row.number;
  return -1;
}

// Reads little-endian 16-bit units up to the first zero unit; an odd last byte is ignored. The
// bytes 41 00 42 00 00 00 give "AB".
QString BytesToName(const QByteArray& buffer) {
  QString name;
  for (qsizetype i = 0; i + 1 < buffer.size(); i += 2) {
    const char16_t unit = char16_t(uchar(buffer[i]) | (uchar(buffer[i + 1]) << 8));
    if (unit == 0) return name;
    name.append(QChar(unit));
  }
  return name;
}

// Returns the bare name without its folder. Wildcards are applied to the last path component only,
// and directories can match as well as files.
QString GetRealFileName(const QString& pattern) {
  const QString folder = GetFileFolder(pattern);
  const QString namePattern = pattern.mid(folder.size());
  if (namePattern.isEmpty()) return {};
  std::error_code ec;
  fs::directory_iterator it(folder.isEmpty() ? fs::path(".") : Native(folder), ec);
  if (ec) return {};
  // Sorted so that "the first match" does not depend on the directory's order.
  std::vector<std::string> names;
  for (const fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) break;
    names.push_back(it->path().filename().native());
  }
  // Raw byte order, so "B.doc" comes before "a.doc".
  std::sort(names.begin(), names.end());
  for (const std::string& raw : names) {
    const QString name = QFile::decodeName(QByteArray::fromStdString(raw));
    if (Matches(name, namePattern)) return name;
  }
  return {};
}

bool IsReadOnly(const QString& path) {
  std::error_code ec;
  const fs::file_status st = fs::status(Native(path), ec);
  if (ec || !fs::exists(st)) return false;
  // Looks at the owner's write bit alone, not at whether this process may write.
  return (st.permissions() & fs::perms::owner_write) == fs::perms::none;
}

bool MakeWritable(const QString& path) {
  std::error_code ec;
  fs::permissions(Native(path), fs::perms::owner_write, fs::perm_options::add, ec);
  return !ec;
}

bool FileExists(const QString& path) {
  if (path.isEmpty()) return false;
  std::error_code ec;
  return fs::is_regular_file(Native(path), ec);
}

// Only a "?" starts a search; an entry with just "*" is returned unchecked. Since "?" is legal in
// file names, the literal path is tried first.
QString ResolveEntry(const QString& entry) {
  if (!entry.contains(QLatin1Char('?'))) return entry;
  std::error_code ec;
  // Anything at the literal path, a dangling link included, is that file.
  if (fs::exists(fs::symlink_status(Native(entry), ec))) return entry;
  const QString name = GetRealFileName(entry);
  if (name.isEmpty()) return {};
  return GetFileFolder(entry) + name;
}

}  // namespace paths
