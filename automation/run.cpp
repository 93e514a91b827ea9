// The run skeleton shared by every batch operation.
#include "automation/run.h"

#include "automation/environment.h"
#include "base/log/failure_log.h"

namespace automation {

namespace {

const QString& LogOfferText() {
  static const QString text = QStringLiteral("日志文件记录了处理过程中发生的异常，\r\n是否查看日志文件？");
  return text;
}

QString DefaultProgress(int n, const QString& entry) {
  return QStringLiteral("处理第") + QString::number(n) + QStringLiteral("个文档：") + entry;
}

// Stands in for an instance that could not be started, so a step never
// dereferences null: every member fails with the start's own error.
class NoWordApplication final : public WordApplication {
 public:
  void SetError(long number, const QString& description) {
    number_ = number;
    description_ = description;
  }
  QString Version() override { Fail(); }
  QString Path() override { Fail(); }
  QString StartupPath() override { Fail(); }
  WordOptions& Options() override { Fail(); }
  void SetDisplayAlerts(int) override { Fail(); }
  void SetScreenUpdating(bool) override { Fail(); }
  void SetAutomationSecurity(int) override { Fail(); }
  void SetVisible(bool) override { Fail(); }
  WordDocuments& Documents() override { Fail(); }
  void Quit() override { Fail(); }
  bool IsAlive() override { return false; }
  void SetWatchdogSeconds(int) override {}

 private:
  [[noreturn]] void Fail() const { throw WordError(number_, description_); }
  long number_ = kErrCannotCreate;
  QString description_ = QStringLiteral("ActiveX component can't create object.");
};

class Run final : public RunContext {
 public:
  Run(const RunSpec& spec, RunView& view)
      : spec_(spec), view_(view), wpsMode_(Env().IsWPS && !spec.oneInstanceInWpsMode) {}

  ErrorTrap& Trap() override { return trap_; }
  WordApplication* Word() override { return word_ ? word_.get() : &none_; }
  RunView& View() override { return view_; }
  int Index() const override { return index_; }
  const QString& Entry() const override { return entry_; }

  void StartWordForEntry() override {
    if (!wpsMode_) return;
    ErrorTrap t;
    std::unique_ptr<WordApplication> app = StartWordApplication(spec_.options, t, spec_.setVisibleFalseFirst);
    if (t.HasError()) trap_.Record(t.Number(), t.Description());
    if (app) {
      word_ = std::move(app);  // the previous instance is released, not quit
    } else if (!word_) {
      none_.SetError(t.Number(), t.Description());
    }
  }

  RunResult Execute(const QStringList& entries, const DocumentStep& step) {
    RunResult result;
    if (entries.isEmpty()) {
      view_.Message(spec_.emptyListText, MsgIcon::Information, MsgButtons::OK);
      return result;
    }
    if (spec_.checks) {
      bool passed = false;
      ErrorTrap t;
      t.Try([&] { passed = spec_.checks(view_); });
      if (!passed) return result;
    }
    result.ran = true;

    BusyState();
    if (spec_.beforeLoop) {
      trap_.Try([&] { spec_.beforeLoop(*this); });
      trap_.Clear();  // not the first entry's failure
    }

    const int last = int(entries.size()) - 1;
    for (int i = 0; i <= last; ++i) {
      index_ = i;
      entry_ = entries.at(i);
      if (!(spec_.blankEntrySkipsStep && entry_.trimmed().isEmpty())) {
        if (spec_.showProgress)
          view_.SetProgress(spec_.progressText ? spec_.progressText(i + 1, entry_) : DefaultProgress(i + 1, entry_));
        if (!wpsMode_) EnsureInstance();
        if (!wpsMode_ && !word_ && !spec_.trapCoversStart) {
          trap_.Record(startNumber_, startDescription_);
        } else if (step) {
          trap_.Try([&] { step(*this); });
        }
      }
      Capture(result);
      if (spec_.processEventsPerEntry) view_.ProcessEvents();
    }

    if (spec_.beforeEndSteps) {
      ErrorTrap t;
      t.Try([&] { spec_.beforeEndSteps(*this); });
    }
    EndSteps(result);
    return result;
  }

  // Leaves the window usable whatever went wrong.
  void Restore() {
    if (pointerSet_) view_.SetBusy(false);
    if (buttonOff_) ButtonEnabled(true);
    ReleaseWord();
  }

 private:
  void ButtonEnabled(bool enabled) {
    view_.SetButtonEnabled(enabled);
    buttonOff_ = !enabled;
    if (spec_.otherControlsEnabled) spec_.otherControlsEnabled(enabled);
  }
  void Pointer(bool busy) {
    if (!spec_.busyPointer) return;
    view_.SetBusy(busy);
    pointerSet_ = busy;
  }

