/*
 * Runs a file dialog from settings in the style of the Windows common dialog: a "|" separated
 * filter, flag bits and a limit on the length of the returned names. Show copies the settings into
 * a request for the hook, or applies them to a QFileDialog, then checks either result the same
 * way. The object from CommonDialog1 is shared, so settings and the last chosen FileName carry
 * over to the next use.
 */
#include "ui/common_dialog.h"

#include <QFileDialog>
#include <QFileInfo>

namespace ui {
namespace {

CommonDialog::Hook& TheHook() {
  static CommonDialog::Hook hook;
  return hook;
}

}  // namespace

CommonDialog& CommonDialog1() {
  static CommonDialog dialog;
  return dialog;
}

void CommonDialog::SetHook(Hook hook) { TheHook() = std::move(hook); }

// "Word|*.doc;*.docx|All|" gives "Word (*.doc *.docx)" and "All (*)": a description with missing
// or blank patterns matches everything.
QStringList CommonDialog::ToNameFilters(const QString& filter) {
  QStringList result;
  if (filter.isEmpty()) return result;
  const QStringList parts = filter.split(QLatin1Char('|'));
  for (qsizetype i = 0; i < parts.size(); i += 2) {
    const QString description = parts[i];
    const QString patterns = i + 1 < parts.size() ? parts[i + 1] : QString();
    QStringList list;
    for (const QString& p : patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
      const QString t = p.trimmed();
      if (!t.isEmpty()) list << t;
    }
    if (list.isEmpty()) list << QStringLiteral("*");
    result << description + QStringLiteral(" (") + list.join(QLatin1Char(' ')) + QLatin1Char(')');
  }
  return result;
}

// Counts one terminator per string. "/d/a.doc" alone needs 8 + 1 = 9. With "/d/b.doc" added under
// multiple selection, the folder takes 3, each name 6 and the final terminator 1, 16 in all. The
// folder is taken from the first path only.
qsizetype CommonDialog::NameTextLength(const QStringList& paths, bool multiSelect) {
  if (paths.isEmpty()) return 0;
  if (!multiSelect || paths.size() == 1) return paths.first().size() + 1;
  QString folder = QFileInfo(paths.first()).path();
  qsizetype length = folder.size() + 1;
  for (const QString& p : paths) length += QFileInfo(p).fileName().size() + 1;
  return length + 1;
}

int CommonDialog::ShowOpen(QWidget* parent) { return Show(parent, false); }
int CommonDialog::ShowSave(QWidget* parent) { return Show(parent, true); }

int CommonDialog::Show(QWidget* parent, bool save) {
  // Cancel and success both return 0, so the list must start empty for a cancel to be told apart.
  fileNames_.clear();
  Request request;
  request.save = save;
  request.title = DialogTitle;
  request.nameFilters = ToNameFilters(Filter);
  request.initDir = InitDir;
  request.fileName = FileName;
  request.flags = Flags;
  request.parent = parent;

  std::optional<QStringList> chosen;
  if (TheHook()) {
    chosen = TheHook()(request);
  } else {
    QFileDialog dialog(parent, DialogTitle);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (save)
      dialog.setFileMode(QFileDialog::AnyFile);
    else if (Flags & OFN_ALLOWMULTISELECT)
      dialog.setFileMode(QFileDialog::ExistingFiles);
    else if (Flags & OFN_FILEMUSTEXIST)
      dialog.setFileMode(QFileDialog::ExistingFile);
    else
      dialog.setFileMode(QFileDialog::AnyFile);
    // Qt asks before overwriting by default, so the prompt has to be switched off when the flag is
    // absent.
    if (save && !(Flags & OFN_OVERWRITEPROMPT)) dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!request.nameFilters.isEmpty()) {
      dialog.setNameFilters(request.nameFilters);
      // FilterIndex counts from 1; 0 or a number past the end leaves the dialog's own choice.
      const int index = FilterIndex - 1;
      if (index >= 0 && index < request.nameFilters.size()) dialog.selectNameFilter(request.nameFilters[index]);
    }
    if (!InitDir.isEmpty()) dialog.setDirectory(InitDir);
    if (!DefaultExt.isEmpty()) dialog.setDefaultSuffix(DefaultExt);
    if (!FileName.isEmpty()) dialog.selectFile(FileName);
    if (dialog.exec() == QDialog::Accepted) chosen = dialog.selectedFiles();
  }
  if (!chosen || chosen->isEmpty()) return 0;  // cancelled: FileName stays as set

  // A length equal to MaxFileSize still passes. On failure FileName keeps its old value and the
  // list stays empty.
  if (NameTextLength(*chosen, !save && (Flags & OFN_ALLOWMULTISELECT)) > MaxFileSize) return cdlBufferTooSmall;
  fileNames_ = *chosen;
  FileName = fileNames_.first();
  return 0;
}

}  // namespace ui
