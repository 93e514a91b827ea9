#pragma once
// Benchmark harness: small real documents, a headless run through the same
// skeleton a page's button uses, and the engine floor to compare it with.

#include "automation/run.h"
#include "automation/view.h"
#include "automation/word.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace bench {

// Installs the LibreOffice factory as Env().CreateWord, logging on into
// logFile (so failures show), ordinary mode.
void InstallOffice(const QString& logFile);

// Writes n small documents into folder, cycling .docx, .doc, .rtf, .txt and
// .html, with Chinese and English text: one of each is made through the
// office from a handwritten RTF, the rest are copies. Returns their paths.
QStringList GenerateDocuments(const QString& folder, int n);
// Puts every generated document back as it was generated (runs save them).
void RestoreDocuments(const QStringList& files);

// A view that never blocks: it timestamps every progress text and answers
// every box with its default (the log offer with Cancel).
class BenchView : public automation::RunView {
 public:
  BenchView();
  void SetProgress(const QString& text) override;
  void SetBusy(bool) override {}
  void SetButtonEnabled(bool) override {}
  automation::MsgResult Message(const QString& text, automation::MsgIcon icon, automation::MsgButtons buttons,
                                automation::MsgResult defaultButton) override;
  void OpenInTextEditor(const QString&) override {}

  struct Stamp {
    qint64 ns;
    QString text;
  };
  std::vector<Stamp> progress;
  QStringList messages;
  qint64 Now() const { return clock_.nsecsElapsed(); }

 private:
  QElapsedTimer clock_;
};

struct Times {
  double totalMs = 0;            // the whole run, office start and quit included
  double startMs = 0;            // before the first document
  std::vector<double> perDocMs;  // one per document
  double LoopMs() const;         // sum of perDocMs
  double MedianMs() const;
  double PercentileMs(double p) const;
};

// Drives an operation's run headless: run receives the view and calls the
// operation's own entry point (RunOperation or the page's Run... function).
// Per-document times come from the progress texts.
Times TimeRun(const std::function<void(automation::RunView&)>& run, BenchView* keep = nullptr);

// The skeleton with a bare open, Save, Close step.
automation::RunSpec OpenSaveSpec();
automation::DocumentStep OpenSaveCloseStep();

// The engine floor: one office started through Env().CreateWord with the
// same watchdog a run sets, then open + Save + Close per file with nothing
// else, then Quit.
Times TimeFloor(const QStringList& files, int watchdogSeconds);

void PrintTimes(const char* name, const Times& t, bool perDocument);

}  // namespace bench