  void BusyState() {
    using O = RunSpec::BusyOrder;
    switch (spec_.busyOrder) {
      case O::ButtonWordPointer:
        ButtonEnabled(false);
        WordStart();
        Pointer(true);
        break;
      case O::ButtonPointerWord:
        ButtonEnabled(false);
        Pointer(true);
        WordStart();
        break;
      case O::PointerButtonWord:
        Pointer(true);
        ButtonEnabled(false);
        WordStart();
        break;
      case O::WordPointerButton:
        WordStart();
        Pointer(true);
        ButtonEnabled(false);
        break;
    }
  }

  // Ordinary mode starts the one instance before the loop. A failed start
  // is not retried: every entry is then logged with its error, or, when the
  // trap covers the start, its step runs against the stand-in.
  void WordStart() {
    if (wpsMode_) return;
    StartOrdinary();
  }

  void StartOrdinary() {
    // Outside the entry's trap: a failing option is no failure of a document.
    ErrorTrap t;
    word_ = StartWordApplication(spec_.options, t, spec_.setVisibleFalseFirst);
    if (!word_) {
      startFailed_ = true;
      startNumber_ = t.Number();
      startDescription_ = t.Description();
      none_.SetError(startNumber_, startDescription_);
    }
  }

  // An office that crashed or was killed by the watchdog on the previous
  // entry is replaced, so one bad file does not fail the rest of the batch.
  void EnsureInstance() {
    if (word_) {
      bool alive = false;
      ErrorTrap t;
      t.Try([&] { alive = word_->IsAlive(); });
      if (alive) return;
      word_.reset();
    }
    if (!startFailed_) StartOrdinary();
  }

  void Capture(RunResult& result) {
    if (trap_.HasError()) {
      ++result.failedEntries;
      if (spec_.failureCapture && Env().IsRecordError) {
        logging::WriteError(Env().LogFile, spec_.actionName, entry_, trap_.Description());
        result.loggedFailure = true;
      }
    }
    trap_.Clear();
  }

  void Quit() {
    if (word_ && spec_.quitAtEnd && (!wpsMode_ || spec_.quitInWpsMode)) {
      ErrorTrap t;
      t.Try([&] {
        if (word_->IsAlive()) word_->Quit();
      });
    }
    ReleaseWord();
  }
  void ReleaseWord() {
    ErrorTrap t;
    t.Try([&] { word_.reset(); });
  }

  void QuitStep() {
    Quit();
    if (spec_.afterQuit) {
      ErrorTrap t;
      t.Try([&] { spec_.afterQuit(*this); });
    }
  }

  void Completion() {
    if (!spec_.completionText.isEmpty()) view_.Message(spec_.completionText, MsgIcon::Information, MsgButtons::OK);
  }

  void EndSteps(const RunResult& result) {
    for (EndStep step : spec_.endSteps) {
      switch (step) {
        case EndStep::RestorePointer: Pointer(false); break;
        case EndStep::ClearProgress:
          if (spec_.showProgress) view_.SetProgress(QString());
          break;
        case EndStep::Completion: Completion(); break;
        case EndStep::EnableButton: ButtonEnabled(true); break;
        case EndStep::Quit: QuitStep(); break;
        case EndStep::LogOffer:
          if (result.loggedFailure) LogOffer();
          break;
      }
    }
  }

  void LogOffer() {
    if (view_.Message(LogOfferText(), MsgIcon::Question, MsgButtons::OKCancel, MsgResult::OK) != MsgResult::OK) return;
    ErrorTrap t;  // an editor that cannot start has no visible effect
    t.Try([&] { view_.OpenInTextEditor(Env().LogFile); });
  }

  const RunSpec& spec_;
  RunView& view_;
  const bool wpsMode_;
  ErrorTrap trap_;
  std::unique_ptr<WordApplication> word_;
  NoWordApplication none_;
  bool startFailed_ = false;
  long startNumber_ = kErrCannotCreate;
  QString startDescription_;
  int index_ = -1;
  QString entry_;
  bool pointerSet_ = false;
  bool buttonOff_ = false;
};

}  // namespace

RunResult RunOperation(const RunSpec& spec, const QStringList& entries, RunView& view, const DocumentStep& step) {
  Run run(spec, view);
  // Nothing may escape into the Qt event handler that called us.
  try {
    return run.Execute(entries, step);
  } catch (...) {
    try {
      run.Restore();
    } catch (...) {
    }
  }
  RunResult failed;
  failed.ran = true;
  return failed;
}

}  // namespace automation
