#pragma once
// The main window as a page sees it, for page tests: a list of entries, the
// progress texts written, and a plain window that owns the page's dialogs.

#include "ui/page_host.h"

#include <QString>
#include <QStringList>
#include <QWidget>

namespace testsupport {

class PageHostDouble : public ui::PageHost {
 public:
  QStringList entries;
  QStringList progress;  // every text written to panel 1, in order
  QWidget window;

  QStringList Entries() const override { return entries; }
  void SetEntry(int index, const QString& text) override { entries[index] = text; }
  void SetProgress(const QString& text) override { progress << text; }
  QWidget* Window() override { return &window; }
};

}  // namespace testsupport
