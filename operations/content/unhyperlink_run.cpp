/*
 * Describes and carries out a batch run that strips hyperlinks, automatic numbering, comments and
 * fields from Word documents. RunUnHyperlink copies the options, builds the run's specification
 * from them and hands RunOperation a step to work on an entry. That step opens the document, does
 * the ticked removals, then saves and closes. Its statements go through the run's error trap one
 * by one, so a failed removal does not keep the later ones from being tried.
 */
#include "operations/content/unhyperlink_run.h"

namespace content {

using automation::WordError;

// The first part ends in a space that separates it from the second. With both ticked the two
// captions are joined; with only comments or fields ticked neither test adds anything.
QString UnHyperlinkActionName(const UnHyperlinkOptions& o) {
  QString name;
  if (o.unHyperlink) name = QStringLiteral("批量取消文档超链接 ");
  if (o.autoLists) name += QStringLiteral("批量取消文档自动序号");
  return name;
}

automation::RunSpec UnHyperlinkRunSpec(const UnHyperlinkOptions& options) {
  automation::RunSpec spec;
  spec.actionName = UnHyperlinkActionName(options);
  spec.options = {automation::WordOption::CheckGrammarAsYouType, automation::WordOption::SuggestSpellingCorrections,
                  automation::WordOption::CheckGrammarWithSpelling, automation::WordOption::SaveNormalPrompt};
  // Built from actionName, so that must be set first. With an empty name the text is just the
  // closing word.
  spec.completionText = spec.actionName + QStringLiteral("完成！");
  const bool any = options.Any();
  spec.checks = [any](automation::RunView&) { return any; };  // nothing ticked: a silent end
  spec.blankEntrySkipsStep = true;
  spec.busyOrder = automation::RunSpec::BusyOrder::ButtonWordPointer;
  spec.endSteps = automation::DefaultEndSteps();
  return spec;
}

void UnHyperlinkDocumentStep(const UnHyperlinkOptions& o, automation::RunContext& ctx) {
  automation::ErrorTrap& trap = ctx.Trap();
  ctx.StartWordForEntry();

  std::shared_ptr<automation::WordDocument> doc;
  trap.Try([&] {
    automation::OpenArgs args;
    args.fileName = ctx.Entry();
    doc = ctx.Word()->Documents().Open(args);
    // A null result without an exception is turned into an error, so the trap learns of it before
    // the step returns.
    if (!doc) throw WordError(automation::kErrCannotOpen, QStringLiteral("The document could not be opened."));
  });
  // Every later statement needs the document; the trap keeps the first error.
  if (!doc) return;

  if (o.unHyperlink) {
    // Stays 0 if the count cannot be read, and the loop is then skipped. Going backwards matters
    // because a deletion renumbers the links after it: of three, deleting 1 first would leave only
    // 1 and 2, and Item(3) would no longer exist.
    int n = 0;
    trap.Try([&] { n = doc->Hyperlinks()->Count(); });
    // From the last one back, the collection fetched anew each time.
    for (int k = n; k >= 1; --k) trap.Try([&] { doc->Hyperlinks()->Item(k)->Delete(); });
  }
  if (o.autoLists) {
    std::vector<std::shared_ptr<automation::WordList>> lists;
    // The loop runs only if the whole collection was fetched; after that, one list that fails does
    // not stop the others.
    if (trap.Try([&] { lists = doc->Lists(); }))
      for (const auto& list : lists) trap.Try([&] { list->ConvertNumbersToText(); });
  }
  if (o.deleteComments) {
    std::vector<std::shared_ptr<automation::WordComment>> comments;
    if (trap.Try([&] { comments = doc->Comments(); }))
      for (const auto& comment : comments) trap.Try([&] { comment->Delete(); });
  }
  if (o.delYu) {
    // The collection is fetched only when at least one field was counted, so a failed count, which
    // leaves 0, also skips it.
    int count = 0;
    trap.Try([&] { count = doc->FieldsCount(); });
    std::vector<std::shared_ptr<automation::WordField>> fields;
    if (count >= 1 && trap.Try([&] { fields = doc->Fields(); }))
      for (const auto& field : fields) trap.Try([&] { field->Unlink(); });
  }
  // Reached even when a removal failed, so whatever did succeed is saved. Closing has its own trap
  // and is tried even if the save fails.
  trap.Try([&] { doc->Save(); });
  trap.Try([&] { doc->Close(true); });
}

automation::RunResult RunUnHyperlink(const UnHyperlinkOptions& options, const QStringList& entries,
                                     automation::RunView& view) {
  // The step captures its own copy, so it does not depend on the lifetime of the caller's options.
  const UnHyperlinkOptions copy = options;
  return automation::RunOperation(UnHyperlinkRunSpec(copy), entries, view,
                                  [copy](automation::RunContext& ctx) { UnHyperlinkDocumentStep(copy, ctx); });
}

}  // namespace content
