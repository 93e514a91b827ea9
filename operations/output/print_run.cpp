/*
 * Describes a batch print job and hands it to automation::RunOperation. RunPrint fills a RunSpec
 * with the texts, the checks, the closing pause and the end steps, and adds a step that opens,
 * prints and closes one document. The check reads the copy count and leaves it in a shared integer
 * for the step, so it has to run before the first document. Two process-wide hooks can stand in
 * for the printer lookup and the pause.
 */
#include "operations/output/print_run.h"

#include "operations/output/number_text.h"

#include <QPrinterInfo>
#include <QThread>

#include <cfenv>
#include <cmath>
#include <limits>
#include <memory>

namespace output {

using automation::MsgButtons;
using automation::MsgIcon;
using automation::MsgResult;

namespace {

// A function-local static is built on first use, so a hook can be set at any time. An empty
// function means the real lookup is used.
std::function<QStringList()>& PrinterHook() {
  static std::function<QStringList()> hook;
  return hook;
}
std::function<void(int)>& PauseHook() {
  static std::function<void(int)> hook;
  return hook;
}

constexpr int kPauseMs = 8000;

// Steps by two: Pages(1, 5) gives "1,3,5". When from is past last the text is empty, which
// RunPrint's print helper uses for a whole document, so RunPrint asks for even pages only from two
// pages up.
QString Pages(int from, int last) {
  QStringList pages;
  for (int p = from; p <= last; p += 2) pages << QString::number(p);
  return pages.join(QLatin1Char(','));
}

}  // namespace

std::optional<int> ReadCopyCount(const QString& text) {
  const std::optional<double> number = ReadDecimal(text.trimmed());
  if (!number) return std::nullopt;
  const double value = *number;
  // nearbyint follows the thread's current rounding mode, so that mode is set for the one call and
  // then put back. "2.5" becomes 2 and "3.5" becomes 4.
  const int saved = std::fegetround();
  std::fesetround(FE_TONEAREST);  // halves to even, as CInt rounds
  const double rounded = std::nearbyint(value);
  std::fesetround(saved);
  // Tested after rounding and while still a double, so the cast below cannot overflow: 32767.4
  // passes as 32767, 32767.5 rounds to 32768 and is refused.
  if (rounded < std::numeric_limits<short>::min() || rounded > std::numeric_limits<short>::max()) return std::nullopt;
  return int(rounded);
}

QString OddPages(int pageCount) { return Pages(1, pageCount); }
QString EvenPages(int pageCount) { return Pages(2, pageCount); }

QStringList SystemPrinterNames() {
  if (PrinterHook()) return PrinterHook()();
  return QPrinterInfo::availablePrinterNames();
}
// Passing an empty function brings the system lookup back.
void SetPrinterNamesHook(std::function<QStringList()> hook) { PrinterHook() = std::move(hook); }
void SetPrintPauseHook(std::function<void(int)> hook) { PauseHook() = std::move(hook); }

QString PrintActionName() { return QStringLiteral("批量打印"); }

automation::OptionSet PrintOptionSet() {
  return {automation::WordOption::CheckGrammarAsYouType, automation::WordOption::SuggestSpellingCorrections,
          automation::WordOption::CheckGrammarWithSpelling};
}

QString DuplexPromptText() {
  return QStringLiteral("奇数页已发送到打印机。请将打印好的纸张翻面放回纸盒，然后单击“确定”打印偶数页。");
}

automation::RunResult RunPrint(const PrintOptions& options, const QStringList& entries, automation::RunView& view) {
  // The check and the step are separate lambdas that get copied; the shared pointer makes both see
  // the same count.
  auto copies = std::make_shared<int>(0);

  automation::RunSpec spec;
  spec.actionName = PrintActionName();
  spec.options = PrintOptionSet();
  spec.setVisibleFalseFirst = true;
  spec.emptyListText = QStringLiteral("没有需要打印的文档！");
  spec.completionText = QStringLiteral("打印作业发送完毕！");
  spec.progressText = [](int n, const QString& entry) {
    return QStringLiteral("发送第") + QString::number(n) + QStringLiteral("个打印作业：") + entry;
  };
  spec.blankEntrySkipsStep = true;
  spec.busyOrder = automation::RunSpec::BusyOrder::PointerButtonWord;
  spec.endSteps = {automation::EndStep::Quit,           automation::EndStep::ClearProgress,
                   automation::EndStep::RestorePointer, automation::EndStep::EnableButton,
                   automation::EndStep::Completion,     automation::EndStep::LogOffer};

  // Returning false ends the run before any document is opened. The printer is tested first, so a
  // bad count is reported only when there is something to print on.
  spec.checks = [options, copies](automation::RunView& v) {
    if (SystemPrinterNames().isEmpty()) {
      v.Message(QStringLiteral("没有检测到系统打印机！"), MsgIcon::Information);
      return false;
    }
    const std::optional<int> count = ReadCopyCount(options.copies);
    if (!count) {
      v.Message(QStringLiteral("请输入正确的打印份数！"), MsgIcon::Information);
      v.Focus(QStringLiteral("TxtCopy"));
      return false;
    }
    *copies = *count;
    return *count >= 1;  // below one copy the run ends without a word
  };

  // The jobs are with the printer now; the pause lets the office hand them
  // over before it is quit.
  spec.beforeEndSteps = [](automation::RunContext&) {
    if (PauseHook())
      PauseHook()(kPauseMs);
    else
      QThread::msleep(kPauseMs);
  };

  const bool duplex = options.manualDuplex;
  auto step = [copies, duplex](automation::RunContext& ctx) {
    automation::ErrorTrap& trap = ctx.Trap();
    ctx.StartWordForEntry();
    std::shared_ptr<automation::WordDocument> doc;
    trap.Try([&] {
      automation::OpenArgs args;
      args.fileName = ctx.Entry();
      args.passwordDocument = QString();
      args.readOnly = true;
      doc = ctx.Word()->Documents().Open(args);
    });
    // The open failed and the trap has the error; there is nothing to print or close.
    if (!doc) return;

    // Tells whether the job went out, so the duplex loop can stop at the first failure. The cast
    // to short fits because ReadCopyCount limits the range.
    auto print = [&](int n, const QString& pages) {
      automation::PrintOutArgs args;
      args.copies = short(n);
      args.collate = true;
      args.pages = pages;
      return trap.Try([&] { doc->PrintOut(args); });
    };
    int pageCount = 1;
    if (duplex) {
      trap.Try([&] {
        // Paginates afresh first, so that the page count read next is up to date.
        doc->Repaginate();
        pageCount = doc->BuiltInDocumentProperty(automation::wdPropertyPages).toInt();
      });
    }
    if (trap.HasError()) {
      // Without the page count there is no telling odd from even pages.
    } else if (!duplex || pageCount <= 1) {
      // A single page has no back to print, so even a duplex job goes out at once and without a
      // prompt.
      print(*copies, QString());
    } else {
      // An odd page count with several copies: collated copies would put
      // one copy's page on the back of another's last sheet, so each copy
      // gets its own passes.
      const bool perCopy = pageCount % 2 == 1 && *copies > 1;
      // Three pages in two copies take two passes, each printing 1,3, then the prompt, then 2.
      // Four pages in two copies take one pass: both copies of 1,3, the prompt, then both copies
      // of 2,4.
      const int passes = perCopy ? *copies : 1;
      const int perPass = perCopy ? 1 : *copies;
      for (int pass = 0; pass < passes; ++pass) {
        if (!print(perPass, OddPages(pageCount))) break;
        const MsgResult answer = ctx.View().Message(ctx.Entry() + QStringLiteral("\r\n") + DuplexPromptText(),
                                                    MsgIcon::Information, MsgButtons::OKCancel, MsgResult::OK);
        if (answer != MsgResult::OK) break;  // the rest of this document stays unprinted
        if (!print(perPass, EvenPages(pageCount))) break;
      }
    }
    // Reached after a failed print or a cancelled prompt as well, so an opened document does not
    // stay open.
    trap.Try([&] { doc->Close(false); });
  };

  return automation::RunOperation(spec, entries, view, step);
}

}  // namespace output
