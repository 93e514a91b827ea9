/*
 * Qt stacks override cursors, so Set ignores a repeated state to keep each push matched by one
 * restore.
 */
#include "ui/busy_pointer.h"

#include <QApplication>

namespace ui {

BusyPointer::~BusyPointer() { Set(false); }

void BusyPointer::Set(bool busy) {
  if (busy == busy_) return;
  busy_ = busy;
  if (busy)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

}  // namespace ui
