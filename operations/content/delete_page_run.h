#pragma once
// Deleting one page, counted from the start or from the end, from every
// listed document; a page break left before the final paragraph goes too.

#include "automation/run.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace content {

// What the page's controls say when the button is pressed.
struct DeletePageOptions {
  bool fromEnd = true;                   // CmbDeletePageType: anything but item 0 counts from the end
  QString number = QStringLiteral("1");  // txtDeletePagePage as typed
};

inline const QString& DeletePageActionName() {
  static const QString name = QStringLiteral("批量删除指定页面");
  return name;
}

// Paths this long are handed to the office without a read-only test.
constexpr int kDeletePageAttributePathLimit = 250;

// The box's text as a 32-bit signed number; nothing when it is not one
// (empty, not digits, or beyond the range): such a number names no page.
std::optional<int> PageNumber(const QString& text);

// The page to delete among pages 1..pageCount, or 0 when the number names none.
int ChosenPage(bool fromEnd, std::optional<int> number, int pageCount);

automation::RunSpec DeletePageRunSpec();

// The work on one entry, each statement through the context's trap.
void DeletePageDocumentStep(const DeletePageOptions& options, automation::RunContext& ctx);

// The whole handler after the page has read its controls.
automation::RunResult RunDeletePage(const DeletePageOptions& options, const QStringList& entries,
                                    automation::RunView& view);

}  // namespace content
