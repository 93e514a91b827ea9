// Type conversion: 200 generated .docx converted to .doc and to .txt through
// the run's own code path (RunConvert with a headless view), side by side
// with `soffice --headless --convert-to` on the same files (its own private
// profile) and with the engine floor (one office: open, SaveAs, Close, no
// skeleton). Every figure includes the office's start-up.
//
//   bench_convert [documents] [rounds]     (default 200 documents, 2 rounds)
#include "automation/environment.h"
#include "bench/common/bench_common.h"
#include "operations/output/convert_run.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct Target {
  const char* name;
  QString item;            // List2 item
  const char* ext;         // written extension
  int format;              // SaveAs format
  const char* peerFilter;  // --convert-to argument
};

// The engine floor: the office layer with nothing of the run around it.
double FloorMs(const QStringList& files, const QString& outDir, const Target& t) {
  QDir().mkpath(outDir);
  QElapsedTimer clock;
  clock.start();
  std::unique_ptr<automation::WordApplication> word = automation::Env().CreateWord();
  word->SetWatchdogSeconds(automation::Env().WatchdogSeconds);
  for (const QString& f : files) {
    try {
      automation::OpenArgs args;
      args.fileName = f;
      auto doc = word->Documents().Open(args);
      doc->SaveAs(outDir + QLatin1Char('/') + QFileInfo(f).completeBaseName() + QLatin1String(t.ext), t.format);
      doc->Close();
    } catch (const automation::WordError& e) {
      std::fprintf(stderr, "floor: %s: %s\n", qPrintable(f), qPrintable(e.Description()));
    }
  }
  word->Quit();
  return clock.nsecsElapsed() / 1e6;
}

double OursMs(const QStringList& files, const QString& outDir, const Target& t, int* failures, double* startMs,
              double* medianMs) {
  output::ConvertOptions options;
  options.outputFolder = outDir;
  options.typeItem = t.item;
  bench::BenchView view;
  const bench::Times times =
      bench::TimeRun([&](automation::RunView& v) { output::RunConvert(options, files, v); }, &view);
  *failures = int(view.messages.size()) - 1;  // more than the completion message: the log offer
  *startMs = times.startMs;
  *medianMs = times.MedianMs();
  return times.totalMs;
}

double PeerMs(const QStringList& files, const QString& outDir, const QString& profileUrl, const Target& t) {
  QStringList args{QStringLiteral("-env:UserInstallation=") + profileUrl,
                   QStringLiteral("--headless"),
                   QStringLiteral("--norestore"),
                   QStringLiteral("--convert-to"),
                   QLatin1String(t.peerFilter),
                   QStringLiteral("--outdir"),
                   outDir};
  args += files;
  QProcess peer;
  peer.setProgram(QStringLiteral("/usr/lib/libreoffice/program/soffice"));
  peer.setArguments(args);
  peer.setProcessChannelMode(QProcess::MergedChannels);
  QElapsedTimer clock;
  clock.start();
  peer.start();
  if (!peer.waitForFinished(-1) || peer.exitCode() != 0)
    std::fprintf(stderr, "peer exit %d: %s\n", peer.exitCode(), peer.readAll().right(400).constData());
  return clock.nsecsElapsed() / 1e6;
}

int CountFiles(const QString& dir, const char* ext) {
  return int(QDir(dir).entryList({QStringLiteral("*") + QLatin1String(ext)}, QDir::Files).size());
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int n = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 2;

  QTemporaryDir work(QDir::tempPath() + QStringLiteral("/bench-convert-XXXXXX"));
  const QString src = work.filePath(QStringLiteral("src"));
  QDir().mkpath(src);
  bench::InstallOffice(work.filePath(QStringLiteral("Pelmaron.log")));
  // One office, as the floor it is measured against; bench_pool measures the pool.
  automation::Env().Offices = 1;

  // The generator's .docx, copied to n distinct names.
  QString model;
  for (const QString& f : bench::GenerateDocuments(work.filePath(QStringLiteral("gen")), 5))
    if (f.endsWith(QLatin1String(".docx"))) model = f;
  if (model.isEmpty()) {
    std::fprintf(stderr, "the generator wrote no .docx\n");
    return 1;
  }
  QStringList files;
  for (int i = 0; i < n; ++i) {
    const QString f = src + QStringLiteral("/doc%1.docx").arg(i, 3, 10, QLatin1Char('0'));
    QFile::copy(model, f);
    files << f;
  }

  // The peer's own profile, prepared once so that it starts like a reused one.
  const QString profileUrl = QUrl::fromLocalFile(work.filePath(QStringLiteral("peer-profile"))).toString();
  PeerMs({files.first()}, work.filePath(QStringLiteral("warm")), profileUrl,
         {"warm", QString(), ".txt", 2, "txt:Text (encoded):UTF8,CRLF,,,"});

  const Target targets[] = {
      {"docx->doc", QStringLiteral("Word 2003文档(*.doc)"), ".doc", 0, "doc:MS Word 97"},
      {"docx->txt", QStringLiteral("文本文件(*.txt)"), ".txt", 2, "txt:Text (encoded):UTF8,CRLF,,,"},
  };
  std::printf("%d documents, %d rounds; best of the rounds, office start-up included\n", n, rounds);
  std::printf("%-10s %10s %10s %10s %12s %12s %8s\n", "target", "ours ms", "peer ms", "floor ms", "ours/peer",
              "ours/floor", "failed");
  bool ok = true;
  for (const Target& t : targets) {
    double ours = 1e300, peer = 1e300, floor = 1e300;
    int failures = 0;
    double start = 0, median = 0;
    for (int r = 0; r < rounds; ++r) {
      const QString tag = QStringLiteral("%1-%2").arg(QLatin1String(t.ext).mid(1)).arg(r);
      // Alternated so that no method always runs on a warm disk cache.
      const QString o = work.filePath(QStringLiteral("ours-") + tag), p = work.filePath(QStringLiteral("peer-") + tag),
                    f = work.filePath(QStringLiteral("floor-") + tag);
      if (r % 2 == 0) {
        ours = std::min(ours, OursMs(files, o, t, &failures, &start, &median));
        peer = std::min(peer, PeerMs(files, p, profileUrl, t));
        floor = std::min(floor, FloorMs(files, f, t));
      } else {
        floor = std::min(floor, FloorMs(files, f, t));
        peer = std::min(peer, PeerMs(files, p, profileUrl, t));
        ours = std::min(ours, OursMs(files, o, t, &failures, &start, &median));
      }
      if (CountFiles(o, t.ext) != n || CountFiles(p, t.ext) != n || CountFiles(f, t.ext) != n) {
        std::fprintf(stderr, "%s round %d: ours %d, peer %d, floor %d files\n", t.name, r, CountFiles(o, t.ext),
                     CountFiles(p, t.ext), CountFiles(f, t.ext));
        ok = false;
      }
    }
    std::printf("%-10s %10.0f %10.0f %10.0f %12.2f %12.2f %8d   (ours: start %.0f ms, median %.1f ms a document)\n",
                t.name, ours, peer, floor, ours / peer, ours / floor, failures, start, median);
  }
  return ok ? 0 : 1;
}
