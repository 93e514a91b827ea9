/*
 * Walks a folder and reports matching files through a callback, synchronously and in a fixed
 * order. Each folder is read completely and sorted, its files are reported, and only then are its
 * subfolders entered. Every path is carried twice: as raw bytes for the file system and as a
 * QString for the callback, so a name that does not decode cleanly can still be opened.
 */
#include "app/list/folder_scan.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace list {
namespace {

// ext must be given in upper case, as only the name is folded, and only for ASCII letters: "a.Doc"
// matches ".DOC". The explicit length means name needs no terminator.
bool EndsWithUpper(const char* name, size_t length, const char* ext) {
  const size_t n = std::strlen(ext);
  if (length < n) return false;
  const char* tail = name + length - n;
  for (size_t i = 0; i < n; ++i) {
    char c = tail[i];
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    if (c != ext[i]) return false;
  }
  return true;
}

using Visited = std::set<std::pair<dev_t, ino_t>>;

struct Entry {
  std::string name;
  bool folder;
};

// Returns false when the folder cannot be read.
bool ReadFolder(const std::string& folder, bool wantFolders, std::vector<Entry>& out) {
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return false;
  // An error midway ends the loop but keeps the entries read so far; only a failure to open
  // returns false.
  for (const fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) break;
    const fs::directory_entry& e = *it;
    std::error_code sec;
    // is_directory/is_regular_file follow links: a link to a folder is a folder.
    if (e.is_directory(sec)) {
      if (wantFolders) out.push_back({e.path().filename().native(), true});
    } else if (e.is_regular_file(sec)) {
      out.push_back({e.path().filename().native(), false});
    }
    // Dangling links, sockets, devices and the like are no documents.
  }
  std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
  return true;
}

void Walk(const std::string& folder, const QString& qfolder, const TypeFlags& flags, bool subfolders, Visited& visited,
          const std::function<void(const QString&)>& onMatch) {
  if (subfolders) {
    struct stat st;
    if (::stat(folder.c_str(), &st) != 0) return;
    // Device and inode identify a folder whatever path led to it. The starting folder is recorded
    // too, so a link back to it stops here.
    if (!visited.insert({st.st_dev, st.st_ino}).second) return;  // a link loop or a second way in
  }
  std::vector<Entry> entries;
  if (!ReadFolder(folder, subfolders, entries)) return;
  for (const Entry& e : entries) {
    if (e.folder) continue;
    const int row = TypeRow(e.name.data(), e.name.size());
    if (row >= 0 && flags[size_t(row)])
      onMatch(qfolder + QFile::decodeName(QByteArray::fromRawData(e.name.data(), qsizetype(e.name.size()))));
  }
  if (!subfolders) return;
  for (const Entry& e : entries) {
    if (!e.folder) continue;
    const QString sub = qfolder + QFile::decodeName(QByteArray::fromStdString(e.name)) + QLatin1Char('/');
    // Both forms get their trailing slash again, which the next level relies on when joining
    // names.
    Walk(folder + e.name + '/', sub, flags, subfolders, visited, onMatch);
  }
}

}  // namespace

int TypeRow(const char* name, size_t length) {
  if (EndsWithUpper(name, length, ".DOC") || EndsWithUpper(name, length, ".DOCX")) {
    // The prefix matters for Word names only: "~$a.docx" gives -1, while "~$a.txt" still gives 3.
    if (length >= 2 && name[0] == '~' && name[1] == '$') return -1;
    return 0;
  }
  if (EndsWithUpper(name, length, ".HTM") || EndsWithUpper(name, length, ".HTML")) return 1;
  if (EndsWithUpper(name, length, ".RTF")) return 2;
  if (EndsWithUpper(name, length, ".TXT")) return 3;
  return -1;
}

int TypeRow(const QString& name) {
  const QByteArray bytes = name.toUtf8();
  return TypeRow(bytes.constData(), size_t(bytes.size()));
}

void ListFolder(const QString& folder, const TypeFlags& flags, bool subfolders,
                const std::function<void(const QString&)>& onMatch) {
  if (folder.isEmpty()) return;
  const QByteArray native = QFile::encodeName(folder);
  // One set serves the whole recursion and starts empty for each call.
  Visited visited;
  Walk(std::string(native.constData(), size_t(native.size())), folder, flags, subfolders, visited, onMatch);
}

}  // namespace list
