// Pictures and tables: 200 generated documents (.docx and .doc), each with an
// inline picture, a floating picture and a table, through the run's own code
// path (RunShapes with a headless view) setting colour, brightness and
// width, against the engine floor (one office: open, Save, Close per file),
// both measured in this run over the same files, restored between rounds.
//
//   bench_pictures [documents] [rounds]     (default 200 documents, 3 rounds)
#include "automation/environment.h"
#include "automation/run.h"
#include "bench/common/bench_common.h"
#include "operations/content/shape_run.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// The gradient stays within a colour byte: x * 4 reaches 252 and y * 5 reaches 235. The result is
// hex text because that is how RTF carries picture data inside \pict.
QByteArray PngHex() {
  QImage img(64, 48, QImage::Format_RGB32);
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) img.setPixel(x, y, qRgb(x * 4, y * 5, 128));
  QByteArray png;
  QBuffer buf(&png);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "PNG");
  return png.toHex();
}

// An inline picture, a floating one (a picture frame shape) and a table.
QByteArray Rtf() {
  // The goal sizes are in twips, 20 to a point: 3000 by 2250 is 150 by 112.5 points, the same 4:3
  // shape as the 64 by 48 pixels. The group is used twice, inline and as the picture of the
  // floating shape.
  const QByteArray pict = "{\\pict\\pngblip\\picw64\\pich48\\picwgoal3000\\pichgoal2250 " + PngHex() + "}";
  // \cellx gives the right edge of a cell, not its width, so 3000 and 6000 make two cells of 3000
  // twips each.
  return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Pictures and tables.\\par " + pict +
         "\\par {\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright4000\\shpbottom3000\\shpfhdr0\\shpbxcolumn"
         "\\shpbypara\\shpwr2\\shpwrk0\\shpfblwtxt0\\shpz0{\\sp{\\sn shapeType}{\\sv 75}}{\\sp{\\sn pib}{\\sv " +
         pict + "}}}}Floating.\\par \\trowd\\cellx3000\\cellx6000 one\\cell two\\cell\\row \\pard End.\\par }";
}

// Builds one master per format through the office, checks it, then makes the n documents as file
// copies. A failed preparation ends the program with status 2, apart from the 1 that main returns
// for logged failures.
QStringList Generate(const QString& folder, int n) {
  QDir().mkpath(folder);
  const QString source = QDir(folder).filePath(QStringLiteral("source.rtf"));
  {
    // The inner block closes the file, which flushes it to disk before the office opens it.
    QFile f(source);
    if (!f.open(QIODevice::WriteOnly)) std::exit(2);
    f.write(Rtf());
  }
  const std::vector<std::pair<QString, int>> kinds = {{QStringLiteral(".docx"), automation::wdFormatDocumentDefault},
                                                      {QStringLiteral(".doc"), automation::wdFormatDocument}};
  {
    automation::ErrorTrap trap;
    auto office = automation::StartWordApplication({}, trap);
    if (!office) std::exit(2);
    for (const auto& k : kinds) {
      // Declared inside the loop on purpose: readOnly is set further down for the check, and a
      // fresh object keeps it from carrying over to the next kind's source.
      automation::OpenArgs args;
      args.fileName = source;
      auto doc = office->Documents().Open(args);
      const QString master = QDir(folder).filePath(QStringLiteral("master") + k.first);
      doc->SaveAs(master, k.second);
      doc->Close();
      // The documents must hold what is measured.
      args.fileName = master;
      args.readOnly = true;
      // The saved master is opened again, because the counts must show what survived the
      // conversion to this format, not what the office held in memory before.
      doc = office->Documents().Open(args);
      const size_t floating = doc->ShapePictures().size(), inlines = doc->InlineShapes().size();
      const int tables = doc->MainTextTables()->Count();
      doc->Close();
      // Each master must hold exactly one of each; otherwise the run would have less or more to do
      // than the figures claim, so nothing is measured.
      if (floating != 1 || inlines != 1 || tables != 1) {
        std::fprintf(stderr, "%s: %zu floating, %zu inline, %d tables\n", qPrintable(master), floating, inlines,
                     tables);
        std::exit(2);
      }
    }
    office->Quit();
  }
  QStringList out;
  for (int i = 0; i < n; ++i) {
    // The formats alternate: document 0 is 图片_0000.docx, document 1 is 图片_0001.doc, and so on.
    const QString ext = kinds[size_t(i) % kinds.size()].first;
    const QString path = QDir(folder).filePath(QStringLiteral("图片_%1%2").arg(i, 4, 10, QLatin1Char('0')).arg(ext));
    // QFile::copy does not overwrite, so an existing file of that name has to go first.
    QFile::remove(path);
    QFile::copy(QDir(folder).filePath(QStringLiteral("master") + ext), path);
    out << path;
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int n = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;

  QTemporaryDir dir;
  bench::InstallOffice(dir.filePath(QStringLiteral("bench.log")));
  const QStringList files = Generate(dir.filePath(QStringLiteral("docs")), n);

  // A box switches a setting on and the matching field below holds its value, so the two are
  // changed together: colour as an index, brightness and width as text.
  content::ShapeOptions options;
  options.boxes[content::kBoxColor] = true;
  options.boxes[content::kBoxBrightness] = true;
  options.boxes[content::kBoxWidth] = true;
  options.colorIndex = 1;  // 灰度
  options.brightnessText = QStringLiteral("70");
  options.widthText = QStringLiteral("100");

  std::vector<double> ours, floor;
  int failures = 0;
  for (int r = 0; r < rounds; ++r) {
    bench::RestoreDocuments(files);
    const bench::Times f = bench::TimeFloor(files, automation::Env().WatchdogSeconds);
    // The floor has saved the files, so they are put back; both measurements then start from the
    // same bytes.
    bench::RestoreDocuments(files);
    bench::BenchView view;
    const bench::Times t =
        bench::TimeRun([&](automation::RunView& v) { content::RunShapes(options, files, v); }, &view);
    failures = std::max(failures, int(view.messages.size()) - 1);  // beyond the completion message
    bench::PrintTimes("floor", f, false);
    bench::PrintTimes("pictures", t, false);
    // Start-up is spread over the documents: 4000 ms over 200 files adds 20 ms to each, over 20
    // files 200 ms. Figures from different document counts are therefore not comparable.
    floor.push_back(f.totalMs / files.size());
    ours.push_back(t.totalMs / files.size());
  }
  std::sort(ours.begin(), ours.end());
  std::sort(floor.begin(), floor.end());
  // rounds is at least 1, so the index is valid. Three rounds give index 1, the middle one; two
  // also give index 1, the slower. Both series are sorted separately, so o and fl may come from
  // different rounds.
  const double o = ours[ours.size() / 2], fl = floor[floor.size() / 2];
  std::printf("documents %lld, rounds %d (median round shown, office start-up included)\n",
              static_cast<long long>(files.size()), rounds);
  std::printf("floor (open+Save+Close):   %.1f ms/doc\n", fl);
  std::printf("colour, brightness, width: %.1f ms/doc\n", o);
  std::printf("ratio to the floor:        %.2fx (target at most 1.50x)%s\n", o / fl,
              failures > 0 ? "  [the run logged failures]" : "");
  return failures > 0 ? 1 : 0;
}
