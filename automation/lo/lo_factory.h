#pragma once
// The office factory without any office type, for code that only installs
// it (the main window, test helpers).

#include "automation/word.h"

#include <memory>

namespace automation::lo {

// Starts a private office; throws WordError(kErrCannotCreate) when it cannot.
std::unique_ptr<WordApplication> CreateLibreOfficeApplication();

}  // namespace automation::lo
