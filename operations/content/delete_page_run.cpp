#include "operations/content/delete_page_run.h"

#include "base/paths/paths.h"

#include <limits>

namespace content {

using automation::WordError;

std::optional<int> PageNumber(const QString& text) {
  if (text.isEmpty()) return std::nullopt;
  for (QChar c : text)
    if (c < u'0' || c > u'9') return std::nullopt;
  bool ok = false;
  const qlonglong n = text.toLongLong(&ok);
  if (!ok || n > std::numeric_limits<int>::max()) return std::nullopt;
  return int(n);
}

int ChosenPage(bool fromEnd, std::optional<int> number, int pageCount) {
  if (!number) return 0;
  // k is the page count plus one: "倒数" n is page k - n.
  const long long k = static_cast<long long>(pageCount) + 1;
  const long long p = fromEnd ? k - *number : *number;
  return (p > 0 && p < k) ? int(p) : 0;
}

automation::RunSpec DeletePageRunSpec() {
  using automation::EndStep;
  using automation::WordOption;
  automation::RunSpec spec;
  spec.actionName = DeletePageActionName();
  spec.options = {WordOption::SuggestSpellingCorrections, WordOption::CheckGrammarAsYouType,
                  WordOption::CheckGrammarWithSpelling, WordOption::SaveNormalPrompt};
  spec.completionText = QStringLiteral("处理完成！");
  spec.busyOrder = automation::RunSpec::BusyOrder::ButtonPointerWord;
  // Each entry is one document opened, changed and saved: any office can take it.
  spec.pooled = true;
  // Panel, quit, message, then pointer and button: the hourglass stays
  // while the completion message shows.
  spec.endSteps = {EndStep::ClearProgress,  EndStep::Quit,         EndStep::Completion,
                   EndStep::RestorePointer, EndStep::EnableButton, EndStep::LogOffer};
  return spec;
}

void DeletePageDocumentStep(const DeletePageOptions& o, automation::RunContext& ctx) {
  automation::ErrorTrap& trap = ctx.Trap();
  const QString& entry = ctx.Entry();

  if (entry.size() < kDeletePageAttributePathLimit) {
    trap.Try([&] {
      if (!paths::FileExists(entry))
        throw WordError(automation::kErrFileNotFound,
                        entry.trimmed().isEmpty() ? QStringLiteral("The list entry is blank: there is no file to open.")
                                                  : QStringLiteral("The file does not exist."));
      if (paths::IsReadOnly(entry) && !paths::MakeWritable(entry))
        throw WordError(automation::kErrSaveFailed, QStringLiteral("The read-only file could not be made writable."));
    });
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

  std::shared_ptr<automation::WordPages> pages;
  trap.Try([&] { pages = doc->Pages(); });
  bool deleted = false;
  bool deleteFailed = false;
  bool removed = false;
  if (pages) {
    int count = 0;
    if (trap.Try([&] { count = pages->Count(); })) {
      const int p = ChosenPage(o.fromEnd, PageNumber(o.number), count);
      if (p > 0) deleteFailed = !trap.Try([&] { deleted = pages->Delete(p); });
    }
    trap.Try([&] { removed = pages->RemoveTrailingBreak(); });
  }
  // Word writes nothing for an unchanged document; a deletion that failed
  // half-way is not written either, so the file keeps all its pages.
  trap.Try([&] { doc->Close((deleted || removed) && !deleteFailed); });
}

automation::RunResult RunDeletePage(const DeletePageOptions& options, const QStringList& entries,
                                    automation::RunView& view) {
  const DeletePageOptions copy = options;
  return automation::RunOperation(DeletePageRunSpec(), entries, view,
                                  [copy](automation::RunContext& ctx) { DeletePageDocumentStep(copy, ctx); });
}

}  // namespace content
