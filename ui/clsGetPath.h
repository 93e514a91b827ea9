#pragma once
// The folder browser: set Caption, Flags and hwnd, call GetFolder, read
// Folder ("" when nothing was chosen).

#include <QString>

#include <functional>

class QWidget;

namespace ui {

class clsGetPath {
 public:
  QString Folder;
  qint16 Flags = 0;
  QWidget* hwnd = nullptr;
  QString Caption;

  void GetFolder();

  // The title the browser shows for a Caption.
  static QString TitleFor(const QString& caption);
  // No trailing "/" except for the root itself.
  static QString Normalized(const QString& folder);

  // While set, GetFolder asks the hook (title, owner) instead of showing a
  // dialog; the hook returns the chosen folder or "" for Cancel.
  using Hook = std::function<QString(const QString& title, QWidget* owner)>;
  static void SetHook(Hook hook);
};

}  // namespace ui
