/*
 * Makes the replace page by wrapping ReplacePage in the general WidgetPage.
 */
#include "operations/content/content_pages.h"

#include "operations/content/replace_page.h"

namespace content {

std::unique_ptr<ui::OperationPage> MakeReplacePage() { return std::make_unique<ui::WidgetPage<ReplacePage>>(); }

}  // namespace content
