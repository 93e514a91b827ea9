// The office layer: start of a private office on a brand-new profile (with
// its restart) against a copy of the prepared profile, Quit, and open / Save /
// Close of small .docx files in one office.
//
//   bench_office [rounds] [documents]     (default 5 rounds, 50 documents)
#include "automation/lo/lo_application.h"
#include "automation/lo/lo_factory.h"
#include "automation/lo/lo_process.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace automation;

namespace {

// The vector is taken by value, so sorting works on a copy. main still needs the samples in
// measured order afterwards, as it prints open.front() as the first open. An even count gives the
// upper of the two middle values: {1, 2, 3, 4} yields v[2] = 3. No samples yield 0.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

void WriteRtf(const QString& path, int n) {
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write("{\\rtf1\\ansi{\\fonttbl{\\f0 Times New Roman;}}\\f0 Document " + QByteArray::number(n) +
          " \\u27979?\\u35797? text\\par second paragraph\\par}");
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int rounds = argc > 1 ? atoi(argv[1]) : 5;
  const int docs = argc > 2 ? atoi(argv[2]) : 50;

  std::vector<double> fresh, copied, quit;
  for (int r = 0; r < rounds; ++r) {
    for (bool useTemplate : {false, true}) {
      // The order {false, true} matters. Removing the template forces a start on a new profile,
      // and the second pass counts on a prepared one being there again. The UsedTemplate() check
      // below prints a line when a start did not go that way, as its sample would then sit in the
      // wrong series.
      if (!useTemplate) QDir(lo::ProfileTemplateDir()).removeRecursively();
      QElapsedTimer t;
      t.start();
      auto word = lo::CreateLibreOfficeApplication();
      const double start = t.nsecsElapsed() / 1e6;
      auto& lo = dynamic_cast<lo::LoApplication&>(*word);
      if (lo.UsedTemplate() != useTemplate) std::fprintf(stderr, "round %d: template use not as planned\n", r);
      (useTemplate ? copied : fresh).push_back(start);
      t.restart();
      word->Quit();
      quit.push_back(t.nsecsElapsed() / 1e6);
    }
  }
  std::printf("office start, new profile (exit 81 + restart): median %.0f ms over %d\n", Median(fresh), rounds);
  std::printf("office start, prepared profile copied:        median %.0f ms over %d\n", Median(copied), rounds);
  std::printf("office quit:                                  median %.0f ms\n", Median(quit));

  QTemporaryDir dir;
  auto word = lo::CreateLibreOfficeApplication();
  std::vector<QString> files;
  for (int i = 0; i < docs; ++i) {
    const QString rtf = dir.filePath(QStringLiteral("s%1.rtf").arg(i));
    WriteRtf(rtf, i);
    // Preparation, not timed: each RTF is opened read-only and stored as .docx under a new name,
    // so the loop below measures files in the format it reports.
    OpenArgs a;
    a.fileName = rtf;
    a.readOnly = true;
    auto d = word->Documents().Open(a);
    files.push_back(dir.filePath(QStringLiteral("d%1.docx").arg(i)));
    d->SaveAs(files.back(), wdFormatDocumentDefault);
    d->Close(false);
  }
  std::vector<double> open, save, close;
  for (const QString& f : files) {
    // One timer serves three samples per file: restart() after each push makes open, Save and
    // Close separate spans. All files go through the same office, hence the first open is also
    // printed on its own.
    QElapsedTimer t;
    t.start();
    OpenArgs a;
    a.fileName = f;
    a.passwordDocument = QStringLiteral("7163");
    a.passwordIsDummy = true;
    auto d = word->Documents().Open(a);
    open.push_back(t.nsecsElapsed() / 1e6);
    t.restart();
    d->Save();
    save.push_back(t.nsecsElapsed() / 1e6);
    t.restart();
    d->Close(false);
    close.push_back(t.nsecsElapsed() / 1e6);
  }
  word->Quit();
  std::printf("small .docx x%d: open median %.1f ms (first %.1f), save %.1f ms, close %.1f ms\n", docs, Median(open),
              open.empty() ? 0 : open.front(), Median(save), Median(close));
  return 0;
}
