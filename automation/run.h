#pragma once
// The run skeleton every batch operation shares: checks, busy state, Word
// start, error trap, entry loop with progress, the operation's document step,
// failure capture, end steps and the log offer. An operation gives its name,
// option set, checks, step and messages; each documented departure from the
// common shape is a field of RunSpec.

#include "automation/error_trap.h"
#include "automation/view.h"
#include "automation/word.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace automation {

class RunContext;

// What a run does after its last entry, in the order an operation states.
enum class EndStep {
  RestorePointer,  // the hourglass goes
  ClearProgress,   // status-bar panel 1 emptied (when the run shows progress)
  Completion,      // the completion message, when there is one
  EnableButton,    // the start button (and the run's other controls) again
  Quit,            // the instance quits and is released; then afterQuit
  LogOffer,        // the offer to open the log, when the run logged a failure
};
using EndSteps = std::vector<EndStep>;

// The common order (find and replace and most operations).
inline EndSteps DefaultEndSteps() {
  return {EndStep::RestorePointer, EndStep::ClearProgress, EndStep::Completion,
          EndStep::EnableButton,   EndStep::Quit,          EndStep::LogOffer};
}

struct RunSpec {
  QString actionName;                 // written to the failure log
  OptionSet options;                  // switched off in every instance
  bool setVisibleFalseFirst = false;  // printing sets Visible before the options
  QString emptyListText = QStringLiteral("没有需要处理的文档！");
  // The operation's own input checks, after the list check; false ends the
  // handler (the check shows its own message, or none).
  std::function<bool(RunView&)> checks;
  QString completionText;
  // Progress text for entry n (counting from 1); default "处理第" n "个文档：" entry.
  std::function<QString(int n, const QString& entry)> progressText;
  bool blankEntrySkipsStep = false;  // a blank entry goes straight to the failure capture
  bool busyPointer = true;
  bool failureCapture = true;  // off: no log lines and no log offer
  bool processEventsPerEntry = false;
  bool quitInWpsMode = true;          // header and footer run: false
  bool oneInstanceInWpsMode = false;  // protected copies ignore the WPS mode
  // Runs after the Word start, inside the trap (conversion prepares its folder).
  std::function<void(RunContext&)> beforeLoop;

  // Order of the busy state around the Word start (operations differ).
  enum class BusyOrder {
    ButtonWordPointer,  // find and replace: button off, Word start, pointer
    ButtonPointerWord,  // conversion, deleting a page
    PointerButtonWord,  // summary properties, printing
    WordPointerButton,  // Chinese conversion, inserting a document, passwords in place
    WordButtonPointer,  // merging: its target is made before the busy state
  };
  BusyOrder busyOrder = BusyOrder::ButtonWordPointer;
  // Further controls the run disables with its button (false) and enables
  // again with it (true).
  std::function<void(bool enabled)> otherControlsEnabled;
  bool showProgress = true;  // false: panel 1 is neither written nor cleared
  bool quitAtEnd = true;     // merging that shows its result quits nothing
  // Runs after the last entry, before the end steps (printing waits here;
  // merging makes its result visible).
  std::function<void(RunContext&)> beforeEndSteps;
  // The trap stands before the Word start (statistics): a failed start fails
  // only the statements that use Word, and every entry's step still runs.
  bool trapCoversStart = false;
  // After the last entry (and beforeEndSteps), in this order.
  EndSteps endSteps = DefaultEndSteps();
  // The step depends only on the options and its entry and touches no window:
  // its entries may go to several offices at once (see OfficeCount).
  bool pooled = false;
  // Per entry, in list order on the window's thread, right before the step
  // (and before the entry goes to an office): the entry's questions to the
  // user. false skips the step; an error it records fails the entry.
  std::function<bool(RunContext&)> prepareEntry;
  // Right after the Word start, before the rest of the busy state: a
  // non-empty text ends the run in order (instance quit, pointer and button
  // restored), then shows that text with the critical icon and moves the
  // focus to startCheckFocus when it names a control.
  std::function<QString(RunContext&)> startCheck;
  QString startCheckFocus;
  // Shows the completion message in place of completionText (a run whose
  // last step can fail says so instead).
  std::function<void(RunView&)> completion;
  // Runs right after the quit, inside a trap (the statistics' closing text).
  std::function<void(RunContext&)> afterQuit;
};

// Handed to the document step for one entry.
class RunContext {
 public:
  virtual ~RunContext() = default;
  virtual ErrorTrap& Trap() = 0;
  // The current instance. Never null: when none could be started it is a
  // stand-in whose every member throws the start's error.
  virtual WordApplication* Word() = 0;
  // Where the operation's step places it: starts a new instance in WPS mode,
  // does nothing in ordinary mode.
  virtual void StartWordForEntry() = 0;
  virtual RunView& View() = 0;
  virtual int Index() const = 0;             // from 0
  virtual const QString& Entry() const = 0;  // as listed
  // From an entry's prepareEntry: waits until the entries handed to offices
  // before it have finished (one that writes what this entry asks about).
  virtual void WaitForEarlierEntries() {}
  // Writes a failure log line for path outside the entry loop (while
  // logging is on) and sets the logged-failure mark; for the run's own
  // steps (startCheck, beforeEndSteps), not for a pooled entry's step.
  virtual void LogFailure(const QString& path, const QString& description) {
    (void)path;
    (void)description;
  }
  // From the step of a run in list order: ends the loop after this step;
  // the entry gets no failure capture, the end steps and the log offer
  // follow as after the last entry.
  virtual void EndLoop() {}
};

using DocumentStep = std::function<void(RunContext&)>;

struct RunResult {
  bool ran = false;            // passed the checks
  bool loggedFailure = false;  // the logged-failure mark
  int failedEntries = 0;       // entries that ended with an error, logged or not
};

// Creates the instance and applies the option set, alerts, screen updating
// and macro security; failing statements are skipped through trap.
std::unique_ptr<WordApplication> StartWordApplication(const OptionSet& options, ErrorTrap& trap,
                                                      bool setVisibleFalseFirst = false);

// How many offices a pooled run drives: Env().Offices when set, else
// PELMARON_OFFICES, else the machine's cores; 1 to 8.
int OfficeCount();

RunResult RunOperation(const RunSpec& spec, const QStringList& entries, RunView& view, const DocumentStep& step);

}  // namespace automation
