#pragma once
// Document.Fields of the main text: what Word counts as fields there,
// hyperlinks, tables of contents and index entries included.

#include <QString>

namespace automation {

class WordField {
 public:
  virtual ~WordField() = default;
  // Field.Unlink: the field is replaced by the result it showed when the
  // fields were read.
  virtual void Unlink() = 0;
};

}  // namespace automation
