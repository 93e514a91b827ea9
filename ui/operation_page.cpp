/*
 * Lays every direct child widget of a frame over its whole area, so several would overlap.
 */
#include "ui/operation_page.h"

namespace ui {

void OperationPage::Resize(const std::vector<QGroupBox*>& frames) {
  for (QGroupBox* frame : frames)
    for (QWidget* page : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      page->setGeometry(0, 0, frame->width(), frame->height());
}

}  // namespace ui
