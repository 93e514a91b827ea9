// Merging: n generated documents merged into one .docx through the run's own
// code path (RunUnite with a headless view), against the engine floor (one
// office: open, Save, Close of the same files) in the same run. Both include
// the office's start-up. Target: the merge takes at most 1.0 times the floor.
//
//   bench_merge [documents] [rounds]     (default 200 documents, 2 rounds)
#include "automation/environment.h"
#include "bench/common/bench_common.h"
#include "operations/output/unite_run.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int n = argc > 1 ? std::max(2, std::atoi(argv[1])) : 200;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 2;

  QTemporaryDir work(QDir::tempPath() + QStringLiteral("/bench-merge-XXXXXX"));
  bench::InstallOffice(work.filePath(QStringLiteral("Pelmaron.log")));
  const QStringList files = bench::GenerateDocuments(work.filePath(QStringLiteral("src")), n);
  const QString target = work.filePath(QStringLiteral("merged.docx"));

  double ours = 1e300, floor = 1e300;
  int messages = 0;
  for (int r = 0; r < rounds; ++r) {
    auto runOurs = [&] {
      QFile::remove(target);
      output::UniteOptions options;
      options.target = target;
      options.pageBreak = true;
      bench::BenchView view;
      const bench::Times t =
          bench::TimeRun([&](automation::RunView& v) { output::RunUnite(options, files, v); }, &view);
      messages = int(view.messages.size());
      ours = std::min(ours, t.totalMs);
    };
    auto runFloor = [&] {
      floor = std::min(floor, bench::TimeFloor(files, automation::Env().WatchdogSeconds).totalMs);
      bench::RestoreDocuments(files);
    };
    // Alternated so that neither always runs on a warm disk cache.
    if (r % 2 == 0) {
      runOurs();
      runFloor();
    } else {
      runFloor();
      runOurs();
    }
  }
  const bool written = QFile::exists(target);
  std::printf("%d documents, %d rounds; best of the rounds, office start-up included\n", n, rounds);
  std::printf("merge %.0f ms (%.1f ms a source), floor %.0f ms (%.1f ms a document), ratio %.2f (target <= 1.0)%s\n",
              ours, ours / n, floor, floor / n, ours / floor, messages > 1 ? "  [failures logged]" : "");
  return written ? 0 : 1;
}
