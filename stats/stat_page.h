#pragma once
// The statistics window's entry in the page table: a button and a menu item
// that open it modally; it has no frame of its own.

#include "ui/operation_page.h"

#include <memory>

namespace stats {

std::unique_ptr<ui::OperationPage> MakeStatPage();

}  // namespace stats
