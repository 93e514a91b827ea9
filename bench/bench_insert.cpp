// Inserting: a small .docx inserted after 2 lines into each of n generated
// documents through the run's own code path (RunInsert with a headless
// view), against the engine floor (one office: open, Save, Close of the same
// files) in the same run. Both include the office's start-up. Target: at
// most 2.0 times the floor, as each insertion reads the file once more.
//
//   bench_insert [documents] [rounds]     (default 200 documents, 2 rounds)
#include "automation/environment.h"
#include "bench/common/bench_common.h"
#include "operations/output/insert_run.h"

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
  const int n = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 2;

  QTemporaryDir work(QDir::tempPath() + QStringLiteral("/bench-insert-XXXXXX"));
  bench::InstallOffice(work.filePath(QStringLiteral("Pelmaron.log")));
  const QStringList files = bench::GenerateDocuments(work.filePath(QStringLiteral("src")), n);
  // The small document to insert: the generator's .docx, kept apart.
  QString insertion;
  for (const QString& f : bench::GenerateDocuments(work.filePath(QStringLiteral("ins")), 1))
    if (f.endsWith(QLatin1String(".docx"))) insertion = f;
  if (insertion.isEmpty()) {
    std::fprintf(stderr, "the generator wrote no .docx\n");
    return 1;
  }

  double ours = 1e300, floor = 1e300;
  int messages = 0;
  for (int r = 0; r < rounds; ++r) {
    auto runOurs = [&] {
      output::InsertOptions options;
      options.insertDoc = insertion;
      options.at = output::InsertAt::AfterLines;
      options.afterCount = QStringLiteral("2");
      bench::BenchView view;
      const bench::Times t =
          bench::TimeRun([&](automation::RunView& v) { output::RunInsert(options, files, v); }, &view);
      messages = int(view.messages.size());
      ours = std::min(ours, t.totalMs);
      bench::RestoreDocuments(files);
    };
    auto runFloor = [&] {
      floor = std::min(floor, bench::TimeFloor(files, automation::Env().WatchdogSeconds).totalMs);
      bench::RestoreDocuments(files);
    };
    if (r % 2 == 0) {
      runOurs();
      runFloor();
    } else {
      runFloor();
      runOurs();
    }
  }
  std::printf("%d documents, %d rounds; best of the rounds, office start-up included\n", n, rounds);
  std::printf("insert %.0f ms (%.1f ms a document), floor %.0f ms (%.1f ms a document), ratio %.2f (target <= 2.0)%s\n",
              ours, ours / n, floor, floor / n, ours / floor, messages > 1 ? "  [failures logged]" : "");
  return 0;
}
