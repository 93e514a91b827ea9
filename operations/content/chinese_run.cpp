#include "operations/content/chinese_run.h"

#include "operations/content/entry_checks.h"

namespace content {

using automation::WordError;

QString ChineseCompletionText(const ChineseOptions& o) {
  return o.toTraditional ? QStringLiteral("中文简->繁转换完成！") : QStringLiteral("中文繁->简转换完成！");
}

automation::RunSpec ChineseRunSpec(const ChineseOptions& options) {
  using automation::EndStep;
  using automation::WordOption;
  automation::RunSpec spec;
  spec.actionName = ChineseActionName();
  spec.options = {WordOption::SuggestSpellingCorrections, WordOption::CheckGrammarAsYouType,
                  WordOption::CheckGrammarWithSpelling, WordOption::SaveNormalPrompt};
  spec.completionText = ChineseCompletionText(options);
  // The office starts before the busy state, outside the trap.
  spec.busyOrder = automation::RunSpec::BusyOrder::WordPointerButton;
  // Each entry is one document opened, converted and saved: any office can take it.
  spec.pooled = true;
  // Panel, quit, message, then pointer and button.
  spec.endSteps = {EndStep::ClearProgress,  EndStep::Quit,         EndStep::Completion,
                   EndStep::RestorePointer, EndStep::EnableButton, EndStep::LogOffer};
  return spec;
}

void ChineseDocumentStep(const ChineseOptions& o, automation::RunContext& ctx) {
  automation::ErrorTrap& trap = ctx.Trap();
  const QString& entry = ctx.Entry();

  bool readOnly = false;
  if (ReadOnlyTest(entry, trap, readOnly) && readOnly) {
    if (o.readOnlySkip) return;  // skipped: nothing failed, nothing logged
    MakeWritable(entry, trap);
  }

  ctx.StartWordForEntry();

  std::shared_ptr<automation::WordDocument> doc;
  trap.Try([&] {
    automation::OpenArgs args;
    args.fileName = entry;
    doc = ctx.Word()->Documents().Open(args);
    if (!doc) throw WordError(automation::kErrCannotOpen, QStringLiteral("The document could not be opened."));
  });
  if (!doc) return;  // every later statement needs it

  const int direction =
      o.toTraditional ? automation::wdTCSCConverterDirectionSCTC : automation::wdTCSCConverterDirectionTCSC;
  bool changed = false;
  trap.Try([&] { changed = doc->ContentTCSCConverter(direction, o.commonTerms, true); });
  // Word writes nothing for a document it did not change; a conversion that
  // failed (its table missing) is not written either.
  trap.Try([&] { doc->Close(changed); });
}

automation::RunResult RunChinese(const ChineseOptions& options, const QStringList& entries, automation::RunView& view) {
  const ChineseOptions copy = options;
  return automation::RunOperation(ChineseRunSpec(copy), entries, view,
                                  [copy](automation::RunContext& ctx) { ChineseDocumentStep(copy, ctx); });
}

}  // namespace content
