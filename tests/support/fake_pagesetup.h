#pragma once
// The fake document's PageSetup: margins and orientation held as numbers,
// every set recorded ("TopMargin=56.69", "Orientation=1").

#include "automation/word_pagesetup.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace testsupport {

struct FakePageSetupData {
  float top = 72, bottom = 72, left = 90, right = 90;  // Word's defaults, points
  float width = 595.3f, height = 841.9f;               // A4 portrait
  int orientation = automation::wdOrientPortrait;
  bool keepsPageSetup = true;  // false: a plain-text file
  QStringList sets;            // every set, in order
};

// check runs before every member (the document is open, the office alive);
// log records a call in the instance's record.
std::shared_ptr<automation::WordPageSetup> MakeFakePageSetup(FakePageSetupData* data, std::function<void()> check,
                                                             std::function<void(const QString&)> log);

}  // namespace testsupport
