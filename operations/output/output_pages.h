#pragma once
// The output pages as the main window's page table sees them.

#include "ui/operation_page.h"

#include <memory>

namespace output {

std::unique_ptr<ui::OperationPage> MakeConvertPage();
std::unique_ptr<ui::OperationPage> MakeRenamePage();
std::unique_ptr<ui::OperationPage> MakePrintPage();  // print_page.cpp
std::unique_ptr<ui::OperationPage> MakeUnitePage();  // unite_page.cpp

}  // namespace output
