#pragma once
// CommonDialog1: the main window's one file dialog object. It keeps whatever
// its last user set, so each user sets the properties it relies on before
// showing it. Filters come in the "description|patterns|description|patterns"
// form with patterns separated by ";".

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

namespace ui {

class CommonDialog {
 public:
  // Flag bits the dialog honours.
  static constexpr int OFN_OVERWRITEPROMPT = 0x2;
  static constexpr int OFN_ALLOWMULTISELECT = 0x200;
  static constexpr int OFN_FILEMUSTEXIST = 0x1000;
  // Returned by ShowOpen when the chosen names do not fit MaxFileSize.
  static constexpr int cdlBufferTooSmall = 20476;

  QString DialogTitle;
  QString FileName;  // the first chosen path; left as it was on cancel
  QString Filter;
  QString InitDir;
  QString DefaultExt;
  int FilterIndex = 1;  // 1-based, as the filter pairs count
  int Flags = 0;
  int MaxFileSize = 260;

  // Every path chosen by the last ShowOpen/ShowSave; empty after a cancel
  // or a refused choice.
  QStringList FileNames() const { return fileNames_; }

  // 0 when the dialog ended (chosen or cancelled), cdlBufferTooSmall when
  // the choice would not fit the name buffer (then nothing is taken).
  int ShowOpen(QWidget* parent);
  int ShowSave(QWidget* parent);

  // "a|*.x;*.y|b|*.z" -> {"a (*.x *.y)", "b (*.z)"}: Qt splits patterns on
  // blanks, so the description is kept and the patterns are given again.
  static QStringList ToNameFilters(const QString& filter);
  // Length in UTF-16 units of the name text a multi-select dialog fills:
  // folder NUL name NUL ... name NUL NUL (one path: path NUL).
  static qsizetype NameTextLength(const QStringList& paths, bool multiSelect);

  // What a hook sees of one showing.
  struct Request {
    bool save = false;
    QString title;
    QStringList nameFilters;
    QString initDir;
    QString fileName;
    int flags = 0;
    QWidget* parent = nullptr;
  };
  // Returns the chosen paths, or nullopt for Cancel. While set, no dialog
  // is shown.
  using Hook = std::function<std::optional<QStringList>(const Request&)>;
  static void SetHook(Hook hook);

 private:
  int Show(QWidget* parent, bool save);
  QStringList fileNames_;
};

// The one shared instance.
CommonDialog& CommonDialog1();

}  // namespace ui
