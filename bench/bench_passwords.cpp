// Passwords in place: 200 generated .doc/.docx files that already have an
// open password get a new one through the run's own entry point
// (RunLockInPlace with a headless view), against the floor measured in the
// same run over the same files: one office, open with the old password,
// store with the new one, close, nothing else. Also printed against the
// floor: the protected-copy run (from the same documents without a
// password) and a modify-password run over the .docx files.
//
//   bench_passwords [documents] [rounds]     (default 200 documents, 3 rounds)
#include "automation/environment.h"
#include "bench/common/bench_common.h"
#include "operations/output/lock_run.h"
#include "operations/output/lockcopy_run.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

namespace {

// The preparation in main locks the files with kOld, and the floor and both in-place runs open
// them with it, so these uses have to stay the same.
const QString kOld = QStringLiteral("old pw");
const QString kNew = QStringLiteral("new pw");

// An unreadable file and an empty one both give an empty array.
QByteArray Bytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
void Put(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
}

// The floor: open with the old password, store with the new, close.
bench::Times TimeFloor(const QStringList& files) {
  // One clock runs through the whole function. startMs is the reading once the office exists, each
  // perDocMs entry is the difference of two readings (3000 to 3040 gives 40), and totalMs covers
  // start-up, all documents and Quit.
  bench::Times t;
  QElapsedTimer clock;
  clock.start();
  std::unique_ptr<automation::WordApplication> office = automation::Env().CreateWord();
  office->SetWatchdogSeconds(automation::Env().WatchdogSeconds);
  t.startMs = double(clock.nsecsElapsed()) / 1e6;
  for (const QString& file : files) {
    const qint64 a = clock.nsecsElapsed();
    // Caught per file, so one failing document does not end the measurement. Its time is still
    // pushed, which keeps one perDocMs entry per file.
    try {
      automation::OpenArgs args;
      args.fileName = file;
      args.passwordDocument = kOld;
      auto doc = office->Documents().Open(args);
      doc->SetPassword(kNew);
      doc->Save();
      doc->Close();
    } catch (const automation::WordError& e) {
      std::fprintf(stderr, "floor: %s: %s\n", qPrintable(file), e.what());
    }
    t.perDocMs.push_back(double(clock.nsecsElapsed() - a) / 1e6);
  }
  try {
    office->Quit();
  } catch (...) {
  }
  // Destroyed before the last reading, so the release of the office counts in totalMs.
  office.reset();
  t.totalMs = double(clock.nsecsElapsed()) / 1e6;
  return t;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // At least 2, because the two kinds alternate: with fewer, docx could stay empty, and the modify
  // figure is divided by docx.size().
  const int n = argc > 1 ? std::max(2, std::atoi(argv[1])) : 200;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;

  QTemporaryDir dir;
  bench::InstallOffice(dir.filePath(QStringLiteral("bench.log")));
  // One office, as the floor uses one; with more, the ratio would also measure parallel work.
  automation::Env().Offices = 1;

  // One .doc and one .docx of the generated kinds, copied n times in turn.
  const QStringList generated = bench::GenerateDocuments(dir.filePath(QStringLiteral("gen")), 5);
  QStringList kinds;
  for (const QString& g : generated)
    if (g.endsWith(QLatin1String(".doc")) || g.endsWith(QLatin1String(".docx"))) kinds << g;
  QDir().mkpath(dir.filePath(QStringLiteral("docs")));
  QStringList files, docx;
  std::map<QString, QByteArray> plain, locked;
  for (int i = 0; i < n; ++i) {
    // With two kinds and n = 5, documents 0, 2 and 4 copy the first kind and 1 and 3 the second.
    const QString& from = kinds.at(i % kinds.size());
    // The number is padded to three digits and the suffix kept from the source: 7 with a .docx
    // gives d007.docx.
    const QString path =
        dir.filePath(QStringLiteral("docs/d%1.%2").arg(i, 3, 10, QLatin1Char('0')).arg(QFileInfo(from).suffix()));
    Put(path, Bytes(from));
    // Two snapshots are kept per path: plain now, locked after the password is set below.
    // Restoring is then a plain rewrite of bytes that needs no office.
    plain[path] = Bytes(path);
    files << path;
    if (path.endsWith(QLatin1String(".docx"))) docx << path;
  }
  {
    std::unique_ptr<automation::WordApplication> office = automation::Env().CreateWord();
    for (const QString& f : files) {
      automation::OpenArgs args;
      args.fileName = f;
      auto doc = office->Documents().Open(args);
      doc->SetPassword(kOld);
      doc->Save();
      doc->Close();
      // Read only after Close, when the office has finished with the file.
      locked[f] = Bytes(f);
    }
    office->Quit();
  }
  auto restore = [&](const std::map<QString, QByteArray>& what) {
    for (const auto& [path, bytes] : what) Put(path, bytes);
  };

  output::LockInPlaceOptions change;
  change.oldPassword = kOld;
  change.setPassword = true;
  change.newPassword = kNew;
  output::LockInPlaceOptions modify;
  modify.oldPassword = kOld;
  modify.setWritePassword = true;
  modify.newWritePassword = QStringLiteral("modify pw");

  std::vector<double> floor, ours, copies, modifies;
  int failures = 0;
  for (int r = 0; r < rounds; ++r) {
    // Each run changes the files it is given. The floor leaves them under kNew, so without the
    // second restore the in-place run could not open them with kOld.
    restore(locked);
    const bench::Times f = TimeFloor(files);
    restore(locked);
    bench::BenchView view;
    const bench::Times t = bench::TimeRun(
        [&](automation::RunView& v) { output::RunLockInPlace([&] { return change; }, files, v); }, &view);
    // The completion message is not a failure: 1 message gives 0 and 3 give 2. The maximum keeps
    // the worst run of all rounds, and a view without messages (-1) leaves it unchanged.
    failures = std::max(failures, int(view.messages.size()) - 1);

    // The copies are made from documents without a password, and the output folder is removed so
    // that no round meets the files of the one before.
    restore(plain);
    QDir(dir.filePath(QStringLiteral("out"))).removeRecursively();
    bench::BenchView copyView;
    const bench::Times c = bench::TimeRun(
        [&](automation::RunView& v) {
          output::RunLockCopy({kNew, kNew, dir.filePath(QStringLiteral("out"))}, files, v);
        },
        &copyView);
    failures = std::max(failures, int(copyView.messages.size()) - 1);

    // Back to the locked bytes, since modify also opens with kOld. All files are rewritten, but
    // the run gets only the .docx ones, so its total is divided by docx.size().
    restore(locked);
    bench::BenchView modifyView;
    const bench::Times m = bench::TimeRun(
        [&](automation::RunView& v) { output::RunLockInPlace([&] { return modify; }, docx, v); }, &modifyView);
    failures = std::max(failures, int(modifyView.messages.size()) - 1);

    bench::PrintTimes("floor", f, false);
    bench::PrintTimes("in place", t, false);
    bench::PrintTimes("copies", c, false);
    bench::PrintTimes("modify (.docx)", m, false);
    floor.push_back(f.totalMs / files.size());
    ours.push_back(t.totalMs / files.size());
    copies.push_back(c.totalMs / files.size());
    modifies.push_back(m.totalMs / docx.size());
  }
  // Each series has its own median, so the ratio may pair different rounds: floors 30, 32, 35 and
  // runs 36, 40, 38 give 38 / 32 = 1.19.
  const double fl = Median(floor), o = Median(ours);
  std::printf(
      "documents %lld (.doc and .docx with an open password), rounds %d (median round, office start-up included)\n",
      static_cast<long long>(files.size()), rounds);
  std::printf("floor (open old + store new + close): %.1f ms/doc\n", fl);
  std::printf("passwords in place:                   %.1f ms/doc\n", o);
  std::printf("ratio to the floor:                   %.2fx (target at most 1.30x)%s\n", o / fl,
              failures > 0 ? "  [a run logged failures]" : "");
  std::printf("protected copies:                     %.1f ms/doc (%.2fx the floor)\n", Median(copies),
              Median(copies) / fl);
  std::printf("modify password, .docx only:          %.1f ms/doc (%.2fx the floor, no target)\n", Median(modifies),
              Median(modifies) / fl);
  // The exit status reports logged failures only; a missed target is just printed.
  return failures > 0 ? 1 : 0;
}
