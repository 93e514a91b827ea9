/*
 * Passes a run's requests on to the page host, the message box and the desktop helpers. The host
 * is held by reference and must outlive the view, while the button is watched through a QPointer
 * and may be null or vanish earlier.
 */
#include "ui/page_host.h"

#include "ui/desktop.h"
#include "ui/msgbox.h"

#include <QApplication>
#include <QLineEdit>
#include <QWidget>

namespace ui {

WindowRunView::WindowRunView(PageHost& host, QWidget* button) : host_(host), button_(button) {}

WindowRunView::~WindowRunView() = default;

void WindowRunView::SetProgress(const QString& text) { host_.SetProgress(text); }

void WindowRunView::SetBusy(bool busy) { busy_.Set(busy); }

void WindowRunView::SetButtonEnabled(bool enabled) {
  if (button_) button_->setEnabled(enabled);
}

automation::MsgResult WindowRunView::Message(const QString& text, automation::MsgIcon icon,
                                             automation::MsgButtons buttons, automation::MsgResult defaultButton) {
  return MsgBox(host_.Window(), text, icon, buttons, defaultButton);
}

// Pending clicks and timers are handled inside this call, so other slots can run in the middle of
// a run.
void WindowRunView::ProcessEvents() { QCoreApplication::processEvents(); }

void WindowRunView::OpenInTextEditor(const QString& path) { ui::OpenInTextEditor(path); }

void WindowRunView::Focus(const QString& objectName) {
  // The search starts at the top-level window holding the button; the host's window serves when
  // the button is gone. An unknown object name does nothing.
  QWidget* root = button_ ? button_->window() : host_.Window();
  if (!root) return;
  if (QWidget* w = root->findChild<QWidget*>(objectName)) w->setFocus(Qt::OtherFocusReason);
}

void WindowRunView::SetEntry(int index, const QString& text) { host_.SetEntry(index, text); }

void WindowRunView::OpenDocument(const QString& path) { ui::OpenUrl(QUrl::fromLocalFile(path)); }

void WindowRunView::SelectText(const QString& objectName, int start, int length) {
  QWidget* root = button_ ? button_->window() : host_.Window();
  if (!root) return;
  if (auto* box = root->findChild<QLineEdit*>(objectName)) box->setSelection(start, length);
}

}  // namespace ui
