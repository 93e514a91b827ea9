/*
 * Connects a run to the window: progress and questions go to the host, the busy state to the
 * application's cursor, and the enabled state to the button that was given.
 */
#include "app/ui/page_host.h"

#include "app/ui/desktop.h"
#include "app/ui/msgbox.h"

#include <QApplication>
#include <QWidget>

namespace ui {

WindowRunView::WindowRunView(PageHost& host, QWidget* button) : host_(host), button_(button) {}

// A run that ends while still busy would otherwise leave the wait cursor on.
WindowRunView::~WindowRunView() {
  if (busy_) QApplication::restoreOverrideCursor();
}

void WindowRunView::SetProgress(const QString& text) { host_.SetProgress(text); }

void WindowRunView::SetBusy(bool busy) {
  // Override cursors form a stack, so a repeated call must not push or pop a second time.
  if (busy == busy_) return;
  busy_ = busy;
  if (busy)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

void WindowRunView::SetButtonEnabled(bool enabled) {
  if (button_) button_->setEnabled(enabled);
}

automation::MsgResult WindowRunView::Message(const QString& text, automation::MsgIcon icon,
                                             automation::MsgButtons buttons,
                                             automation::MsgResult defaultButton) {
  return MsgBox(host_.Window(), text, icon, buttons, defaultButton);
}

void WindowRunView::ProcessEvents() { QCoreApplication::processEvents(); }

void WindowRunView::OpenInTextEditor(const QString& path) { ui::OpenInTextEditor(path); }

}  // namespace ui
