// Simplified/traditional Chinese conversion: 200 generated documents
// (.docx, .doc, .rtf, .txt, .html) through the run's own code path
// (RunChinese with a headless view), both directions with terms, against the
// engine floor (one office: open, Save, Close per file), both measured in
// this run over the same files, restored between rounds.
//
//   bench_chinese [documents] [rounds]     (default 200 documents, 3 rounds)
#include "automation/environment.h"
#include "bench/common/bench_common.h"
#include "operations/content/chinese_run.h"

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
  const QStringList files = bench::GenerateDocuments(dir.filePath(QStringLiteral("docs")), n);

  int failures = 0;
  for (bool toTraditional : {true, false}) {
    content::ChineseOptions options;
    options.toTraditional = toTraditional;
    options.commonTerms = true;
    std::vector<double> ours, floor;
    for (int r = 0; r < rounds; ++r) {
      bench::RestoreDocuments(files);
      if (!toTraditional) {  // traditional documents to convert back
        bench::BenchView prepare;
        content::ChineseOptions forward = options;
        forward.toTraditional = true;
        content::RunChinese(forward, files, prepare);
      }
      const bench::Times f = bench::TimeFloor(files, automation::Env().WatchdogSeconds);
      bench::BenchView view;
      const bench::Times t =
          bench::TimeRun([&](automation::RunView& v) { content::RunChinese(options, files, v); }, &view);
      failures = std::max(failures, int(view.messages.size()) - 1);  // beyond the completion message
      bench::PrintTimes("floor", f, false);
      bench::PrintTimes(toTraditional ? "simplified to traditional" : "traditional to simplified", t, false);
      floor.push_back(f.totalMs / files.size());
      ours.push_back(t.totalMs / files.size());
    }
    std::sort(ours.begin(), ours.end());
    std::sort(floor.begin(), floor.end());
    const double o = ours[ours.size() / 2], fl = floor[floor.size() / 2];
    std::printf("%s, documents %lld, rounds %d (median round shown, office start-up included)\n",
                toTraditional ? "simplified to traditional" : "traditional to simplified",
                static_cast<long long>(files.size()), rounds);
    std::printf("floor (open+Save+Close): %.1f ms/doc\n", fl);
    std::printf("conversion:              %.1f ms/doc\n", o);
    std::printf("ratio to the floor:      %.2fx (target at most 1.30x)%s\n", o / fl,
                failures > 0 ? "  [the run logged failures]" : "");
  }
  return failures > 0 ? 1 : 0;
}
