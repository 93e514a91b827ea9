#pragma once
// The one place the main window shows its own modal windows (options,
// statistics), so tests can work a dialog without a modal loop.

#include <functional>

class QDialog;

namespace ui {

// Shows dialog modally and returns its result; while a hook is set the hook
// runs instead (it may press the dialog's buttons) and its value is returned.
int ShowModal(QDialog& dialog);
using ModalHook = std::function<int(QDialog&)>;
void SetModalHook(ModalHook hook);

}  // namespace ui
