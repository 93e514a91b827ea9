#include "ui/page_host.h"

#include "ui/desktop.h"
#include "ui/msgbox.h"

#include <QApplication>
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

void WindowRunView::ProcessEvents() { QCoreApplication::processEvents(); }

void WindowRunView::OpenInTextEditor(const QString& path) { ui::OpenInTextEditor(path); }

}  // namespace ui
