/*
 * Prepares sample documents in five formats, then times work on them and turns the clock readings
 * into per-document figures. Generation leaves one master per format beside the numbered copies,
 * and restoring depends on those masters staying there. A run is timed from outside through the
 * stamps its view collects, while the floor reads its own clock around each file. Both fill the
 * same Times, so the two can be printed and compared alike. The office factory in Env() has to be
 * set before the floor is timed.
 */
#include "bench/common/bench_common.h"

#include "automation/environment.h"
#include "automation/lo/lo_factory.h"
// Header-only, shared with the tests; nothing of GoogleTest comes with it.
#include "tests/support/run_steps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <numeric>

namespace bench {

using namespace automation;

void InstallOffice(const QString& logFile) {
  Env().CreateWord = [] { return lo::CreateLibreOfficeApplication(); };
  Env().IsWPS = false;
  Env().IsRecordError = true;
  Env().LogFile = logFile;
}

namespace {

// Output is pure ASCII, which is why the caller can write it with toLatin1 without loss. Backslash
// and braces are RTF syntax, so they go out as escapes too.
QString RtfOf(const QString& text) {
  QString body;
  for (QChar c : text) {
    const char16_t u = c.unicode();
    if (c == u'\n')
      body += QStringLiteral("\\par\n");
    else if (u < 0x80 && c != u'\\' && c != u'{' && c != u'}')
      body += c;
    else
      body += QStringLiteral("\\u%1?").arg(qint16(u));
  }
  return QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Noto Sans CJK SC;}}\\f0\\fs24\n") + body +
         QStringLiteral("\\par\n}\n");
}

const QString& SampleText() {
  static const QString text = QStringLiteral(
      "批量处理测试文档 Batch processing sample\n"
      "这是一个用于测量处理速度的小文档，其中包含中文和 English words.\n"
      "第三段：The quick brown fox jumps over the lazy dog. 敏捷的棕色狐狸跳过了懒狗。\n"
      "最后一段 Last paragraph 12345.");
  return text;
}

}  // namespace

QStringList GenerateDocuments(const QString& folder, int n) {
  QDir().mkpath(folder);
  const QString source = QDir(folder).filePath(QStringLiteral("source.rtf"));
  {
    // The inner scope closes and flushes the file before the office opens it.
    QFile f(source);
    if (!f.open(QIODevice::WriteOnly)) throw WordError(kErrSaveFailed, QStringLiteral("cannot write ") + source);
    f.write(RtfOf(SampleText()).toLatin1());
  }
  struct Kind {
    const char* ext;
    int format;
  };
  // masters is filled in this order, so one index picks both a master and its extension.
  const std::vector<Kind> kinds = {{".docx", wdFormatDocumentDefault},
                                   {".doc", wdFormatDocument},
                                   {".rtf", wdFormatRTF},
                                   {".txt", wdFormatText},
                                   {".html", wdFormatHTML}};
  QStringList masters;
  {
    ErrorTrap trap;
    std::unique_ptr<WordApplication> office = StartWordApplication({}, trap);
    if (!office) throw WordError(trap.Number(), trap.Description());
    for (const Kind& k : kinds) {
      const QString master = QDir(folder).filePath(QStringLiteral("master") + k.ext);
      OpenArgs args;
      args.fileName = source;
      // Every master starts from the RTF source again, so what .txt drops is not missing from
      // .html.
      auto doc = office->Documents().Open(args);
      doc->SaveAs(master, k.format);
      doc->Close();
      masters << master;
    }
    office->Quit();
  }
  QStringList out;
  for (int i = 0; i < n; ++i) {
    // For i = 7 the index is 7 % 5 = 2, so master.rtf is copied to 文档_0007.rtf.
    const QString& master = masters[i % masters.size()];
    const QString path = QDir(folder).filePath(
        QStringLiteral("文档_%1%2").arg(i, 4, 10, QLatin1Char('0')).arg(kinds[size_t(i) % kinds.size()].ext));
    // QFile::copy refuses to overwrite, so an older file of that name has to go first.
    QFile::remove(path);
    QFile::copy(master, path);
    out << path;
  }
  return out;
}

