/*
 * Turns a message request into a Qt message box and maps the pressed button back to a MsgResult. A
 * stored hook is asked first and its answer is returned unchecked, before any widget is built.
 */
#include "ui/msgbox.h"

#include <QMessageBox>

namespace ui {
namespace {

MsgBoxHook& Hook() {
  static MsgBoxHook hook;
  return hook;
}

QMessageBox::StandardButton ToStandard(MsgResult r) {
  switch (r) {
    case MsgResult::OK:
      return QMessageBox::Ok;
    case MsgResult::Cancel:
      return QMessageBox::Cancel;
    case MsgResult::Yes:
      return QMessageBox::Yes;
    case MsgResult::No:
      return QMessageBox::No;
  }
  // Reached just for a value outside the four enumerators, so every path returns a button.
  return QMessageBox::Ok;
}

}  // namespace

void SetMsgBoxHook(MsgBoxHook hook) { Hook() = std::move(hook); }

MsgResult MsgBox(QWidget* parent, const QString& text, MsgIcon icon, MsgButtons buttons, MsgResult defaultButton) {
  if (Hook()) return Hook()(MsgBoxCall{text, icon, buttons, defaultButton});

  QMessageBox box(parent);
  box.setWindowTitle(AppTitle());
  // Paths may hold "<b>" or "&": they show as they are, never as markup.
  box.setTextFormat(Qt::PlainText);
  box.setText(text);
  switch (icon) {
    case MsgIcon::None:
      box.setIcon(QMessageBox::NoIcon);
      break;
    case MsgIcon::Information:
      box.setIcon(QMessageBox::Information);
      break;
    case MsgIcon::Question:
      box.setIcon(QMessageBox::Question);
      break;
    case MsgIcon::Exclamation:
      box.setIcon(QMessageBox::Warning);
      break;
    case MsgIcon::Critical:
      box.setIcon(QMessageBox::Critical);
      break;
  }
  QMessageBox::StandardButtons set;
  switch (buttons) {
    case MsgButtons::OK:
      set = QMessageBox::Ok;
      break;
    case MsgButtons::OKCancel:
      set = QMessageBox::Ok | QMessageBox::Cancel;
      break;
    case MsgButtons::YesNo:
      set = QMessageBox::Yes | QMessageBox::No;
      break;
    case MsgButtons::YesNoCancel:
      set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
      break;
  }
  box.setStandardButtons(set);
  // The buttons must be in the box by now, since Qt ignores a default it does not hold. A YesNo
  // call that leaves defaultButton at OK therefore gets Qt's own choice of default.
  box.setDefaultButton(ToStandard(defaultButton));
  // Escape answers with the button Qt picks for it: OK when that is the sole button, No for YesNo,
  // Cancel where there is one.
  switch (box.exec()) {
    case QMessageBox::Ok:
      return MsgResult::OK;
    case QMessageBox::Yes:
      return MsgResult::Yes;
    case QMessageBox::No:
      return MsgResult::No;
    default:
      return MsgResult::Cancel;  // Cancel, Escape, the close box
  }
}

}  // namespace ui
