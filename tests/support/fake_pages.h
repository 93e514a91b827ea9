#pragma once
// The fake's pages: the main text split at '\f', one page after each.
// Deleting a page takes its text and the break that ends it; the last page
// loses only its text, so the break before it stays for the trailing step.

#include "automation/word_pages.h"

#include <QString>

#include <functional>
#include <memory>

namespace testsupport {

// Works on *text (the open document's copy); log gets "Pages.Count",
// "Pages.Delete:<p>" and "Pages.RemoveTrailingBreak"; check runs first in
// every call (a dead office or a closed document throws there).
std::shared_ptr<automation::WordPages> MakeFakePages(QString* text, std::function<void(const QString&)> log,
                                                     std::function<void()> check);

}  // namespace testsupport
