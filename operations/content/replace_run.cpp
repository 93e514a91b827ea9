#include "operations/content/replace_run.h"

#include "automation/find_codes.h"
#include "operations/content/entry_checks.h"

#include <QFileInfo>

namespace content {

using automation::FindReplace;
using automation::WordError;

namespace {

FindReplace SpecOf(const ReplaceOptions& o) {
  FindReplace spec;
  spec.findText = o.findText;
  spec.replaceWith = o.replaceWith;
  spec.matchCase = o.matchCase;
  spec.matchByte = o.matchByte;
  return spec;
}

void ReplaceInShapes(const FindReplace& spec, automation::WordDocument& doc, automation::ErrorTrap& trap) {
  std::vector<std::shared_ptr<automation::WordShape>> shapes;
  if (!trap.Try([&] { shapes = doc.Shapes(); })) return;
  for (const auto& shape : shapes) {
    bool hasText = false;
    // A shape whose text frame cannot be examined is left alone, group or not.
    if (!trap.Try([&] { hasText = shape->HasText(); })) continue;
    if (hasText) {
      trap.Try([&] { shape->ReplaceAll(spec); });
      continue;
    }
    int type = 0;
    if (!trap.Try([&] { type = shape->Type(); }) || type != automation::msoGroup) continue;
    int count = 0;
    if (!trap.Try([&] { count = shape->GroupItemsCount(); })) continue;
    for (int j = 1; j <= count; ++j) {
      std::shared_ptr<automation::WordShape> item;
      bool itemHasText = false;
      if (!trap.Try([&] {
            item = shape->GroupItem(j);
            itemHasText = item && item->HasText();
          }))
        continue;
      if (itemHasText) trap.Try([&] { item->ReplaceAll(spec); });
    }
  }
}

void ReplaceInHyperlinks(const ReplaceOptions& o, automation::WordDocument& doc, automation::ErrorTrap& trap) {
  int count = 0;
  if (!trap.Try([&] { count = doc.HyperlinksCount(); })) return;
  for (int k = 1; k <= count; ++k)
    trap.Try([&] { doc.SetHyperlinkAddress(k, ReplaceInAddress(doc.HyperlinkAddress(k), o.findText, o.replaceWith)); });
}

}  // namespace

QString ReplaceInAddress(const QString& address, const QString& find, const QString& with) {
  if (find.isEmpty()) return address;
  QString out = address;
  return out.replace(find, with, Qt::CaseInsensitive);
}

automation::RunSpec ReplaceRunSpec(const ReplaceOptions& options) {
  automation::RunSpec spec;
  spec.actionName = ReplaceActionName();
  spec.options = {automation::WordOption::SaveNormalPrompt, automation::WordOption::CheckSpellingAsYouType,
                  automation::WordOption::CheckGrammarAsYouType, automation::WordOption::SuggestSpellingCorrections,
                  automation::WordOption::CheckGrammarWithSpelling};
  spec.completionText = QStringLiteral("字符替换完成！");
  const QString findText = options.findText;
  spec.checks = [findText](automation::RunView& view) {
    if (findText.isEmpty()) {  // untrimmed: blanks are a valid find text
      view.Message(QStringLiteral("请输入要替换的字符！"), automation::MsgIcon::Information);
      view.Focus(QStringLiteral("txtFind"));
      return false;
    }
    return true;
  };
  // End steps: pointer, panel, message, button, quit (the skeleton's defaults).
  // Each entry is one document opened, replaced in and saved: any office can take it.
  spec.pooled = true;
  spec.endSteps = automation::DefaultEndSteps();
  return spec;
}

void ReplaceDocumentStep(const ReplaceOptions& o, automation::RunContext& ctx) {
  automation::ErrorTrap& trap = ctx.Trap();
  const QString& entry = ctx.Entry();

  bool readOnly = false;
  if (ReadOnlyTest(entry, trap, readOnly) && readOnly) {
    if (o.readOnlySkip) return;  // skipped: nothing failed, nothing logged
    MakeWritable(entry, trap);
  }

  ctx.StartWordForEntry();
  if (entry.trimmed().isEmpty()) return;
  // A special character Word does not accept fails the document before it is
  // opened: it is logged and left as it was.
  if (!trap.Try([&] {
        automation::ParseFindText(o.findText);
        automation::ParseReplacement(o.replaceWith);
      }))
    return;

  std::shared_ptr<automation::WordDocument> doc;
  trap.Try([&] {
    automation::WordApplication* word = ctx.Word();
    if (!word) throw WordError(automation::kErrCannotCreate, QStringLiteral("The office could not be started."));
    automation::OpenArgs args;
    args.fileName = entry;
    args.passwordDocument = DummyOpenPassword();
    args.passwordIsDummy = true;
    doc = word->Documents().Open(args);
    if (!doc) throw WordError(automation::kErrCannotOpen, QStringLiteral("The document could not be opened."));
  });
  // Every later statement needs the document; without it they would only fail
  // in turn, and the trap keeps the first error anyway.
  if (!doc) return;

  const FindReplace spec = SpecOf(o);
  trap.Try([&] { doc->ReplaceAllInMainText(spec); });
  if (o.replaceShape) ReplaceInShapes(spec, *doc, trap);
  if (o.hyperLink) ReplaceInHyperlinks(o, *doc, trap);
  trap.Try([&] { doc->SetPassword(QString()); });
  trap.Try([&] { doc->Save(); });
  trap.Try([&] { doc->Close(); });
}

automation::RunResult RunReplace(const ReplaceOptions& options, const QStringList& entries, automation::RunView& view) {
  const ReplaceOptions copy = options;
  return automation::RunOperation(ReplaceRunSpec(copy), entries, view,
                                  [copy](automation::RunContext& ctx) { ReplaceDocumentStep(copy, ctx); });
}

}  // namespace content
