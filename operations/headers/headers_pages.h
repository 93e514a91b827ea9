#pragma once
// The header, footer and page-number page for the main window's page table.

#include "ui/operation_page.h"

#include <memory>

namespace headers {

std::unique_ptr<ui::OperationPage> MakeHeaderFooterPage();

}  // namespace headers
