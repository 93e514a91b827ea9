// Page setup: 2 cm margins on all sides and landscape over generated
// documents (.docx, .doc, .rtf, .html; plain text cannot keep a page setup),
// through the run's own code path (RunPageSetup with a headless view),
// against the engine floor (one office: open, Save, Close per file), both
// measured in this run over the same files, restored between rounds.
//
//   bench_pagesetup [documents] [rounds]     (default 200 documents, 3 rounds)
#include "automation/environment.h"
#include "bench/common/bench_common.h"
#include "operations/output/page_setup_run.h"

#include <QApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int n = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;

  QTemporaryDir dir;
  bench::InstallOffice(dir.filePath(QStringLiteral("bench.log")));
  QStringList files;
  // Generated in a cycle of five types; plain text is left out.
  for (const QString& f : bench::GenerateDocuments(dir.filePath(QStringLiteral("docs")), n * 5 / 4 + 5))
    if (!f.endsWith(QLatin1String(".txt")) && files.size() < n) files << f;

  std::vector<double> ours, floor;
  int failures = 0;
  for (int r = 0; r < rounds; ++r) {
    bench::RestoreDocuments(files);
    const bench::Times f = bench::TimeFloor(files, automation::Env().WatchdogSeconds);
    bench::RestoreDocuments(files);
    output::PageSetupOptions options;
    options.margins = true;
    options.marginTexts = {QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("2")};
    options.orientation = true;
    options.landscape = true;
    bench::BenchView view;
    const bench::Times t =
        bench::TimeRun([&](automation::RunView& v) { output::RunPageSetup(options, files, v); }, &view);
    failures = std::max(failures, int(view.messages.size()) - 1);  // beyond the completion message
    bench::PrintTimes("floor", f, false);
    bench::PrintTimes("page setup", t, false);
    floor.push_back(f.totalMs / files.size());
    ours.push_back(t.totalMs / files.size());
  }
  std::sort(ours.begin(), ours.end());
  std::sort(floor.begin(), floor.end());
  const double o = ours[ours.size() / 2], fl = floor[floor.size() / 2];
  std::printf("documents %lld, rounds %d (median round shown, office start-up included)\n",
              static_cast<long long>(files.size()), rounds);
  std::printf("floor (open+Save+Close): %.1f ms/doc\n", fl);
  std::printf("page setup:              %.1f ms/doc\n", o);
  std::printf("ratio to the floor:      %.2fx (target at most 1.30x)%s\n", o / fl,
              failures > 0 ? "  [the run logged failures]" : "");
  return failures > 0 ? 1 : 0;
}
