#pragma once
// Batch printing: every listed document opened read-only, printed to the
// default printer and closed unsaved, the same number of copies of each,
// optionally as a manual duplex job.

#include "automation/run.h"
#include "automation/view.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace output {

// What the print row holds when its button is pressed.
struct PrintOptions {
  QString copies = QStringLiteral("1");  // TxtCopy as typed
  bool manualDuplex = false;             // ChkManualDuplexPrint
};

// The copy count read like CInt: blanks around it allowed, a half rounds to
// even. Nothing when the text is not a number or does not fit 16 bits.
std::optional<int> ReadCopyCount(const QString& text);

// "1,3,5,..." and "2,4,..." up to pageCount.
QString OddPages(int pageCount);
QString EvenPages(int pageCount);

// The system's printers (QPrinterInfo); a test hook replaces the lookup.
QStringList SystemPrinterNames();
void SetPrinterNamesHook(std::function<QStringList()> hook);
// The pause after the last job (milliseconds); a test hook replaces the sleep.
void SetPrintPauseHook(std::function<void(int ms)> hook);

QString PrintActionName();
automation::OptionSet PrintOptionSet();
QString DuplexPromptText();

automation::RunResult RunPrint(const PrintOptions& options, const QStringList& entries, automation::RunView& view);

}  // namespace output
