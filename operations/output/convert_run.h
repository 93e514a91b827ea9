#pragma once
// Type conversion: every listed document written once more, in one chosen
// file type, as a new file in one output folder. The sources are never
// written.

#include "automation/run.h"
#include "automation/view.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

namespace output {

// What the page holds when its button is pressed.
struct ConvertOptions {
  QString outputFolder;  // txtOut as typed
  QString typeItem;      // text of the first selected List2 item; "" for none
};

// The items of List2 in list order; the last only while .docx is supported.
QStringList OutputTypeItems(bool docx);

// The output extension found in an item's text, upper case (".DOCX" is
// looked for before ".DOC", which it contains); "" when none is found.
QString OutputExtension(const QString& itemText);

// The run's name in the failure log, and its option set.
QString ConvertActionName();
automation::OptionSet ConvertOptionSet();

// The refusal logged when the output file is the source itself.
QString SameFileDescription();

// The run: checks, end steps and the folder made before the first entry.
automation::RunSpec ConvertRunSpec(const ConvertOptions& options);

// Before an entry goes to an office, in list order: its overwrite question.
// targets: the output paths of this run's earlier entries.
bool ConvertPrepareEntry(const ConvertOptions& options, automation::RunContext& ctx, QSet<QString>& targets);

// The work on one entry: the copy in the chosen type in the output folder.
void ConvertDocumentStep(const ConvertOptions& options, automation::RunContext& ctx);

// Checks the options, then converts each entry through the run skeleton.
automation::RunResult RunConvert(const ConvertOptions& options, const QStringList& entries, automation::RunView& view);

}  // namespace output
