// Statistics with all six counts and totals against the engine floor (open
// read-only + close in one office over the same files), and one long
// document.
//
//   bench_stats [documents=200] [pages=100]
#include "bench/common/bench_common.h"

#include "automation/environment.h"
#include "automation/error_trap.h"
#include "stats/stat_run.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace automation;

// Times each report line, from the appending of its path to its repaint.
class TimedView : public stats::StatView {
 public:
  void Append(const QString& piece) override {
    if (lineStart) {
      last = clock.nsecsElapsed();  // after the office start for the first line
      lineStart = false;
    }
    report += piece;
  }
  void Repaint() override {
    const qint64 now = clock.nsecsElapsed();
    perDocMs.push_back((now - last) / 1e6);
    lineStart = true;
  }
  void SetBusy(bool busy) override {
    if (busy) clock.start();
  }
  void SetButtonEnabled(bool) override {}
  void SetSaveEnabled(bool) override {}
  void SetExitEnabled(bool) override {}
  MsgResult Message(const QString& text, MsgIcon, MsgButtons, MsgResult answer) override {
    std::fprintf(stderr, "message: %s\n", qPrintable(text));
    return answer;
  }
  QElapsedTimer clock;
  qint64 last = 0;
  bool lineStart = true;
  std::vector<double> perDocMs;
  QString report;
};

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}
double Sum(const std::vector<double>& v) {
  double s = 0;
  for (double x : v) s += x;
  return s;
}

// One office; open read-only + close per file, nothing else.
std::vector<double> Floor(const QStringList& files) {
  ErrorTrap trap;
  auto word = StartWordApplication({}, trap);
  if (!word) {
    std::fprintf(stderr, "no office: %s\n", qPrintable(trap.Description()));
    std::exit(1);
  }
  std::vector<double> ms;
  QElapsedTimer t;
  for (const QString& f : files) {
    t.start();
    trap.Try([&] {
      OpenArgs args;
      args.fileName = f;
      args.readOnly = true;
      auto doc = word->Documents().Open(args);
      if (doc) doc->Close(false);
    });
    ms.push_back(t.nsecsElapsed() / 1e6);
  }
  trap.Try([&] { word->Quit(); });
  return ms;
}

TimedView Stats(const QStringList& files) {
  stats::StatOptions options;
  options.data.fill(true);
  options.sum = true;
  TimedView view;
  stats::RunStatistics(options, files, view);
  return view;
}

// RTF text: non-ASCII as signed 16-bit \\u escapes.
QString Rtf(const QString& text) {
  QString out;
  for (QChar c : text) {
    if (c.unicode() < 0x80)
      out += c;
    else
      out += QStringLiteral("\\u%1?").arg(qint16(c.unicode()));
  }
  return out;
}

// A long document: an RTF of `pages` pages of mixed text with a header and a
// table, turned into .docx by the office.
QString LongDocument(const QString& folder, int pages) {
  QString rtf =
      Rtf(QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}}"
                         "{\\header\\pard Notes 页眉\\par}\n"));
  const QString para = Rtf(
      QStringLiteral("\\pard The quick brown fox jumps over the lazy dog again and again, don't e-mail A4 WORD2000. "
                     "中文测试统计\\par\n"));
  const QString pageStart = QStringLiteral("\\pard\\pagebb ");
  for (int p = 0; p < pages; ++p) {
    // Ten paragraphs and a table fill less than a page; each page after the
    // first begins with a page break before its first paragraph.
    for (int i = 0; i < 10; ++i)
      rtf += (p > 0 && i == 0) ? QString(para).replace(QStringLiteral("\\pard "), pageStart) : para;
    rtf += Rtf(QStringLiteral("\\trowd\\cellx3000\\cellx6000\\pard\\intbl abc\\cell 表格\\cell\\row\n"));
  }
  rtf += QLatin1Char('}');
  const QString source = QDir(folder).filePath(QStringLiteral("long.rtf"));
  QFile f(source);
  if (!f.open(QIODevice::WriteOnly)) std::exit(1);
  f.write(rtf.toLatin1());
  f.close();

  const QString target = QDir(folder).filePath(QStringLiteral("long.docx"));
  ErrorTrap trap;
  auto word = StartWordApplication({}, trap);
  trap.Try([&] {
    OpenArgs args;
    args.fileName = source;
    auto doc = word->Documents().Open(args);
    doc->SaveAs(target, wdFormatDocumentDefault);
    doc->Close(false);
  });
  if (word) trap.Try([&] { word->Quit(); });
  if (trap.HasError()) {
    std::fprintf(stderr, "long document: %s\n", qPrintable(trap.Description()));
    std::exit(1);
  }
  return target;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int n = argc > 1 ? std::atoi(argv[1]) : 200;
  const int pages = argc > 2 ? std::atoi(argv[2]) : 100;
  QTemporaryDir dir;
  bench::InstallOffice(dir.filePath(QStringLiteral("bench.log")));

  const QStringList files = bench::GenerateDocuments(dir.filePath(QStringLiteral("docs")), n);
  const std::vector<double> floor = Floor(files);
  const TimedView run = Stats(files);
  if (run.perDocMs.size() != size_t(files.size())) {
    std::fprintf(stderr, "the run reported %zu of %lld documents\n", run.perDocMs.size(), (long long)files.size());
    return 1;
  }
  // The first document of each pays for the office's warm-up; compare the rest.
  auto tail = [](const std::vector<double>& v) { return std::vector<double>(v.begin() + 1, v.end()); };
  const double floorMs = Sum(tail(floor)) / (floor.size() - 1);
  const double statsMs = Sum(tail(run.perDocMs)) / (run.perDocMs.size() - 1);
  std::printf("documents: %d\n", n);
  std::printf("floor (open+close):  mean %.1f ms/doc, median %.1f ms, first %.0f ms\n", floorMs, Median(floor),
              floor.front());
  std::printf("statistics, all six: mean %.1f ms/doc, median %.1f ms, first %.0f ms\n", statsMs, Median(run.perDocMs),
              run.perDocMs.front());
  std::printf("ratio to floor: %.2f (median %.2f)\n", statsMs / floorMs, Median(run.perDocMs) / Median(floor));

  const QString longDoc = LongDocument(dir.path(), pages);
  const std::vector<double> longFloor = Floor({longDoc});
  const TimedView longRun = Stats({longDoc});
  std::printf("%d-page document: statistics %.0f ms (open+close %.0f ms)\n", pages, longRun.perDocMs.front(),
              longFloor.front());
  std::printf("  %s",
              qPrintable(longRun.report.section(QStringLiteral("\r\n"), 0, 0).section(QStringLiteral("："), 1)));
  std::printf("\n");
  return 0;
}
