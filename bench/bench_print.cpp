// Printing: generated documents sent to a private print server (its own
// cupsd on a socket in a temp folder, a raw queue writing files), through
// the run's own code path (RunPrint with a headless view and no closing
// pause), against a floor measured in the same run: one office, then
// open read-only, PrintOut and Close per file.
//
//   bench_print [documents] [rounds]     (default 200 documents, 3 rounds)
#include "automation/environment.h"
#include "automation/error_trap.h"
#include "bench/common/bench_common.h"
#include "operations/output/print_run.h"
#include "tests/support/cups_fixture.h"

#include <QApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using namespace automation;

// One office; open read-only, print, close per file; quit.
bench::Times PrintFloor(const QStringList& files) {
  bench::Times t;
  QElapsedTimer clock;
  clock.start();
  ErrorTrap trap;
  std::unique_ptr<WordApplication> office = StartWordApplication({}, trap);
  if (!office) throw WordError(trap.Number(), trap.Description());
  office->SetWatchdogSeconds(Env().WatchdogSeconds);
  t.startMs = clock.nsecsElapsed() / 1e6;
  for (const QString& file : files) {
    const qint64 begin = clock.nsecsElapsed();
    OpenArgs args;
    args.fileName = file;
    args.readOnly = true;
    auto doc = office->Documents().Open(args);
    doc->PrintOut(PrintOutArgs{});
    doc->Close(false);
    t.perDocMs.push_back((clock.nsecsElapsed() - begin) / 1e6);
  }
  office->Quit();
  t.totalMs = clock.nsecsElapsed() / 1e6;
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  testsupport::PrivateCups cups;  // before the first printer lookup
  if (!cups.Ok()) {
    std::fprintf(stderr, "no private print server: %s\n", qPrintable(cups.Error()));
    return 2;
  }
  const int n = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;

  QTemporaryDir dir;
  bench::InstallOffice(dir.filePath(QStringLiteral("bench.log")));
  const QStringList files = bench::GenerateDocuments(dir.filePath(QStringLiteral("docs")), n);
  output::SetPrintPauseHook([](int) {});

  std::vector<double> ours, floor;
  int failures = 0;
  for (int r = 0; r < rounds; ++r) {
    cups.ClearJobs();
    const bench::Times f = PrintFloor(files);
    cups.ClearJobs();
    bench::BenchView view;
    const bench::Times t =
        bench::TimeRun([&](automation::RunView& v) { output::RunPrint(output::PrintOptions{}, files, v); }, &view);
    failures = std::max(failures, int(view.messages.size()) - 1);  // beyond the completion message
    bench::PrintTimes("floor", f, false);
    bench::PrintTimes("print", t, false);
    floor.push_back(f.totalMs / files.size());
    ours.push_back(t.totalMs / files.size());
  }
  std::sort(ours.begin(), ours.end());
  std::sort(floor.begin(), floor.end());
  const double o = ours[ours.size() / 2], fl = floor[floor.size() / 2];
  std::printf("documents %lld, rounds %d (median round shown, office start-up included)\n",
              static_cast<long long>(files.size()), rounds);
  std::printf("floor (open+PrintOut+Close): %.1f ms/doc\n", fl);
  std::printf("print:                       %.1f ms/doc\n", o);
  std::printf("ratio to the floor:          %.2fx (target at most 1.20x)%s\n", o / fl,
              failures > 0 ? "  [the run logged failures]" : "");
  return failures > 0 ? 1 : 0;
}
