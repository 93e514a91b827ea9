// Document.PrintOut over XPrintable. The office prints to the CUPS default
// destination, as Word prints to its active printer. print() returns
// normally even when the queue refuses the job, so the outcome is taken
// from the job events: only JOB_SPOOLED counts as printed.
#include "automation/lo/lo_document.h"
#include "automation/word_print.h"

#include <com/sun/star/view/PrintJobEvent.hpp>
#include <com/sun/star/view/PrintableState.hpp>
#include <com/sun/star/view/XPrintJobBroadcaster.hpp>
#include <com/sun/star/view/XPrintJobListener.hpp>
#include <com/sun/star/view/XPrintable.hpp>
#include <cppuhelper/implbase1.hxx>
#include <rtl/ref.hxx>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <vector>

namespace automation::lo {

namespace {

using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;
using css::view::PrintableState;
using css::view::PrintableState_JOB_ABORTED;
using css::view::PrintableState_JOB_FAILED;
using css::view::PrintableState_JOB_SPOOLED;
using css::view::PrintableState_JOB_SPOOLING_FAILED;

// How long a job may take to reach the spooler after print() returned.
constexpr auto kSpoolWait = std::chrono::seconds(60);

// Carries the job outcome from the office's callbacks to the thread blocked in Wait. Callbacks can
// arrive on another thread, so the members are read and written under m_. The object is reference
// counted and must live on the heap.
class JobListener : public ::cppu::WeakImplHelper1<css::view::XPrintJobListener> {
 public:
  void SAL_CALL printJobEvent(const css::view::PrintJobEvent& event) override {
    std::lock_guard<std::mutex> lock(m_);
    switch (event.State) {
      case PrintableState_JOB_SPOOLED:
      case PrintableState_JOB_ABORTED:
      case PrintableState_JOB_FAILED:
      case PrintableState_JOB_SPOOLING_FAILED:
        final_ = event.State;
        cv_.notify_all();
        break;
      // Other states, such as JOB_STARTED and JOB_COMPLETED, do not tell whether the spooler took
      // the job, so Wait sleeps on.
      default:
        started_ = true;
        break;
    }
  }
  void SAL_CALL disposing(const css::lang::EventObject&) override {
    std::lock_guard<std::mutex> lock(m_);
    // No further events will come, so Wait is released early instead of running out its timeout. A
    // final state that came first is kept.
    disposed_ = true;
    cv_.notify_all();
  }

  // The final state, or nothing when none came in time.
  std::optional<PrintableState> Wait(std::chrono::steady_clock::duration timeout) {
    std::unique_lock<std::mutex> lock(m_);
    // The condition is tested before sleeping, so an event delivered while print() was still
    // running is not missed, and a spurious wakeup does not end the wait.
    cv_.wait_for(lock, timeout, [&] { return final_.has_value() || disposed_; });
    return final_;
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  std::optional<PrintableState> final_;
  bool started_ = false;
  bool disposed_ = false;
};

}  // namespace

void LoDocument::PrintOut(const PrintOutArgs& args) {
  if (args.copies < 1)
    throw WordError(kErrBadArgument, QStringLiteral("The number of copies %1 is not valid.").arg(args.copies));
  const auto component = Component();
  rtl::Reference<JobListener> job(new JobListener);
  const Reference<css::view::XPrintJobListener> listener(job.get());
  Reference<css::view::XPrintJobBroadcaster> broadcaster;
  // Registered before print(), because the job can reach the spooler before that call returns.
  Uno([&] {
    broadcaster.set(component, UNO_QUERY_THROW);
    broadcaster->addPrintJobListener(listener);
  });
  std::optional<PrintableState> state;
  try {
    Uno([&] {
      std::vector<css::beans::PropertyValue> props = {Prop("CopyCount", css::uno::Any(sal_Int16(args.copies))),
                                                      Prop("Collate", Bool(args.collate)), Prop("Wait", Bool(true))};
      // Without Pages the whole document is printed, so an empty range is left out rather than
      // passed on.
      if (!args.pages.isEmpty()) props.push_back(Prop("Pages", css::uno::Any(ToOU(args.pages))));
      Reference<css::view::XPrintable> printable(component, UNO_QUERY_THROW);
      printable->print(css::uno::Sequence<css::beans::PropertyValue>(props.data(), sal_Int32(props.size())));
    });
    state = job->Wait(kSpoolWait);
  } catch (...) {
    // A failed removal is swallowed so that the caller gets the first error.
    try {
      Uno([&] { broadcaster->removePrintJobListener(listener); });
    } catch (...) {
    }
    throw;
  }
  // The outcome is already in state, so a failed removal must not turn a printed job into an
  // error.
  try {
    Uno([&] { broadcaster->removePrintJobListener(listener); });
  } catch (const WordError&) {
  }
  // Empty when 60 seconds passed without a final state, or when the broadcaster was disposed
  // first.
  if (!state) throw WordError(kErrGeneric, QStringLiteral("No print job was sent: the printer did not answer."));
  if (*state != PrintableState_JOB_SPOOLED)
    throw WordError(kErrGeneric, QStringLiteral("The print job could not be sent to the printer."));
}

}  // namespace automation::lo
