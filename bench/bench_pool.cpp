// Several offices at once: conversion to .doc and find and replace over n
// generated documents through the runs' own code paths, with K = 1, 2, 4
// and 8 offices, side by side with `soffice --headless --convert-to` (its
// own profile) on the same files. Every figure includes the offices'
// start-up. The pool's peak resident memory (all its office processes
// together) is sampled while it runs.
//
//   bench_pool [documents...]     (default 200 1000)
#include "automation/environment.h"
#include "bench/common/bench_common.h"
#include "operations/content/replace_run.h"
#include "operations/output/convert_run.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

// Resident kilobytes of every office process this program started.
long OfficeRssKb() {
  // Adds up VmRSS over the matching processes. Pages shared between offices count once in each
  // process, so the sum can exceed the physical memory in use.
  long total = 0;
  const QByteArray self = QByteArray::number(qint64(getpid()));
  for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    // Entries that are not process numbers, such as "self", convert to 0.
    if (pid.toLong() <= 0) continue;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    // A process may end between the listing and this open; it is then skipped. The same holds for
    // its status file below.
    if (!stat.open(QIODevice::ReadOnly)) continue;
    // "pid (name) state ppid ...": the name may hold blanks, so read after ')'.
    const QByteArray line = stat.readAll();
    // From "4242 (soffice.bin) S 4200 ..." this leaves "S 4200 ...", so fields[0] is the state and
    // fields[1] the parent. The last ')' is taken because the name itself may contain one.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    // Only direct children of this program count, which leaves out an office the user has open.
    if (fields.size() < 2 || fields[1] != self || !line.contains("(soffice.bin)")) continue;
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) continue;
    // "VmRSS:   123456 kB" loses its six-character label, is trimmed and split at blanks, and
    // gives 123456.
    for (const QByteArray& line : status.readAll().split('\n'))
      if (line.startsWith("VmRSS:")) total += line.mid(6).trimmed().split(' ').value(0).toLong();
  }
  return total;
}

// Samples OfficeRssKb every 50 ms while alive; Peak() is the highest sum.
class MemorySampler {
 public:
  MemorySampler()
      : thread_([this] {
          while (!stop_) {
            // Only this thread writes peak_, so a separate load and store is enough; the atomic is
            // for the reader in PeakMb.
            peak_ = std::max(peak_.load(), OfficeRssKb());
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
          }
        }) {}
  // The flag must be set before join, or the loop would never end. The wait can last a whole
  // sleep; Time has read its clock by then, so it does not enter the figure.
  ~MemorySampler() {
    stop_ = true;
    thread_.join();
  }
  // Whole megabytes, rounded down: 1500000 kB gives 1464.
  long PeakMb() const { return peak_ / 1024; }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<long> peak_{0};
  // Declared last because members are initialised in this order: the thread starts at once and
  // reads stop_ and peak_, which must exist by then.
  std::thread thread_;
};

struct Figure {
  double ms = 0;
  long peakMb = 0;
  int messages = 0;
};

// Offices is set before the run and stays set afterwards, so each caller passes its own count. The
// clock is read before the peak, so the sampler's shutdown is not timed.
Figure Time(int offices, const std::function<void(automation::RunView&)>& run) {
  automation::Env().Offices = offices;
  bench::BenchView view;
  MemorySampler memory;
  QElapsedTimer clock;
  clock.start();
  run(view);
  Figure f;
  f.ms = clock.nsecsElapsed() / 1e6;
  f.peakMb = memory.PeakMb();
  f.messages = int(view.messages.size());
  return f;
}

