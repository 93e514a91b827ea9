#pragma once
// Document.Lists: the numbered and bulleted lists of the main text.

#include <QString>

namespace automation {

class WordList {
 public:
  virtual ~WordList() = default;
  // List.ConvertNumbersToText (every kind of number): each paragraph keeps
  // its label as plain text at its start, its indents stay, its list goes.
  // Labels are those shown when the lists were read.
  virtual void ConvertNumbersToText() = 0;
};

}  // namespace automation
