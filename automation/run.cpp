// The run skeleton shared by every batch operation.
#include "automation/run.h"

#include "automation/environment.h"
#include "base/log/failure_log.h"

#include <QByteArray>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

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

// What a pooled step sees of the window: nothing (the step of a pooled run
// touches no window; its questions come before it, on the window's thread).
class NoView final : public RunView {
 public:
  void SetProgress(const QString&) override {}
  void SetBusy(bool) override {}
  void SetButtonEnabled(bool) override {}
  MsgResult Message(const QString&, MsgIcon, MsgButtons, MsgResult defaultButton) override { return defaultButton; }
  void OpenInTextEditor(const QString&) override {}
};

// K offices, each driven by its own thread: a worker starts its office at
// once (all start side by side), takes the next entry the window's thread
// hands it, replaces its office when it died, and quits it at the end.
class Pool {
 public:
  struct Outcome {
    long number = 0;
    QString description;
  };

  Pool(const RunSpec& spec, const QStringList& entries, const DocumentStep& step, int size)
      : spec_(spec), entries_(entries), step_(step), outcomes_(size_t(entries.size())) {
    for (int k = 0; k < size; ++k) threads_.emplace_back([this] { Work(); });
  }
  ~Pool() { Stop(false); }

  // Waits until a worker is free; false when none is left (every office
  // failed to start). Outcomes that arrive meanwhile are passed to done.
  template <class Done>
  bool WaitForWorker(Done&& done) {
    std::unique_lock<std::mutex> l(m_);
    for (;;) {
      Deliver(l, done);
      if (idle_ > int(jobs_.size())) return true;
      if (live_ == 0 && started_ == int(threads_.size())) return false;
      cv_.wait(l);
    }
  }
  void Hand(int index) {
    std::lock_guard<std::mutex> l(m_);
    jobs_.push_back(index);
    cv_.notify_all();
  }
  // An entry that never went to an office (skipped, or failed before).
  void Settle(int index, Outcome outcome) {
    std::lock_guard<std::mutex> l(m_);
    outcomes_[size_t(index)] = std::move(outcome);
    cv_.notify_all();
  }
  // Waits for every entry's outcome.
  template <class Done>
  void Finish(Done&& done) {
    std::unique_lock<std::mutex> l(m_);
    for (;;) {
      Deliver(l, done);
      if (next_ >= int(outcomes_.size())) return;
      cv_.wait(l);
    }
  }
  // Waits until every handed entry has finished.
  template <class Done>
  void WaitIdle(Done&& done) {
    std::unique_lock<std::mutex> l(m_);
    for (;;) {
      Deliver(l, done);
      if (jobs_.empty() && idle_ == live_ && started_ == int(threads_.size())) return;
      cv_.wait(l);
    }
  }
  Outcome StartFailure() {
    std::lock_guard<std::mutex> l(m_);
    return startFailure_;
  }
  // Ends the workers; with quit each quits its office first.
  void Stop(bool quit) {
    {
      std::lock_guard<std::mutex> l(m_);
      if (stopped_) return;
      stopped_ = true;
      quit_ = quit;
      cv_.notify_all();
    }
    for (std::thread& t : threads_) t.join();
  }

 private:
  class Context final : public RunContext {
   public:
    Context(ErrorTrap& trap, WordApplication* word, int index, const QString& entry)
        : trap_(trap), word_(word), index_(index), entry_(entry) {}
    ErrorTrap& Trap() override { return trap_; }
    WordApplication* Word() override { return word_; }
    void StartWordForEntry() override {}
    RunView& View() override { return view_; }
    int Index() const override { return index_; }
    const QString& Entry() const override { return entry_; }

   private:
    ErrorTrap& trap_;
    WordApplication* word_;
    int index_;
    const QString& entry_;
    NoView view_;
  };

  // Outcomes are passed on in list order only, so log lines keep it.
  template <class Done>
  void Deliver(std::unique_lock<std::mutex>& l, Done& done) {
    while (next_ < int(outcomes_.size()) && outcomes_[size_t(next_)]) {
      const int i = next_++;
      const Outcome o = *outcomes_[size_t(i)];
      l.unlock();
      done(i, o);
      l.lock();
    }
  }

  std::unique_ptr<WordApplication> Start(ErrorTrap& t) {
    return StartWordApplication(spec_.options, t, spec_.setVisibleFalseFirst);
  }

