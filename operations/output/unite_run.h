#pragma once
// Merging: every listed document, in list order, into one new target
// document, built in memory and saved once. The sources are never written.

#include "automation/run.h"
#include "automation/view.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace output {

// What the merge panel holds when its button is pressed.
struct UniteOptions {
  QString target;           // txtUniteFile as typed
  bool pageBreak = false;   // ChkPageBreak: a page break between documents
  bool showResult = false;  // ChkUniteShow: open the target when done
};

QString UniteActionName();
automation::OptionSet UniteOptionSet();

// The one path the checks test and the save writes: the typed text without
// surrounding blanks, a bare name taken in the current folder.
QString UniteTargetPath(const QString& typed);

// The same file by device and inode, or the same absolute path.
bool SameDocumentFile(const QString& a, const QString& b);

// Checks, then merges. pageBreakEnabled switches ChkPageBreak with the button.
automation::RunResult RunUnite(const UniteOptions& options, const QStringList& entries, automation::RunView& view,
                               const std::function<void(bool)>& pageBreakEnabled = {});

}  // namespace output
