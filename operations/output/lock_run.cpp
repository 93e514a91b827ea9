/*
 * Sets new passwords in the listed documents and saves each over itself. RunLockInPlace() joins
 * the settings from LockInPlaceRunSpec() with LockInPlaceDocumentStep() and gives both to the
 * shared run, which calls the step per entry. The step calls page() wherever it needs a value, so
 * two reads within one document can differ if the controls changed between them.
 */
#include "operations/output/lock_run.h"

#include "automation/word_passwords.h"
#include "base/paths/paths.h"

namespace output {

using automation::WordError;

QString LockActionName() { return QStringLiteral("批量访问口令设置操作"); }

automation::RunSpec LockInPlaceRunSpec(std::function<void(bool enabled)> otherControlsEnabled) {
  automation::RunSpec spec;
  spec.actionName = LockActionName();
  spec.options = {automation::WordOption::CheckGrammarAsYouType, automation::WordOption::SuggestSpellingCorrections,
                  automation::WordOption::CheckGrammarWithSpelling, automation::WordOption::SaveNormalPrompt};
  spec.completionText = QStringLiteral("密码设置完成！");
  spec.busyOrder = automation::RunSpec::BusyOrder::WordPointerButton;
  spec.otherControlsEnabled = std::move(otherControlsEnabled);
  // Lets the page's edits arrive between entries; it is also why the page has to guard itself
  // against input during the run.
  spec.processEventsPerEntry = true;
  spec.blankEntrySkipsStep = true;
  // The button and the boxes come back after the quit.
  spec.endSteps = {automation::EndStep::RestorePointer, automation::EndStep::ClearProgress,
                   automation::EndStep::Completion,     automation::EndStep::Quit,
                   automation::EndStep::EnableButton,   automation::EndStep::LogOffer};
  return spec;
}

// Works in a fixed order: file checks, Word start, open, passwords, protection, save, close.
// Failures in the file checks or the open end this entry; from there on each call has its own
// trap, so one failing call does not keep the next from being tried.
void LockInPlaceDocumentStep(const LockInPlaceSource& page, automation::RunContext& ctx) {
  automation::ErrorTrap& trap = ctx.Trap();
  const QString& entry = ctx.Entry();

  bool readOnly = false;
  if (!trap.Try([&] {
        if (!paths::FileExists(entry))
          throw WordError(automation::kErrFileNotFound, QStringLiteral("The file does not exist."));
        // Declared outside the lambda because the choice below needs it after the trap has ended.
        readOnly = paths::IsReadOnly(entry);
      }))
    return;
  if (readOnly) {
    if (page().readOnlySkip) return;  // skipped without a trace
    if (!trap.Try([&] {
          if (!paths::MakeWritable(entry))
            throw WordError(automation::kErrSaveFailed,
                            QStringLiteral("The read-only file could not be made writable."));
        }))
      return;
  }

  // Comes after the read-only test, so an entry that is skipped or cannot be made writable does
  // not reach the start of Word.
  ctx.StartWordForEntry();

  std::shared_ptr<automation::WordDocument> doc;
  trap.Try([&] {
    const LockInPlaceOptions o = page();
    automation::OpenArgs args;
    args.fileName = entry;
    args.passwordDocument = o.oldPassword;
    args.writePasswordDocument = o.oldWritePassword;
    // Both current passwords go in with the open call, as the document may need them before it can
    // be changed.
    doc = ctx.Word()->Documents().Open(args);
    if (!doc) throw WordError(automation::kErrCannotOpen, QStringLiteral("The document could not be opened."));
  });
  if (!doc) return;

  // An empty newPassword is still passed on when the box is checked; only the check box decides
  // whether the call is made.
  if (const LockInPlaceOptions o = page(); o.setPassword) trap.Try([&] { doc->SetPassword(o.newPassword); });
  if (const LockInPlaceOptions o = page(); o.setWritePassword)
    trap.Try([&] { doc->SetWritePassword(o.newWritePassword); });
  // No new modify password: the protection goes, with the old one.
  if (page().newWritePassword.isEmpty()) {
    // If ProtectionType() fails, Try() gives false and Unprotect() is not attempted. The enclosing
    // test looks at the text alone, so it also holds when the modify password box is unchecked.
    int type = automation::wdNoProtection;
    if (trap.Try([&] { type = doc->ProtectionType(); }) && type != automation::wdNoProtection)
      trap.Try([&] { doc->Unprotect(page().oldWritePassword); });
  }
  trap.Try([&] { doc->Save(); });
  trap.Try([&] { doc->Close(); });
}

automation::RunResult RunLockInPlace(const LockInPlaceSource& page, const QStringList& entries,
                                     automation::RunView& view,
                                     std::function<void(bool enabled)> otherControlsEnabled) {
  // page is captured by value, so the step holds its own copy of the function; the widgets behind
  // it still have to outlive the run.
  return automation::RunOperation(LockInPlaceRunSpec(std::move(otherControlsEnabled)), entries, view,
                                  [page](automation::RunContext& ctx) { LockInPlaceDocumentStep(page, ctx); });
}

}  // namespace output
