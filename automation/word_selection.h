#pragma once
// Application.Selection for one document's window: a point in the main
// text that moves by lines or to either end, and what is inserted there.

#include <QString>

namespace automation {

// WdUnits and WdBreakType values as Word numbers them.
constexpr int wdLine = 5;
constexpr int wdStory = 6;
constexpr int wdPageBreak = 7;

class WordSelection {
 public:
  virtual ~WordSelection() = default;
  // unit wdStory: start or end of the main text; wdLine: of the line the
  // selection is in. Lines are laid-out lines: a wrapped paragraph has several.
  virtual void HomeKey(int unit) = 0;
  virtual void EndKey(int unit) = 0;
  // count lines down or up (unit wdLine); past the first or last line the
  // selection stops there.
  virtual void MoveDown(int unit, int count) = 0;
  virtual void MoveUp(int unit, int count) = 0;
  // type wdPageBreak: the next content inserted here starts a new page. A
  // break with nothing inserted after it adds nothing (no blank page).
  virtual void InsertBreak(int type) = 0;
  // The whole file's content at the selection, its paragraphs kept whole:
  // the paragraph at the point is split there and none is added or joined.
  // Throws WordError when the file cannot be read (missing, protected, not
  // a document); then nothing is changed. The selection ends after the content.
  virtual void InsertFile(const QString& fileName) = 0;
};

}  // namespace automation
