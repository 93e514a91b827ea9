/*
 * Converts text between simplified and traditional Chinese with OpenCC and works out which
 * stretches changed. ConvertChinese picks a table by name, loads it on first use and keeps it for
 * the life of the process, all under one mutex. AlignConversion is independent of the tables: it
 * compares two texts by code point, trims their common ends and diffs the middle. Its spans are in
 * source order and count from the start of the source.
 */
#include "automation/chinese_text.h"

#include "automation/word.h"

#include <opencc.h>

#include <QByteArray>

#include <algorithm>
#include <map>
#include <mutex>

namespace automation {

namespace {

// Loaded tables by name; a failed load is not cached, so a table installed
// later is found by the next run.
struct Tables {
  std::mutex mutex;
  std::map<QString, opencc_t> open;
  ~Tables() {
    for (auto& [name, handle] : open) opencc_close(handle);
  }
};

Tables& LoadedTables() {
  static Tables tables;
  return tables;
}

// The caller must hold the mutex, as the map is read and changed here without locking.
opencc_t Table(const QString& name) {
  Tables& t = LoadedTables();
  auto it = t.open.find(name);
  if (it != t.open.end()) return it->second;
  opencc_t handle = opencc_open(name.toUtf8().constData());
  // opencc_open reports failure with the handle value -1, not with null.
  if (handle == reinterpret_cast<opencc_t>(-1))
    throw WordError(kErrGeneric, QStringLiteral("The Chinese conversion table %1 cannot be loaded: %2")
                                     .arg(name, QString::fromUtf8(opencc_error())));
  t.open.emplace(name, handle);
  return handle;
}

// A change that only inserts takes in the unchanged character before it (or
// after it, at the start), so that every change replaces at least one
// character and the new text has attributes to take.
void AnchorInsertions(std::vector<ChineseSpan>& spans, const QList<uint>& source) {
  for (size_t k = 0; k < spans.size(); ++k) {
    ChineseSpan& s = spans[k];
    if (s.length > 0 || source.isEmpty()) continue;
    // The character before is free only if the previous change ends short of it; that change may
    // itself have been widened by this loop.
    const bool before = s.from > 0 && (k == 0 || spans[k - 1].from + spans[k - 1].length < s.from);
    if (before) {
      // With source 和 and an insertion of 人 at 1, the span becomes from 0, length 1, text 和人.
      s.with.prepend(QString::fromUcs4(reinterpret_cast<const char32_t*>(source.constData()) + s.from - 1, 1));
      --s.from;
    } else {
      s.with.append(QString::fromUcs4(reinterpret_cast<const char32_t*>(source.constData()) + s.from, 1));
    }
    s.length = 1;
  }
}

}  // namespace

QString ChineseTableName(int direction, bool commonTerms, bool useVariants) {
  const bool toTraditional = direction == wdTCSCConverterDirectionSCTC;
  // Without variants commonTerms has no effect.
  if (!useVariants) return toTraditional ? QStringLiteral("s2t.json") : QStringLiteral("t2s.json");
  if (toTraditional) return commonTerms ? QStringLiteral("s2twp.json") : QStringLiteral("s2tw.json");
  return commonTerms ? QStringLiteral("tw2sp.json") : QStringLiteral("tw2s.json");
}

QString ConvertChinese(const QString& text, int direction, bool commonTerms, bool useVariants) {
  if (direction != wdTCSCConverterDirectionSCTC && direction != wdTCSCConverterDirectionTCSC)
    throw WordError(kErrBadArgument, QStringLiteral("The conversion direction %1 is not valid.").arg(direction));
  if (text.isEmpty()) return text;
  const QByteArray in = text.toUtf8();
  Tables& t = LoadedTables();
  // Held through lookup, conversion and the reading of OpenCC's error text; the guard also
  // releases it when something throws.
  std::lock_guard<std::mutex> lock(t.mutex);
  opencc_t table = Table(ChineseTableName(direction, commonTerms, useVariants));
  char* out = opencc_convert_utf8(table, in.constData(), size_t(in.size()));
  if (!out) throw WordError(kErrGeneric, QStringLiteral("The Chinese conversion failed: %1").arg(opencc_error()));
  const QString result = QString::fromUtf8(out);
  // The buffer belongs to OpenCC and goes back through its own function, after the text was
  // copied.
  opencc_convert_utf8_free(out);
  return result;
}

std::vector<ChineseSpan> AlignConversion(const QString& source, const QString& converted) {
  const QList<uint> a = source.toUcs4();
  const QList<uint> b = converted.toUcs4();
  qsizetype prefix = 0;
  while (prefix < a.size() && prefix < b.size() && a[prefix] == b[prefix]) ++prefix;
  qsizetype suffix = 0;
  // Stopping at the prefix keeps the two ends from claiming one character twice: for aa and a the
  // prefix is 1 and the suffix 0, which leaves one deleted character.
  while (suffix < a.size() - prefix && suffix < b.size() - prefix &&
         a[a.size() - 1 - suffix] == b[b.size() - 1 - suffix])
    ++suffix;
  const qsizetype n = a.size() - prefix - suffix;
  const qsizetype m = b.size() - prefix - suffix;
  std::vector<ChineseSpan> spans;
  if (n == 0 && m == 0) return spans;

  auto text = [&](qsizetype from, qsizetype count) {
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(b.constData()) + prefix + from, count);
  };
  // Takes positions within the middle and stores the source position with the prefix added back.
  // Two matches in a row leave an empty gap, which is dropped.
  auto add = [&](qsizetype i0, qsizetype i1, qsizetype j0, qsizetype j1) {
    if (i1 - i0 == 0 && j1 - j0 == 0) return;
    spans.push_back({prefix + i0, i1 - i0, text(j0, j1 - j0)});
  };

  // Longest common subsequence over the differing middle. A middle too long
  // for the table is taken as one change, or character by character when
  // its length did not change.
  constexpr qsizetype kMaxCells = 4'000'000;
  // 2000 by 2000 code points still fit the table. With one side empty there is nothing to match,
  // so it is a single insertion or deletion.
  if (n * m > kMaxCells || n == 0 || m == 0) {
    if (n == m) {
      qsizetype start = -1;
      // The extra turn at i == n closes a run of differences that reaches the end.
      for (qsizetype i = 0; i <= n; ++i) {
        const bool differs = i < n && a[prefix + i] != b[prefix + i];
        if (differs && start < 0) start = i;
        if (!differs && start >= 0) {
          add(start, i, start, i);
          start = -1;
        }
      }
    } else {
      add(0, n, 0, m);
    }
    AnchorInsertions(spans, a);
    return spans;
  }
  // lcs[i][j]: common subsequence length of a[i..n) and b[j..m).
  std::vector<quint32> lcs(size_t((n + 1) * (m + 1)), 0);
  auto at = [&](qsizetype i, qsizetype j) -> quint32& { return lcs[size_t(i * (m + 1) + j)]; };
  for (qsizetype i = n - 1; i >= 0; --i)
    for (qsizetype j = m - 1; j >= 0; --j)
      at(i, j) = a[prefix + i] == b[prefix + j] ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
  qsizetype i = 0, j = 0, gapI = 0, gapJ = 0;
  while (i < n && j < m) {
    if (a[prefix + i] == b[prefix + j]) {
      add(gapI, i, gapJ, j);
      ++i;
      ++j;
      gapI = i;
      gapJ = j;
    } else if (at(i + 1, j) >= at(i, j + 1)) {
      ++i;
    } else {
      ++j;
    }
  }
  add(gapI, n, gapJ, m);
  AnchorInsertions(spans, a);
  return spans;
}

}  // namespace automation
