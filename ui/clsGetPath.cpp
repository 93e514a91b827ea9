/*
 * Asks for a folder through a dialog, or through a process-wide hook when one is set, and stores
 * the answer without trailing slashes.
 */
#include "ui/clsGetPath.h"

#include <QDir>
#include <QFileDialog>

namespace ui {
namespace {

clsGetPath::Hook& TheHook() {
  static clsGetPath::Hook hook;
  return hook;
}

}  // namespace

void clsGetPath::SetHook(Hook hook) { TheHook() = std::move(hook); }

QString clsGetPath::TitleFor(const QString& caption) {
  return caption.isEmpty() ? QStringLiteral("Select a Folder...") : caption;
}

// "/a/b//" becomes "/a/b" and "//" becomes "/"; an empty string stays empty.
QString clsGetPath::Normalized(const QString& folder) {
  QString f = folder;
  while (f.size() > 1 && f.endsWith(QLatin1Char('/'))) f.chop(1);
  return f;
}

void clsGetPath::GetFolder() {
  const QString title = TitleFor(Caption);
  QString chosen;
  if (TheHook()) {
    chosen = TheHook()(title, hwnd);
  } else {
    // The browser starts at the top of the user's own files.
    chosen = QFileDialog::getExistingDirectory(hwnd, title, QDir::homePath(), QFileDialog::ShowDirsOnly);
  }
  // Also runs after a cancel, so an earlier result is replaced by "".
  Folder = Normalized(chosen);
}

}  // namespace ui
