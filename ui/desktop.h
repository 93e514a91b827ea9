#pragma once
// Hand-offs to the desktop: open a file or link, start the text editor.
// Arguments travel as lists, never through a shell.

#include <QString>
#include <QUrl>

#include <functional>

namespace ui {

// Opens a URL (web page, mailto:, a local file) with the desktop's handler.
bool OpenUrl(const QUrl& url);
// Opens a text file in the desktop's text editor and does not wait for it.
bool OpenInTextEditor(const QString& path);

// While set, the calls above record instead of launching anything.
using OpenUrlHook = std::function<bool(const QUrl&)>;
void SetOpenUrlHook(OpenUrlHook hook);
using TextEditorHook = std::function<bool(const QString&)>;
void SetTextEditorHook(TextEditorHook hook);

}  // namespace ui
