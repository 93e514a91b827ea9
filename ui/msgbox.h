#pragma once
// The one seam every message box of the program goes through, so tests can
// answer without a human.

#include "automation/view.h"

#include <QString>

#include <functional>

class QWidget;

namespace ui {

using automation::MsgButtons;
using automation::MsgIcon;
using automation::MsgResult;

inline const QString& AppTitle() {
  static const QString title = QStringLiteral("Pelmaron");
  return title;
}

// Shows a modal message box captioned with the application title.
MsgResult MsgBox(QWidget* parent, const QString& text, MsgIcon icon = MsgIcon::None,
                 MsgButtons buttons = MsgButtons::OK, MsgResult defaultButton = MsgResult::OK);

struct MsgBoxCall {
  QString text;
  MsgIcon icon;
  MsgButtons buttons;
  MsgResult defaultButton;
};
// While a hook is set, MsgBox calls it instead of showing a dialog.
using MsgBoxHook = std::function<MsgResult(const MsgBoxCall&)>;
void SetMsgBoxHook(MsgBoxHook hook);

}  // namespace ui
