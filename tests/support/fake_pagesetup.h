#pragma once
// The fake document's PageSetup: margins and orientation held as numbers,
// every set recorded ("TopMargin=56.69", "Orientation=1").

#include "automation/word_pagesetup.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>

namespace testsupport {

struct FakePageSetupData {
  float top = 72, bottom = 72, left = 90, right = 90;  // Word's defaults, points
  float width = 595.3f, height = 841.9f;               // A4 portrait
  int orientation = automation::wdOrientPortrait;
  bool keepsPageSetup = true;  // false: a plain-text file
  QStringList sets;            // every set, in order
};

// Every member holds lock's guard (offices of a pool call from several
// threads), then runs check (the document is open, the office alive); log
// records a call in the instance's record.
using FakeLock = std::function<std::unique_lock<std::recursive_mutex>()>;
std::shared_ptr<automation::WordPageSetup> MakeFakePageSetup(FakePageSetupData* data, FakeLock lock,
                                                             std::function<void()> check,
                                                             std::function<void(const QString&)> log);

}  // namespace testsupport
