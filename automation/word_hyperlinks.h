#pragma once
// Document.Hyperlinks of the main text (body and its tables).

#include <QString>

#include <memory>

namespace automation {

class WordHyperlink {
 public:
  virtual ~WordHyperlink() = default;
  virtual QString Address() = 0;
  // Hyperlink.Delete: the text stays, the link and its link look go; other
  // formatting (bold, font, direct colour) stays.
  virtual void Delete() = 0;
};

class WordHyperlinks {
 public:
  virtual ~WordHyperlinks() = default;
  virtual int Count() = 0;
  virtual std::shared_ptr<WordHyperlink> Item(int k) = 0;  // 1-based
};

}  // namespace automation
