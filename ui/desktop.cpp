/*
 * Opens files and links through the desktop, asking the replaceable functions held in two static
 * slots first.
 */
#include "ui/desktop.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

namespace ui {
namespace {
OpenUrlHook& UrlHook() {
  static OpenUrlHook hook;
  return hook;
}
TextEditorHook& EditorHook() {
  static TextEditorHook hook;
  return hook;
}
}  // namespace

void SetOpenUrlHook(OpenUrlHook hook) { UrlHook() = std::move(hook); }
void SetTextEditorHook(TextEditorHook hook) { EditorHook() = std::move(hook); }

bool OpenUrl(const QUrl& url) {
  if (UrlHook()) return UrlHook()(url);
  return QDesktopServices::openUrl(url);
}

bool OpenInTextEditor(const QString& path) {
  if (EditorHook()) return EditorHook()(path);
  // The desktop's handler for plain text, started with the path as one argument.
  const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
  if (!gio.isEmpty() && QProcess::startDetached(gio, {QStringLiteral("open"), QUrl::fromLocalFile(path).toString()}))
    return true;
  return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

}  // namespace ui
