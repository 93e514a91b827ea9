// Headers, footers and page numbers: 200 generated documents (.docx, .doc,
// .rtf, .txt, .html) through the run's own code path (RunHeaderFooter with a
// headless view) with a text header, a text footer and centred numbers from
// page 2, against the engine floor (open, Save, Close) measured in the same
// run over the same files, restored between rounds. The document-content
// and picture runs are printed too, without a target.
//
//   bench_headers [documents] [rounds]     (default 200 documents, 3 rounds)
#include "automation/environment.h"
#include "bench/common/bench_common.h"
#include "operations/headers/headers_run.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int n = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;

  QTemporaryDir dir;
  bench::InstallOffice(dir.filePath(QStringLiteral("bench.log")));
  const QStringList files = bench::GenerateDocuments(dir.filePath(QStringLiteral("docs")), n);

  headers::HeaderFooterOptions text;
  text.header.text = QStringLiteral("批量页眉 Header");
  text.footer.text = QStringLiteral("批量页脚 Footer");
  text.pageNumber = 1;
  text.position = 1;
  text.alignment = 1;
  text.firstPageNumber = 0;

  // The body of the first generated .docx as document content; a picture.
  headers::HeaderFooterOptions body = text;
  body.pageNumber = 0;
  body.header.textOption = false;
  body.header.pictureOption = true;
  const QString source = dir.filePath(QStringLiteral("source.docx"));
  for (const QString& f : files)
    if (f.endsWith(QLatin1String(".docx"))) {
      QFile::copy(f, source);
      break;
    }
  body.header.path = source;
  headers::HeaderFooterOptions picture = body;
  const QString png = dir.filePath(QStringLiteral("logo.png"));
  QImage image(240, 80, QImage::Format_RGB32);
  image.fill(Qt::darkBlue);
  image.save(png);
  picture.header.path = png;

  std::vector<double> ours, floor, bodies, pictures;
  int failures = 0;
  auto run = [&](const headers::HeaderFooterOptions& o) {
    bench::RestoreDocuments(files);
    bench::BenchView view;
    const bench::Times t =
        bench::TimeRun([&](automation::RunView& v) { headers::RunHeaderFooter(o, files, v); }, &view);
    failures = std::max(failures, int(view.messages.size()) - 1);  // beyond the completion message
    return t;
  };
  for (int r = 0; r < rounds; ++r) {
    bench::RestoreDocuments(files);
    const bench::Times f = bench::TimeFloor(files, automation::Env().WatchdogSeconds);
    const bench::Times t = run(text);
    const bench::Times b = run(body);
    const bench::Times p = run(picture);
    bench::PrintTimes("floor", f, false);
    bench::PrintTimes("text", t, false);
    bench::PrintTimes("document", b, false);
    bench::PrintTimes("picture", p, false);
    floor.push_back(f.totalMs / files.size());
    ours.push_back(t.totalMs / files.size());
    bodies.push_back(b.totalMs / files.size());
    pictures.push_back(p.totalMs / files.size());
  }
  const double o = Median(ours), fl = Median(floor);
  std::printf("documents %lld, rounds %d (median round shown, office start-up included)\n",
              static_cast<long long>(files.size()), rounds);
  std::printf("floor (open+Save+Close):         %.1f ms/doc\n", fl);
  std::printf("text header, footer and numbers: %.1f ms/doc\n", o);
  std::printf("document body as header:         %.1f ms/doc (no target)\n", Median(bodies));
  std::printf("picture as header:               %.1f ms/doc (no target)\n", Median(pictures));
  std::printf("ratio to the floor:              %.2fx (target at most 1.40x)%s\n", o / fl,
              failures > 0 ? "  [a run logged failures]" : "");
  return failures > 0 ? 1 : 0;
}
