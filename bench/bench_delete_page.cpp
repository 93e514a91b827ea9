// Deleting a page: "倒数" 1 over generated three-page .docx and .doc
// documents, half with page breaks and half with flowing text, through the
// run's own code path (RunDeletePage with a headless view), against the
// engine floor (one office: open, Save, Close per file), both measured in
// this run over the same files, restored between rounds.
//
//   bench_delete_page [documents] [rounds]     (default 200 documents, 3 rounds)
#include "automation/environment.h"
#include "automation/error_trap.h"
#include "bench/common/bench_common.h"
#include "operations/content/delete_page_run.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using namespace automation;

QString Rtf(const QStringList& paragraphs, bool pageBreaks) {
  QString body;
  for (qsizetype i = 0; i < paragraphs.size(); ++i) {
    if (i && pageBreaks) body += QStringLiteral("\\page\n");
    for (QChar c : paragraphs[i]) {
      const char16_t u = c.unicode();
      if (u < 0x80 && c != u'\\' && c != u'{' && c != u'}')
        body += c;
      else
        body += QStringLiteral("\\u%1?").arg(qint16(u));
    }
    body += QStringLiteral("\\par\n");
  }
  return QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Noto Sans CJK SC;}}\\f0\\fs24\n") + body +
         QStringLiteral("}\n");
}

// Three pages each: one paragraph a page with breaks, or one text that runs
// over three pages.
QStringList Masters(const QString& folder) {
  const QString sentence = QStringLiteral("这是用于测量删除页面速度的文字 Page deletion sample text. ");
  const QStringList breaks = {QStringLiteral("第一页 ") + sentence.repeated(3),
                              QStringLiteral("第二页 ") + sentence.repeated(3),
                              QStringLiteral("第三页 ") + sentence.repeated(3)};
  QStringList flowing;
  for (int i = 1; i <= 24; ++i) flowing << QStringLiteral("段%1 ").arg(i) + sentence.repeated(6);

  ErrorTrap trap;
  std::unique_ptr<WordApplication> office = StartWordApplication({}, trap);
  if (!office) throw WordError(trap.Number(), trap.Description());
  QStringList masters;
  for (const auto& [name, paragraphs, withBreaks] :
       {std::tuple{"breaks", breaks, true}, std::tuple{"flowing", flowing, false}}) {
    const QString dir = QDir(folder).filePath(QString::fromLatin1(name));
    QDir().mkpath(dir);
    const QString source = QDir(dir).filePath(QStringLiteral("source.rtf"));
    QFile f(source);
    if (!f.open(QIODevice::WriteOnly)) throw WordError(kErrSaveFailed, QStringLiteral("cannot write ") + source);
    f.write(Rtf(paragraphs, withBreaks).toLatin1());
    f.close();
    for (const auto& [ext, format] : {std::pair{".docx", int(wdFormatDocumentDefault)}, std::pair{".doc", 0}}) {
      OpenArgs args;
      args.fileName = source;
      auto doc = office->Documents().Open(args);
      const QString master = QDir(dir).filePath(QStringLiteral("master") + QString::fromLatin1(ext));
      doc->SaveAs(master, format);
      doc->Close();
      masters << master;
    }
  }
  office->Quit();
  return masters;
}

// n copies spread over the four masters, beside their master so that
// RestoreDocuments finds it.
QStringList Copies(const QStringList& masters, int n) {
  QStringList out;
  for (int i = 0; i < n; ++i) {
    const QFileInfo master(masters[i % masters.size()]);
    const QString path =
        master.dir().filePath(QStringLiteral("文档_%1.%2").arg(i, 4, 10, QLatin1Char('0')).arg(master.suffix()));
    QFile::remove(path);
    QFile::copy(master.filePath(), path);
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
  const QStringList files = Copies(Masters(dir.filePath(QStringLiteral("docs"))), n);

  content::DeletePageOptions options;
  options.fromEnd = true;
  options.number = QStringLiteral("1");

  std::vector<double> ours, floor;
  int failures = 0;
  for (int r = 0; r < rounds; ++r) {
    bench::RestoreDocuments(files);
    const bench::Times f = bench::TimeFloor(files, automation::Env().WatchdogSeconds);
    bench::RestoreDocuments(files);
    bench::BenchView view;
    const bench::Times t =
        bench::TimeRun([&](automation::RunView& v) { content::RunDeletePage(options, files, v); }, &view);
    failures = std::max(failures, int(view.messages.size()) - 1);  // beyond the completion message
    bench::PrintTimes("floor", f, false);
    bench::PrintTimes("delete page", t, false);
    floor.push_back(f.totalMs / files.size());
    ours.push_back(t.totalMs / files.size());
  }
  std::sort(ours.begin(), ours.end());
  std::sort(floor.begin(), floor.end());
  const double o = ours[ours.size() / 2], fl = floor[floor.size() / 2];
  std::printf("documents %lld, rounds %d (median round shown, office start-up included)\n",
              static_cast<long long>(files.size()), rounds);
  std::printf("floor (open+Save+Close): %.1f ms/doc\n", fl);
  std::printf("delete page:             %.1f ms/doc\n", o);
  std::printf("ratio to the floor:      %.2fx (target at most 2.00x)%s\n", o / fl,
              failures > 0 ? "  [the run logged failures]" : "");
  return failures > 0 ? 1 : 0;
}