double PeerMs(const QStringList& files, const QString& outDir, const QString& profileUrl) {
  // A separate profile keeps this process from handing its work to an office already running on
  // the default one. All files go into one command, so the peer pays for a single start-up.
  QStringList args{QStringLiteral("-env:UserInstallation=") + profileUrl,
                   QStringLiteral("--headless"),
                   QStringLiteral("--norestore"),
                   QStringLiteral("--convert-to"),
                   QStringLiteral("doc:MS Word 97"),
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
  // -1 lifts QProcess's default limit of 30 seconds, which a large set would exceed. On failure
  // the end of the merged output is printed and the time is still returned; the file count in main
  // then decides.
  if (!peer.waitForFinished(-1) || peer.exitCode() != 0)
    std::fprintf(stderr, "peer exit %d: %s\n", peer.exitCode(), peer.readAll().right(400).constData());
  return clock.nsecsElapsed() / 1e6;
}

// The pattern matches whole names, so a .docx is not counted. A folder that does not exist gives
// 0.
int CountFiles(const QString& dir) { return int(QDir(dir).entryList({QStringLiteral("*.doc")}, QDir::Files).size()); }

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  std::vector<int> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::max(1, std::atoi(argv[i])));
  if (sizes.empty()) sizes = {200, 1000};

  QTemporaryDir work(QDir::tempPath() + QStringLiteral("/bench-pool-XXXXXX"));
  bench::InstallOffice(work.filePath(QStringLiteral("Pelmaron.log")));
  const QString profileUrl = QUrl::fromLocalFile(work.filePath(QStringLiteral("peer-profile"))).toString();
  bool ok = true;

  for (int n : sizes) {
    // Conversion: n copies of the generator's .docx.
    QString model;
    for (const QString& f : bench::GenerateDocuments(work.filePath(QStringLiteral("gen%1").arg(n)), 5))
      if (f.endsWith(QLatin1String(".docx"))) model = f;
    const QString src = work.filePath(QStringLiteral("src%1").arg(n));
    QDir().mkpath(src);
    QStringList docx;
    for (int i = 0; i < n; ++i) {
      const QString f = src + QStringLiteral("/doc%1.docx").arg(i, 4, 10, QLatin1Char('0'));
      QFile::copy(model, f);
      docx << f;
    }
    // Its output goes to a separate folder, so the count in peerOut covers the timed run alone.
    PeerMs({docx.first()}, work.filePath(QStringLiteral("warm")), profileUrl);  // the peer's profile, prepared
    const QString peerOut = work.filePath(QStringLiteral("peer%1").arg(n));
    const double peer = PeerMs(docx, peerOut, profileUrl);
    if (CountFiles(peerOut) != n) ok = false;

    std::printf("\n%d documents, office start-up included\n", n);
    std::printf("conversion .docx -> .doc: soffice --convert-to %.0f ms (%.1f ms a document)\n", peer, peer / n);
    std::printf("%-3s %10s %10s %12s %12s %10s\n", "K", "ms", "ms/doc", "peer/ours", "K=1/ours", "peak MB");
    double convertOne = 0;
    // 1 has to stay first: convertOne is set in that pass and is the numerator of the K=1/ours
    // column in every row. The replace loop relies on the same order.
    for (int k : {1, 2, 4, 8}) {
      // One folder per size and K, so the count starts at nothing and cannot be met by files from
      // an earlier pass.
      const QString out = work.filePath(QStringLiteral("conv%1-%2").arg(n).arg(k));
      output::ConvertOptions o;
      o.outputFolder = out;
      o.typeItem = QStringLiteral("Word 2003文档(*.doc)");
      const Figure f = Time(k, [&](automation::RunView& v) { output::RunConvert(o, docx, v); });
      if (k == 1) convertOne = f.ms;
      if (CountFiles(out) != n || f.messages != 1) ok = false;
      // Both ratios divide by our time, so higher is faster: a peer of 60000 ms against 20000 ms
      // prints 3.00.
      std::printf("%-3d %10.0f %10.1f %12.2f %12.2f %10ld\n", k, f.ms, f.ms / n, peer / f.ms, convertOne / f.ms,
                  f.peakMb);
    }

    // Find and replace over the generator's mixed documents, restored each time.
    const QStringList mixed = bench::GenerateDocuments(work.filePath(QStringLiteral("mixed%1").arg(n)), n);
    content::ReplaceOptions r;
    r.findText = QStringLiteral("文档");
    r.replaceWith = QStringLiteral("文件");
    r.matchByte = false;
    r.replaceShape = true;
    r.hyperLink = true;
    std::printf("find and replace (mixed .docx .doc .rtf .txt .html):\n");
    std::printf("%-3s %10s %10s %12s %10s\n", "K", "ms", "ms/doc", "K=1/ours", "peak MB");
    double replaceOne = 0;
    for (int k : {1, 2, 4, 8}) {
      // The replacement is saved into the documents themselves. Without restoring, a later K would
      // find no 文档 left and look faster than it is.
      bench::RestoreDocuments(mixed);
      const Figure f = Time(k, [&](automation::RunView& v) { content::RunReplace(r, mixed, v); });
      if (k == 1) replaceOne = f.ms;
      if (f.messages != 1) ok = false;
      std::printf("%-3d %10.0f %10.1f %12.2f %10ld\n", k, f.ms, f.ms / n, replaceOne / f.ms, f.peakMb);
    }
  }
  std::printf(
      "\ntargets on 8 cores: conversion K=8 at least 2.50x the peer on 200 documents; "
      "find and replace K=8 at least 3.00x K=1\n");
  if (!ok) std::fprintf(stderr, "some run did not write every file or logged failures\n");
  // The targets are only printed; the exit status depends on complete output and on each run
  // logging exactly one message.
  return ok ? 0 : 1;
}
