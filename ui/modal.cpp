/*
 * Routes modal dialogs through a replaceable function kept in one static; storing an empty one
 * restores exec().
 */
#include "ui/modal.h"

#include <QDialog>

namespace ui {
namespace {
ModalHook& Hook() {
  static ModalHook hook;
  return hook;
}
}  // namespace

void SetModalHook(ModalHook hook) { Hook() = std::move(hook); }

int ShowModal(QDialog& dialog) {
  if (Hook()) return Hook()(dialog);
  return dialog.exec();
}

}  // namespace ui
