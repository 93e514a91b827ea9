/*
 * Builds rename settings for tests, one function per mode. Each starts from default options, sets
 * the mode and fills just the fields that belong to it, then returns the result by value. Text is
 * taken as UTF-8. Positions and counts stay text, so a test can also pass one that is no number.
 */
#pragma once
// Rename options for one mode each, as the page would read them.

#include "operations/output/rename_run.h"

#include <QString>

namespace output::rename_test {

inline RenameOptions Replace(const char* find, const char* repl, bool all = false) {
  RenameOptions o;
  o.mode = RenameMode::Replace;
  o.findText = QString::fromUtf8(find);
  o.replaceText = QString::fromUtf8(repl);
  o.replaceAll = all;
  return o;
}
inline RenameOptions Case(LetterCase base, LetterCase ext) {
  RenameOptions o;
  o.mode = RenameMode::Case;
  o.baseCase = base;
  o.extCase = ext;
  return o;
}
inline RenameOptions Insert(const char* text, const char* pos, bool fromEnd = false) {
  RenameOptions o;
  o.mode = RenameMode::Insert;
  o.insertText = QString::fromUtf8(text);
  o.insertPos = QString::fromUtf8(pos);
  o.insertFromEnd = fromEnd;
  return o;
}
inline RenameOptions Delete(const char* pos, const char* count, bool fromEnd = false) {
  RenameOptions o;
  o.mode = RenameMode::Delete;
  o.deletePos = QString::fromUtf8(pos);
  o.deleteCount = QString::fromUtf8(count);
  o.deleteFromEnd = fromEnd;
  return o;
}

}  // namespace output::rename_test
