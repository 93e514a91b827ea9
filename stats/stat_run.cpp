/*
 * Collects the chosen statistics for each document and writes them to the view as one running
 * report. RunStatistics fills a RunSpec, and RunOperation then drives the step for the entries.
 * For each entry the step writes the name, opens the document read-only, reads four figures from
 * Word's properties and counts the other two in the extracted text. The totals live in
 * RunStatistics and are shared by reference between the step, which adds to them, and afterQuit,
 * which prints them.
 */
#include "stats/stat_run.h"

#include "automation/error_trap.h"
#include "automation/run.h"
#include "automation/word.h"
#include "stats/stat_text.h"

#include <cstdint>
#include <limits>
#include <memory>

namespace stats {

using namespace automation;

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kSeparator = QStringLiteral("-----------------------");  // 23

// The order must match statistic indexes 0 to 3, since the same k picks the option, the label and
// the total. Indexes 4 and 5 have no property here and are counted from the text.
const int kProperty[4] = {wdPropertyPages, wdPropertyWords, wdPropertyLines, wdPropertyParas};

const OptionSet& StatOptionSet() {
  static const OptionSet set{WordOption::CheckGrammarAsYouType, WordOption::CheckGrammarWithSpelling,
                             WordOption::SaveNormalPrompt, WordOption::SuggestSpellingCorrections,
                             WordOption::CheckSpellingAsYouType};
  return set;
}

// CLng of a property value: a whole number that fits 32 bits, or a failure.
int32_t ToLong(const QVariant& v) {
  bool ok = false;
  const qlonglong n = v.toLongLong(&ok);
  // A value that is not a number fails just like one out of range: 3000000000 converts to 64 bits
  // but is above 2147483647, so it throws.
  if (!ok || n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max())
    throw WordError(6, QStringLiteral("Overflow"));
  return static_cast<int32_t>(n);
}

// total += n, or a failure that leaves the total as it was.
void AddTo(int32_t& total, int32_t n) {
  int32_t sum = 0;
  // The sum goes to a separate variable first. With a total of 2147483000, adding 1000 would pass
  // 2147483647, so it throws and the total stays at 2147483000.
  if (__builtin_add_overflow(total, n, &sum)) throw WordError(6, QStringLiteral("Overflow"));
  total = sum;
}

}  // namespace

const QString& StatLabel(int index) {
  // The index is not checked, so callers must keep it within 0 to kStatCount - 1.
  static const QString labels[kStatCount] = {
      QStringLiteral(" 页数："),   QStringLiteral(" 字数："),   QStringLiteral(" 行数："),
      QStringLiteral(" 段落数："), QStringLiteral(" 汉字数："), QStringLiteral(" 英语单词数："),
  };
  return labels[index];
}

const QString& StatCaption(int index) {
  static const QString captions[kStatCount] = {
      QStringLiteral("页数"),   QStringLiteral("字数"),   QStringLiteral("行数"),
      QStringLiteral("段落数"), QStringLiteral("汉字数"), QStringLiteral("英语单词数"),
  };
  return captions[index];
}

const QString& EmptyListText() {
  static const QString text = QStringLiteral("没有需要生成统计报告的文档！");
  return text;
}

