#pragma once
// The desktop's recently-used documents list (freedesktop
// recently-used.xbel). Every change writes a new file and renames it over
// the old one; a file that does not parse as XML is never rewritten.

#include <QString>
#include <QStringList>

namespace list {

// recently-used.xbel under the generic data folder.
QString RecentDocsFile();
// Adds each path as a bookmark (application "Pelmaron"); a path already
// there gets new modified/visited times. False when nothing was written.
bool AddRecentDocs(const QStringList& paths);
// Removes every bookmark, keeping the rest of the file. False when nothing
// was written (no file, or a file that does not parse).
bool ClearRecentDocs();

}  // namespace list
