#pragma once
// Document.PrintOut: one job to the default printer.

#include <QString>

namespace automation {

struct PrintOutArgs {
  short copies = 1;
  bool collate = true;
  QString pages;  // "" for all pages, else e.g. "1,3,5"
};

}  // namespace automation