// Finds the master by folder and suffix alone, so the paths must be ones GenerateDocuments
// returned.
void RestoreDocuments(const QStringList& files) {
  for (const QString& path : files) {
    const QFileInfo info(path);
    const QString master = info.dir().filePath(QStringLiteral("master.") + info.suffix());
    QFile::remove(path);
    QFile::copy(master, path);
  }
}

// Stamps count from construction, not from the start of a run; TimeRun subtracts its own begin.
BenchView::BenchView() { clock_.start(); }

void BenchView::SetProgress(const QString& text) { progress.push_back({clock_.nsecsElapsed(), text}); }

MsgResult BenchView::Message(const QString& text, MsgIcon, MsgButtons buttons, MsgResult defaultButton) {
  messages << text;
  return buttons == MsgButtons::OKCancel ? MsgResult::Cancel : defaultButton;
}

double Times::LoopMs() const { return std::accumulate(perDocMs.begin(), perDocMs.end(), 0.0); }

double Times::PercentileMs(double p) const {
  if (perDocMs.empty()) return 0;
  std::vector<double> v = perDocMs;
  std::sort(v.begin(), v.end());
  // Rounds to the nearest rank without interpolating: 20 values at p = 0.95 give 18.55, index 18.
  // With an even count the median is the upper middle value.
  const size_t i = std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5));
  return v[i];
}

double Times::MedianMs() const { return PercentileMs(0.5); }

// A view passed as keep should be unused, since stamps from an earlier run would be counted as
// documents of this one.
Times TimeRun(const std::function<void(RunView&)>& run, BenchView* keep) {
  BenchView local;
  BenchView& view = keep ? *keep : local;
  const qint64 begin = view.Now();
  run(view);
  const qint64 end = view.Now();
  Times t;
  t.totalMs = double(end - begin) / 1e6;
  // Document i lasts from its progress text to the next one (the last to
  // the end step's clearing of the panel).
  const auto& p = view.progress;
  if (!p.empty()) t.startMs = double(p.front().ns - begin) / 1e6;
  // N + 1 stamps give N times: stamps 5, 12 and 30 ms after begin mean a start of 5 and documents
  // of 7 and 18.
  for (size_t i = 0; i + 1 < p.size(); ++i) t.perDocMs.push_back(double(p[i + 1].ns - p[i].ns) / 1e6);
  return t;
}

RunSpec OpenSaveSpec() {
  RunSpec spec;
  spec.actionName = QStringLiteral("基准测试");
  spec.options = testing_run::UsualOptions();
  spec.completionText = QStringLiteral("完成！");
  return spec;
}

DocumentStep OpenSaveCloseStep() { return testing_run::OpenSaveCloseStep(); }

Times TimeFloor(const QStringList& files, int watchdogSeconds) {
  Times t;
  QElapsedTimer clock;
  clock.start();
  std::unique_ptr<WordApplication> office = Env().CreateWord();
  office->SetWatchdogSeconds(watchdogSeconds);
  t.startMs = double(clock.nsecsElapsed()) / 1e6;
  for (const QString& file : files) {
    const qint64 a = clock.nsecsElapsed();
    try {
      OpenArgs args;
      args.fileName = file;
      auto doc = office->Documents().Open(args);
      doc->Save();
      doc->Close();
    } catch (const WordError& e) {
      std::fprintf(stderr, "floor: %s: %s\n", qPrintable(file), e.what());
    }
    // A file that failed still gets its entry, keeping perDocMs in step with files.
    t.perDocMs.push_back(double(clock.nsecsElapsed() - a) / 1e6);
  }
  try {
    office->Quit();
  } catch (...) {
  }
  // Released before the last reading, so the total includes tearing the office down.
  office.reset();
  t.totalMs = double(clock.nsecsElapsed()) / 1e6;
  return t;
}

void PrintTimes(const char* name, const Times& t, bool perDocument) {
  if (perDocument)
    for (size_t i = 0; i < t.perDocMs.size(); ++i) std::printf("%s doc %zu %.2f ms\n", name, i + 1, t.perDocMs[i]);
  std::printf("%s: %zu documents, total %.1f ms, start %.1f ms, loop %.1f ms, median %.2f ms, p95 %.2f ms\n", name,
              t.perDocMs.size(), t.totalMs, t.startMs, t.LoopMs(), t.MedianMs(), t.PercentileMs(0.95));
}

}  // namespace bench
