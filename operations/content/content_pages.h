#pragma once
// The content pages as the main window's page table sees them.

#include "ui/operation_page.h"

#include <memory>

namespace content {

std::unique_ptr<ui::OperationPage> MakeReplacePage();
std::unique_ptr<ui::OperationPage> MakeDeletePage();       // delete_page_page.cpp
std::unique_ptr<ui::OperationPage> MakeShapePage();        // shape_page.cpp
std::unique_ptr<ui::OperationPage> MakeUnHyperlinkPage();  // key "unHyperlink"
std::unique_ptr<ui::OperationPage> MakePropertiesPage();   // key "Abstract"
std::unique_ptr<ui::OperationPage> MakeChinesePage();      // chinese_page.cpp

}  // namespace content
