#pragma once
// The statistics run without its window: the window, the tests and the
// benchmark drive the same code through a StatView.

#include <QString>
#include <QStringList>

#include <array>

namespace stats {

constexpr int kStatCount = 6;

// " 页数：", " 字数：", ... by statistic index 0..5.
const QString& StatLabel(int index);
// "页数", "字数", ... the check box captions.
const QString& StatCaption(int index);

struct StatOptions {
  std::array<bool, kStatCount> data{true, false, false, false, false, false};  // ChkData(0..5)
  bool sum = false;                                                            // ChkSum
};

class StatView {
 public:
  virtual ~StatView() = default;
  // The report becomes its current text followed by piece.
  virtual void Append(const QString& piece) = 0;
  // Shows the report as it is now (the run keeps the event loop busy).
  virtual void Repaint() = 0;
  // Hourglass, and 统计/退出/保存 disabled (true) or enabled again (false).
  virtual void SetBusy(bool busy) = 0;
};

// From the busy state to the closing text, for a non-empty list; the caller
// clears the report and checks the list first. Uses Env().IsWPS and
// Env().CreateWord.
void RunStatistics(const StatOptions& options, const QStringList& entries, StatView& view);

}  // namespace stats
