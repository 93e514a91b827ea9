#pragma once
// Listing a folder, or a folder tree, for the documents of the chosen types.
// Names are sorted (byte order) within a folder; with subfolders a folder's
// own files come before its subfolders, which are searched depth first.

#include <QString>

#include <array>
#include <functional>

namespace list {

// Ticks of the four type rows: 0 Word (.doc/.docx), 1 web (.htm/.html),
// 2 .rtf, 3 .txt.
using TypeFlags = std::array<bool, 4>;

// The type row a file name belongs to, -1 for none. Word names that begin
// with "~$" (the office's lock files) belong to no row.
int TypeRow(const QString& name);
// The same test on the raw on-disk name, without decoding it.
int TypeRow(const char* name, size_t length);

// Calls onMatch with folder + name for each matching file. folder must end
// with "/". Unreadable folders are passed over; a folder reached again
// through a link is not entered a second time.
void ListFolder(const QString& folder, const TypeFlags& flags, bool subfolders,
                const std::function<void(const QString&)>& onMatch);

}  // namespace list
