// Skeleton overhead against the engine floor: the same open + Save + Close
// over the same files, once through RunOperation (as a page's button runs
// it) and once as a bare loop in one office.
//
//   bench_skeleton [documents=200] [rounds=2] [--per-doc]
#include "bench/common/bench_common.h"

#include "automation/environment.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

using namespace automation;

// An instance that does nothing, to see the skeleton's own cost per entry.
class NullOptions : public WordOptions {
 public:
  void Set(WordOption, bool) override {}
  bool Get(WordOption) override { return false; }
};
class NullDocuments : public WordDocuments {
 public:
  std::shared_ptr<WordDocument> Open(const OpenArgs&) override { return nullptr; }
  std::shared_ptr<WordDocument> Add() override { return nullptr; }
};
class NullWord : public WordApplication {
 public:
  QString Version() override { return {}; }
  QString Path() override { return {}; }
  QString StartupPath() override { return {}; }
  WordOptions& Options() override { return options_; }
  void SetDisplayAlerts(int) override {}
  void SetScreenUpdating(bool) override {}
  void SetAutomationSecurity(int) override {}
  void SetVisible(bool) override {}
  WordDocuments& Documents() override { return documents_; }
  void Quit() override {}
  bool IsAlive() override { return true; }
  void SetWatchdogSeconds(int) override {}

 private:
  NullOptions options_;
  NullDocuments documents_;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  int n = 200;
  int rounds = 2;
  bool perDoc = false;
  int positional = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--per-doc") == 0)
      perDoc = true;
    else if (positional++ == 0)
      n = std::max(1, std::atoi(argv[i]));
    else
      rounds = std::max(1, std::atoi(argv[i]));
  }

  QTemporaryDir tmp;
  const QString log = tmp.filePath(QStringLiteral("bench.log"));

  // The skeleton alone: no office, a step that does nothing.
  {
    Env().CreateWord = [] { return std::make_unique<NullWord>(); };
    QStringList entries;
    for (int i = 0; i < 10000; ++i) entries << QStringLiteral("/nowhere/文档_%1.docx").arg(i);
    const bench::Times t =
        bench::TimeRun([&](RunView& v) { RunOperation(bench::OpenSaveSpec(), entries, v, [](RunContext&) {}); });
    std::printf("skeleton alone: %zu entries, %.2f us per entry\n", t.perDocMs.size(),
                t.LoopMs() * 1000.0 / double(t.perDocMs.size()));
  }

  bench::InstallOffice(log);

  // One office, as the floor it is measured against; bench_pool measures the pool.

  automation::Env().Offices = 1;
  QStringList files;
  try {
    files = bench::GenerateDocuments(tmp.filePath(QStringLiteral("docs")), n);
  } catch (const WordError& e) {
    std::fprintf(stderr, "cannot generate documents: %s\n", e.what());
    return 1;
  }
  std::printf("generated %lld documents (.docx .doc .rtf .txt .html)\n", static_cast<long long>(files.size()));

  // Warm the file cache and the office's own libraries once.
  bench::TimeFloor(files.mid(0, 10), Env().WatchdogSeconds);

  // Pairs in alternating order, every run on freshly restored files.
  double floorTotal = 0, floorLoop = 0, skelTotal = 0, skelLoop = 0;
  std::vector<double> pairRatios;
  for (int r = 0; r < rounds; ++r) {
    double f = 0, s = 0;
    auto floor = [&] {
      bench::RestoreDocuments(files);
      const bench::Times t = bench::TimeFloor(files, Env().WatchdogSeconds);
      bench::PrintTimes("floor", t, perDoc);
      floorTotal += t.totalMs;
      floorLoop += t.LoopMs();
      f = t.totalMs;
    };
    auto skeleton = [&] {
      bench::RestoreDocuments(files);
      const bench::Times t = bench::TimeRun(
          [&](RunView& v) { RunOperation(bench::OpenSaveSpec(), files, v, bench::OpenSaveCloseStep()); });
      bench::PrintTimes("skeleton", t, perDoc);
      skelTotal += t.totalMs;
      skelLoop += t.LoopMs();
      s = t.totalMs;
    };
    if (r % 2 == 0) {
      floor();
      skeleton();
    } else {
      skeleton();
      floor();
    }
    pairRatios.push_back(100.0 * (s - f) / f);
  }
  std::sort(pairRatios.begin(), pairRatios.end());
  const bool failures = QFile::exists(log) && QFile(log).size() > 0;
  std::printf("failures logged: %s\n", failures ? "yes (see the log)" : "none");
  std::printf(
      "overhead over %d rounds of %d documents: total %+.2f%%, per-document loop %+.2f%%, median pair %+.2f%%\n",
      rounds, n, 100.0 * (skelTotal - floorTotal) / floorTotal, 100.0 * (skelLoop - floorLoop) / floorLoop,
      pairRatios[pairRatios.size() / 2]);
  return 0;
}
