/*
 * Inserts one document into each listed document at a position reached by moving the selection,
 * then saves that document. RunInsert builds the whole run: the checks parse the line count, the
 * start check proves that the document to insert can be opened, and the step handles one entry.
 * The count passes from the checks to the step through a shared State, so the checks have to run
 * first. The step saves only after a successful insertion but closes whatever it opened.
 */
#include "operations/output/insert_run.h"

#include "base/paths/paths.h"
#include "operations/output/unite_run.h"

#include <QRegularExpression>

#include <cfenv>
#include <cmath>
#include <memory>

namespace output {

using automation::MsgIcon;

QString InsertActionName() { return QStringLiteral("文档插入操作"); }

automation::OptionSet InsertOptionSet() {
  return {automation::WordOption::CheckGrammarAsYouType, automation::WordOption::SuggestSpellingCorrections,
          automation::WordOption::CheckGrammarWithSpelling, automation::WordOption::SaveNormalPrompt};
}

std::optional<int> ParseCount(const QString& text) {
  // Accepts " - 12. " and ".5"; refuses empty text, "1e3" and "1,000". The sign is captured apart
  // from the digits because blanks may stand between them.
  static const QRegularExpression number(QStringLiteral("^\\s*([+-]?)\\s*(\\d+\\.?\\d*|\\.\\d+)\\s*$"));
  const QRegularExpressionMatch m = number.match(text);
  if (!m.hasMatch()) return std::nullopt;
  bool ok = false;
  const double value = m.captured(2).toDouble(&ok);
  if (!ok) return std::nullopt;
  // The default rounding mode rounds a half to the even neighbour.
  std::fesetround(FE_TONEAREST);
  // "2.5" gives 2 and "3.5" gives 4.
  double rounded = std::nearbyint(value);
  if (m.captured(1) == QLatin1String("-")) rounded = -rounded;
  // Tested after rounding: "32767.4" becomes 32767 and fits, "32767.5" becomes 32768 and does not.
  if (rounded < -32768 || rounded > 32767) return std::nullopt;
  return int(rounded);
}

QString SelfInsertDescription() {
  return QStringLiteral("The document to insert is this document itself; it was left unchanged.");
}

automation::RunResult RunInsert(const InsertOptions& options, const QStringList& entries, automation::RunView& view) {
  struct State {
    int count = 0;
  };
  // Shared, because the checks write the count and the step reads it later, each from its own
  // lambda.
  auto state = std::make_shared<State>();
  // Blanks around a chosen path name no other file.
  const QString insertDoc = options.insertDoc.trimmed();
  const InsertAt at = options.at;

  automation::RunSpec spec;
  spec.actionName = InsertActionName();
  spec.options = InsertOptionSet();
  spec.completionText = QStringLiteral("批量处理完成！");
  spec.busyOrder = automation::RunSpec::BusyOrder::WordPointerButton;
  spec.endSteps = {automation::EndStep::ClearProgress, automation::EndStep::Quit,
                   automation::EndStep::RestorePointer, automation::EndStep::Completion,
                   automation::EndStep::EnableButton,  automation::EndStep::LogOffer};

  spec.checks = [options, insertDoc, state](automation::RunView& v) {
    if (insertDoc.isEmpty()) {
      v.Message(QStringLiteral("请选择要插入的文档！"), MsgIcon::Information);
      v.Focus(QStringLiteral("txtInsDoc"));
      return false;
    }
    // Start and End need no count, so their text fields are not even parsed.
    if (options.at == InsertAt::AfterLines || options.at == InsertAt::BeforeLines) {
      const bool after = options.at == InsertAt::AfterLines;
      const QString box = after ? QStringLiteral("txtInsPosition") : QStringLiteral("txtInsPosition2");
      // Each direction has its own field; the one not in use may hold anything.
      const std::optional<int> n = ParseCount(after ? options.afterCount : options.beforeCount);
      if (!n) {
        v.Message(QStringLiteral("段数设置错误。正确输入范围 [ 1-999 ]"), MsgIcon::Information);
        v.SelectText(box, 0, 2);
        v.Focus(box);
        return false;
      }
      if (*n < 0) return false;
      state->count = *n;
    }
    return true;
  };

  // Checked once, before any document is touched.
  spec.startCheck = [insertDoc](automation::RunContext& ctx) -> QString {
    ctx.StartWordForEntry();
    try {
      automation::OpenArgs args;
      // A trial open, closed again at once. A bad path then stops the run with one message instead
      // of failing again in every entry.
      args.fileName = insertDoc;
      args.readOnly = true;
      auto doc = ctx.Word()->Documents().Open(args);
      doc->Close(false);
    } catch (const automation::WordError&) {
      return QStringLiteral("无法打开要插入的文档：") + insertDoc;
    }
    // An empty text means no objection; the text returned above is the refusal.
    return {};
  };
  spec.startCheckFocus = QStringLiteral("txtInsDoc");

  auto step = [state, insertDoc, at](automation::RunContext& ctx) {
    automation::ErrorTrap& trap = ctx.Trap();
    const QString& entry = ctx.Entry();
    // Every document gets the same content, whatever the list order.
    if (SameDocumentFile(entry, insertDoc)) {
      // Skipped before Word is started for it, so the entry is not opened at all.
      trap.Record(automation::kErrBadArgument, SelfInsertDescription());
      return;
    }
    // Done before the open, as the document is to be saved in place.
    if (paths::IsReadOnly(entry)) paths::MakeWritable(entry);
    ctx.StartWordForEntry();
    std::shared_ptr<automation::WordDocument> doc;
    trap.Try([&] {
      automation::OpenArgs args;
      args.fileName = entry;
      doc = ctx.Word()->Documents().Open(args);
    });
    // The failed open is already in the trap, and there is nothing to close.
    if (!doc) return;
    std::shared_ptr<automation::WordSelection> sel;
    trap.Try([&] { sel = doc->Selection(); });
    if (sel) {
      using automation::wdLine;
      using automation::wdStory;
      switch (at) {
        case InsertAt::BeforeLines:
          trap.Try([&] { sel->EndKey(wdStory); });
          trap.Try([&] { sel->MoveUp(wdLine, state->count); });
          trap.Try([&] { sel->EndKey(wdLine); });
          break;
        case InsertAt::AfterLines:
          trap.Try([&] { sel->HomeKey(wdStory); });
          trap.Try([&] { sel->MoveDown(wdLine, state->count); });
          trap.Try([&] { sel->EndKey(wdLine); });
          break;
        case InsertAt::Start: trap.Try([&] { sel->HomeKey(wdStory); }); break;
        case InsertAt::End: trap.Try([&] { sel->EndKey(wdStory); }); break;
      }
    }
    // A document whose insertion failed is not written.
    const bool inserted = sel && trap.Try([&] { sel->InsertFile(insertDoc); });
    // Without a selection inserted is false as well, so the file on disk stays as it was.
    if (inserted) trap.Try([&] { doc->Save(); });
    // Reached whether or not the insertion worked; after a failure the changes in memory are
    // dropped.
    trap.Try([&] { doc->Close(false); });
  };

  return automation::RunOperation(spec, entries, view, step);
}

}  // namespace output