  void Work() {
    std::unique_ptr<WordApplication> word;
    bool failed = false;
    {
      ErrorTrap t;
      word = Start(t);
      std::lock_guard<std::mutex> l(m_);
      if (word) {
        ++live_;
        ++idle_;
      } else {
        failed = true;
        NoteStartFailure(t);
      }
      ++started_;
      cv_.notify_all();
    }
    while (!failed) {
      int index = -1;
      {
        std::unique_lock<std::mutex> l(m_);
        cv_.wait(l, [this] { return stopped_ || !jobs_.empty(); });
        if (jobs_.empty()) break;
        index = jobs_.front();
        jobs_.pop_front();
        --idle_;
      }
      ErrorTrap trap;
      // An office that crashed or was killed on the last entry is replaced.
      bool alive = false;
      ErrorTrap probe;
      probe.Try([&] { alive = word && word->IsAlive(); });
      if (!alive) {
        ErrorTrap t;
        t.Try([&] { word.reset(); });
        word = Start(t);
        if (!word) {
          trap.Record(t.Number(), t.Description());
          failed = true;
        }
      }
      if (word) {
        Context ctx(trap, word.get(), index, entries_.at(index));
        trap.Try([&] { step_(ctx); });
      }
      std::lock_guard<std::mutex> l(m_);
      outcomes_[size_t(index)] = Outcome{trap.Number(), trap.Description()};
      if (failed) {
        --live_;
        NoteStartFailure(trap);
      } else {
        ++idle_;
      }
      cv_.notify_all();
    }
    bool quit = false;
    {
      std::lock_guard<std::mutex> l(m_);
      quit = quit_;
    }
    ErrorTrap t;
    if (word && quit)
      t.Try([&] {
        if (word->IsAlive()) word->Quit();
      });
    t.Try([&] { word.reset(); });
  }

  void NoteStartFailure(const ErrorTrap& t) {
    if (startFailure_.number == 0)
      startFailure_ = Outcome{t.Number() ? t.Number() : long(kErrCannotCreate), t.Description()};
  }

  const RunSpec& spec_;
  const QStringList& entries_;
  const DocumentStep& step_;
  std::mutex m_;
  std::condition_variable cv_;
  std::vector<std::thread> threads_;
  std::deque<int> jobs_;
  std::vector<std::optional<Outcome>> outcomes_;
  int next_ = 0;     // the next outcome to pass on
  int idle_ = 0;     // workers waiting for an entry
  int live_ = 0;     // workers with an office
  int started_ = 0;  // workers past their first start
  bool stopped_ = false;
  bool quit_ = false;
  Outcome startFailure_;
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
  void LogFailure(const QString& path, const QString& description) override {
    if (!Env().IsRecordError) return;
    logging::WriteError(Env().LogFile, spec_.actionName, path, description);
    loggedExtra_ = true;
  }
  void EndLoop() override { endLoop_ = true; }

  void WaitForEarlierEntries() override {
    if (pool_ && deliver_) pool_->WaitIdle(deliver_);
  }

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

    entries_ = &entries;
    step_ = &step;
    if (spec_.pooled && !wpsMode_ && !spec_.trapCoversStart) {
      int documents = 0;
      for (const QString& e : entries)
        if (!(spec_.blankEntrySkipsStep && e.trimmed().isEmpty())) ++documents;
      poolSize_ = std::max(1, std::min(OfficeCount(), documents));
    }
    if (!BusyState()) {
      result.loggedFailure = loggedExtra_;
      return result;
    }
    if (spec_.beforeLoop) {
      trap_.Try([&] { spec_.beforeLoop(*this); });
      trap_.Clear();  // not the first entry's failure
    }

    if (pool_) {
      ExecutePooled(entries, result);
    } else {
      ExecuteInOrder(entries, step, result);
    }

