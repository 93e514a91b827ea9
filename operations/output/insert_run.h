#pragma once
// Inserting one chosen document into every listed document, at its start,
// its end, or a number of lines after the start or before the end; each
// listed document is saved in place.

#include "automation/run.h"
#include "automation/view.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace output {

enum class InsertAt {
  Start,        // OptInsP1
  End,          // OptInsP2
  AfterLines,   // OptInsP3: the end of line n + 1 from the start
  BeforeLines,  // OptInsP4: the end of line n before the last
};

// What the insert panel holds when its button is pressed.
struct InsertOptions {
  QString insertDoc;  // txtInsDoc as typed
  InsertAt at = InsertAt::Start;
  QString afterCount;   // txtInsPosition
  QString beforeCount;  // txtInsPosition2
};

QString InsertActionName();
automation::OptionSet InsertOptionSet();

// A count as a 16-bit CInt reads it: optional blanks and sign, digits with
// an optional decimal point, rounded half to even; nullopt when it does
// not convert or does not fit.
std::optional<int> ParseCount(const QString& text);

// Logged for an entry that is the document to insert itself.
QString SelfInsertDescription();

automation::RunResult RunInsert(const InsertOptions& options, const QStringList& entries, automation::RunView& view);

}  // namespace output
