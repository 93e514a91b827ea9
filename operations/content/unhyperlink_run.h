#pragma once
// Removing hyperlinks, automatic numbering, comments and fields from every
// listed document, each saved in place in its own format.

#include "automation/run.h"

#include <QString>
#include <QStringList>

namespace content {

// The four boxes of the page as they stand when the button is pressed.
struct UnHyperlinkOptions {
  bool unHyperlink = false;     // ChkUnHyperlink
  bool autoLists = false;       // ChkAutoLists
  bool deleteComments = false;  // ChkDeleteComments
  bool delYu = false;           // ChkDelYu

  bool Any() const { return unHyperlink || autoLists || deleteComments || delYu; }
};

// The log's and the completion's name: empty when only comments or fields
// are ticked.
QString UnHyperlinkActionName(const UnHyperlinkOptions& options);

automation::RunSpec UnHyperlinkRunSpec(const UnHyperlinkOptions& options);

// Hyperlinks, numbering, comments, fields, always in this order; then one save.
void UnHyperlinkDocumentStep(const UnHyperlinkOptions& options, automation::RunContext& ctx);

automation::RunResult RunUnHyperlink(const UnHyperlinkOptions& options, const QStringList& entries,
                                     automation::RunView& view);

}  // namespace content