    if (spec_.beforeEndSteps) {
      ErrorTrap t;
      t.Try([&] { spec_.beforeEndSteps(*this); });
    }
    EndSteps(result);
    result.loggedFailure = result.loggedFailure || loggedExtra_;
    return result;
  }

  // Leaves the window usable whatever went wrong.
  void Restore() {
    if (pointerSet_) view_.SetBusy(false);
    if (buttonOff_) ButtonEnabled(true);
    if (pool_) pool_->Stop(false);
    ReleaseWord();
  }

 private:
  void ExecuteInOrder(const QStringList& entries, const DocumentStep& step, RunResult& result) {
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
        } else {
          bool go = true;
          if (spec_.prepareEntry) trap_.Try([&] { go = spec_.prepareEntry(*this); });
          if (go && !trap_.HasError() && step) trap_.Try([&] { step(*this); });
        }
      }
      if (endLoop_) {
        trap_.Clear();
        break;
      }
      Capture(result);
      if (spec_.processEventsPerEntry) view_.ProcessEvents();
    }
  }

  // Entries go to the pool's offices in list order; progress, questions and
  // log lines stay in list order on this thread.
  void ExecutePooled(const QStringList& entries, RunResult& result) {
    // Capture logs under entry_; the entry being prepared keeps its own.
    auto done = [&](int i, const Pool::Outcome& o) {
      const QString current = entry_;
      ErrorTrap preparing;
      std::swap(preparing, trap_);
      entry_ = entries.at(i);
      if (o.number != 0) trap_.Record(o.number, o.description);
      Capture(result);
      entry_ = current;
      std::swap(preparing, trap_);
    };
    deliver_ = done;
    const int last = int(entries.size()) - 1;
    for (int i = 0; i <= last; ++i) {
      const QString entry = entries.at(i);
      if (spec_.blankEntrySkipsStep && entry.trimmed().isEmpty()) {
        pool_->Settle(i, {});
        continue;
      }
      const bool worker = pool_->WaitForWorker(done);
      index_ = i;
      entry_ = entry;
      if (spec_.showProgress)
        view_.SetProgress(spec_.progressText ? spec_.progressText(i + 1, entry_) : DefaultProgress(i + 1, entry_));
      ErrorTrap own;
      bool go = true;
      if (spec_.prepareEntry) {
        std::swap(own, trap_);
        trap_.Try([&] { go = spec_.prepareEntry(*this); });
        std::swap(own, trap_);
      }
      if (own.HasError() || !go) {
        pool_->Settle(i, {own.Number(), own.Description()});
      } else if (!worker) {
        pool_->Settle(i, pool_->StartFailure());
      } else {
        pool_->Hand(i);
      }
    }
    pool_->Finish(done);
  }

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

  // False when the start check ended the run.
  bool BusyState() {
    using O = RunSpec::BusyOrder;
    switch (spec_.busyOrder) {
      case O::ButtonWordPointer:
        ButtonEnabled(false);
        if (!WordStartChecked()) return false;
        Pointer(true);
        break;
      case O::ButtonPointerWord:
        ButtonEnabled(false);
        Pointer(true);
        if (!WordStartChecked()) return false;
        break;
      case O::PointerButtonWord:
        Pointer(true);
        ButtonEnabled(false);
        if (!WordStartChecked()) return false;
        break;
      case O::WordPointerButton:
        if (!WordStartChecked()) return false;
        Pointer(true);
        ButtonEnabled(false);
        break;
      case O::WordButtonPointer:
        if (!WordStartChecked()) return false;
        ButtonEnabled(false);
        Pointer(true);
        break;
    }
    return true;
  }

  bool WordStartChecked() {
    WordStart();
    if (!spec_.startCheck) return true;
    QString failure;
    ErrorTrap t;
    if (!t.Try([&] { failure = spec_.startCheck(*this); })) failure = t.Description();
    if (failure.isEmpty()) return true;
    Quit();
    Restore();
    view_.Message(failure, MsgIcon::Critical, MsgButtons::OK);
    if (!spec_.startCheckFocus.isEmpty()) view_.Focus(spec_.startCheckFocus);
    return false;
  }

  // Ordinary mode starts the one instance before the loop. A failed start
  // is not retried: every entry is then logged with its error, or, when the
  // trap covers the start, its step runs against the stand-in.
  void WordStart() {
    if (wpsMode_) return;
    if (poolSize_ > 1) {
      pool_.emplace(spec_, *entries_, *step_, poolSize_);
      return;
    }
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
    if (pool_) pool_->Stop(spec_.quitAtEnd);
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
    if (spec_.completion) {
      spec_.completion(view_);
      return;
    }
    if (!spec_.completionText.isEmpty()) view_.Message(spec_.completionText, MsgIcon::Information, MsgButtons::OK);
  }

  void EndSteps(const RunResult& result) {
    for (EndStep step : spec_.endSteps) {
      switch (step) {
        case EndStep::RestorePointer:
          Pointer(false);
          break;
        case EndStep::ClearProgress:
          if (spec_.showProgress) view_.SetProgress(QString());
          break;
        case EndStep::Completion:
          Completion();
          break;
        case EndStep::EnableButton:
          ButtonEnabled(true);
          break;
        case EndStep::Quit:
          QuitStep();
          break;
        case EndStep::LogOffer:
          if (result.loggedFailure || loggedExtra_) LogOffer();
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
  int poolSize_ = 1;
  const QStringList* entries_ = nullptr;
  const DocumentStep* step_ = nullptr;
  std::optional<Pool> pool_;
  std::function<void(int, const Pool::Outcome&)> deliver_;  // a pooled run's outcome in list order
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
  bool loggedExtra_ = false;  // LogFailure wrote a line
  bool endLoop_ = false;
};

}  // namespace

int OfficeCount() {
  int n = Env().Offices;
  if (n <= 0) {
    bool ok = false;
    n = qEnvironmentVariableIntValue("PELMARON_OFFICES", &ok);
    if (!ok || n <= 0) n = int(std::thread::hardware_concurrency());
  }
  return std::clamp(n, 1, 8);
}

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