void RunStatistics(const StatOptions& options, const QStringList& entries, StatView& view) {
  // The lambdas below hold this array by reference, so it has to stay alive until RunOperation
  // returns.
  std::array<int32_t, kStatCount> totals{};

  RunSpec spec;
  spec.options = StatOptionSet();
  spec.emptyListText = EmptyListText();
  spec.busyOrder = RunSpec::BusyOrder::PointerButtonWord;
  // 统计 is the skeleton's button; 退出 and 保存 follow it off, and come
  // back 保存 first.
  spec.otherControlsEnabled = [&view](bool enabled) {
    if (!enabled) {
      view.SetExitEnabled(false);
      view.SetSaveEnabled(false);
    } else {
      view.SetSaveEnabled(true);
      view.SetExitEnabled(true);
    }
  };
  // Progress shows in the report itself; nothing is logged or announced.
  spec.showProgress = false;
  spec.failureCapture = false;
  spec.trapCoversStart = true;
  spec.endSteps = {automation::EndStep::Quit, automation::EndStep::RestorePointer,
                   automation::EndStep::ClearProgress, automation::EndStep::Completion,
                   automation::EndStep::EnableButton};
  spec.beforeEndSteps = [&view](RunContext&) { view.Append(kCrLf + kSeparator + kCrLf); };
  spec.afterQuit = [&](RunContext&) {
    if (!options.sum) {
      view.Append(QStringLiteral("统计完成") + kCrLf);
      return;
    }
    QString line = QStringLiteral("合计：");
    // Only chosen statistics appear. With pages and words chosen and totals of 12 and 3400, the
    // line reads "合计： 页数：12 字数：3400".
    for (int k = 0; k < kStatCount; ++k)
      if (options.data[k]) line += StatLabel(k) + QString::number(totals[k]);
    view.Append(line);
  };

  // The document calls sit in separate Try blocks, so a failure in one of them does not jump past
  // the rest of the row.
  const DocumentStep step = [&](RunContext& ctx) {
    ErrorTrap& trap = ctx.Trap();
    QString text;
    // The name is written before Word is started, so the row already shows which document is being
    // worked on.
    view.Append(ctx.Entry() + QStringLiteral("："));
    ctx.StartWordForEntry();

    std::shared_ptr<WordDocument> doc;
    trap.Try([&] {
      OpenArgs args;
      args.fileName = ctx.Entry();
      args.readOnly = true;  // nothing is ever saved
      doc = ctx.Word()->Documents().Open(args);
      if (!doc) throw WordError(kErrCannotOpen, QStringLiteral("The document could not be opened."));
    });
    // After a failed open doc is null. Going through need() turns each later use into a WordError
    // that the trap catches, where a plain dereference would crash.
    auto need = [&]() -> WordDocument& {
      if (!doc) throw WordError(kErrGeneric, QStringLiteral("Object variable not set."));
      return *doc;
    };
    // Page and line counts depend on the layout, so the document is paginated before they are
    // read.
    trap.Try([&] { need().Repaginate(); });

    for (int k = 0; k < 4; ++k) {
      if (!options.data[k]) continue;
      QString item;
      // The item is appended only when the read succeeds; a property that fails leaves no label
      // without a value.
      if (trap.Try([&] {
            const QVariant v = need().BuiltInDocumentProperty(kProperty[k]);
            if (!v.isValid()) throw WordError(kErrGeneric, QStringLiteral("No value."));
            item = StatLabel(k) + v.toString();
          }))
        view.Append(item);
      // The shown text comes straight from the property, but the total needs a 32-bit number. A
      // larger value is therefore displayed and yet not added.
      if (options.sum) trap.Try([&] { AddTo(totals[k], ToLong(need().BuiltInDocumentProperty(kProperty[k]))); });
    }

    // The text is extracted once for both counts, and not at all if neither is chosen. If
    // extraction fails, text stays empty.
    if (options.data[4] || options.data[5]) trap.Try([&] { text = ExtractAllText(need()); });

    if (options.data[4]) {
      const int32_t chinese = CountChineseCharacters(text);
      // A count of zero Chinese characters is left out of the row, whereas the English word count
      // below is written even when it is 0.
      if (chinese > 0) {
        view.Append(StatLabel(4) + QString::number(chinese));
        if (options.sum) trap.Try([&] { AddTo(totals[4], chinese); });
      }
    }
    if (options.data[5]) {
      const int32_t n = CountEnglishWords(text);
      view.Append(StatLabel(5) + QString::number(n));
      if (options.sum) trap.Try([&] { AddTo(totals[5], n); });
    }

    // Closed without saving, in a Try of its own, so that the row still gets its line end if the
    // close fails.
    trap.Try([&] { need().Close(false); });
    doc.reset();
    view.Append(kCrLf);
    view.Repaint();
  };

  RunOperation(spec, entries, view, step);
}

}  // namespace stats
