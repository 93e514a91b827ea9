#pragma once
// The content pages as the main window's page table sees them.

#include "ui/operation_page.h"

#include <memory>

namespace content {

std::unique_ptr<ui::OperationPage> MakeReplacePage();

}  // namespace content
