#pragma once
// Find and replace over every listed document: main text, optionally text
// boxes and group members, optionally hyperlink addresses; saved in place.

#include "automation/run.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace content {

// What the page's controls say when the button is pressed; the run reads
// only this, so the page cannot change under it.
struct ReplaceOptions {
  QString findText;           // txtFind, untrimmed
  QString replaceWith;        // txtReplaceWith; empty deletes the found text
  bool matchCase = false;     // ChkMatchCase
  bool matchByte = true;      // ChkMatchByte
  bool replaceShape = true;   // ChkReplaceShape
  bool hyperLink = false;     // ChkHyperLink
  bool readOnlySkip = false;  // OptReadOnlySkip (else OptReadOnlyUpdate)
};

inline const QString& ReplaceActionName() {
  static const QString name = QStringLiteral("批量内容替换操作");
  return name;
}

// The dummy open password: it makes Word refuse a protected document
// instead of asking for its password.
inline const QString& DummyOpenPassword() {
  static const QString pw = QStringLiteral("7163");
  return pw;
}

// The run's description for the skeleton; an empty find text moves the focus to txtFind.
automation::RunSpec ReplaceRunSpec(const ReplaceOptions& options);

// The work on one entry, each statement through the context's trap.
void ReplaceDocumentStep(const ReplaceOptions& options, automation::RunContext& ctx);

// The whole handler after the page has read its controls.
automation::RunResult RunReplace(const ReplaceOptions& options, const QStringList& entries, automation::RunView& view);

// A hyperlink address with every occurrence of find replaced, letters
// compared without regard to case.
QString ReplaceInAddress(const QString& address, const QString& find, const QString& with);

}  // namespace content
