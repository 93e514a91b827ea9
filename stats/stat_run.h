#pragma once
// The statistics run without its window, on the shared run skeleton: the
// window, the tests and the benchmark drive the same code through a StatView.

#include "automation/view.h"

#include <QString>
#include <QStringList>

#include <array>

namespace stats {

constexpr int kStatCount = 6;

// " 页数：", " 字数：", ... by statistic index 0..5.
const QString& StatLabel(int index);
// "页数", "字数", ... the check box captions.
const QString& StatCaption(int index);
// The run's and the window's message for an empty document list.
const QString& EmptyListText();

struct StatOptions {
  std::array<bool, kStatCount> data{true, false, false, false, false, false};  // ChkData(0..5)
  bool sum = false;                                                            // ChkSum
};

// The window as the statistics run sees it: the skeleton's view (SetBusy is
// the hourglass, SetButtonEnabled 统计) plus the report and the other two
// buttons. The run writes no status bar and offers no log.
class StatView : public automation::RunView {
 public:
  // The report becomes its current text followed by piece.
  virtual void Append(const QString& piece) = 0;
  // Shows the report as it is now (the run keeps the event loop busy).
  virtual void Repaint() = 0;
  virtual void SetSaveEnabled(bool enabled) = 0;  // 保存
  virtual void SetExitEnabled(bool enabled) = 0;  // 退出

  void SetProgress(const QString&) override {}
  void OpenInTextEditor(const QString&) override {}
};

// From the list check to the closing text; the caller clears the report
// first. Uses Env().IsWPS and Env().CreateWord.
void RunStatistics(const StatOptions& options, const QStringList& entries, StatView& view);

}  // namespace stats
