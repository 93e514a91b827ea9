#pragma once
// The main window's pages, one row each, in the order of the tab strip and
// the toolbar. The window builds its tabs, toolbar buttons, menu items and
// frames from these rows and runs their start-up and shutdown steps.

#include "ui/operation_page.h"

#include <vector>

namespace app {

std::vector<ui::PageRow> PageTable();

}  // namespace app
