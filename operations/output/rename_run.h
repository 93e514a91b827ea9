#pragma once
// Renaming the listed document files: the new name per mode as pure
// functions, the checks, a move that never replaces an existing entry, and
// the run over a plain list of entries. No office is involved.

#include "automation/view.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace output {

enum class RenameMode { None, Replace, Case, Insert, Delete };
// Item indexes of CmbPrefix / CmbSuffix.
enum class LetterCase { Keep = 0, Upper = 1, Lower = 2 };
// The page's boxes a check can send the focus to.
enum class RenameField { None, txtSChar, txtRChar, TxtInsert, txtInsertPos };

// The page's controls as the run reads them; texts exactly as typed.
struct RenameOptions {
  RenameMode mode = RenameMode::None;
  QString findText;                        // txtSChar
  QString replaceText;                     // txtRChar
  bool replaceAll = false;                 // CmbRenameReplace on "所有"
  LetterCase baseCase = LetterCase::Keep;  // CmbPrefix
  LetterCase extCase = LetterCase::Keep;   // CmbSuffix
  QString insertText;                      // TxtInsert
  QString insertPos;                       // txtInsertPos
  bool insertFromEnd = false;              // CmbRenameInsertPos(0) on "倒数"
  QString deletePos;                       // TxtDeletePos
  QString deleteCount;                     // TxtDelete
  bool deleteFromEnd = false;              // CmbRenameInsertPos(1) on "倒数"
};

// The option buttons tested in the run's order; None when nothing runs.
RenameMode ChooseRenameMode(bool option1, bool option4, bool option3, bool optInsert, LetterCase prefix,
                            LetterCase suffix);

bool HasInvalidChar(const QString& text);
QString InvalidCharMessage();
QString ExistsMessage(const QString& path);
QString LengthMessage(const QString& path);
QString MoveFailedMessage(const QString& path, int error);

// A text read as a 16-bit integer (blanks around it allowed); nullopt when it
// is no number or lies outside the 16-bit range.
std::optional<int> ReadInt16(const QString& text);

struct RenameNotice {
  QString text;
  automation::MsgIcon icon = automation::MsgIcon::Information;
  RenameField focus = RenameField::None;
};
struct RenameCheck {
  bool proceed = false;
  std::optional<RenameNotice> notice;  // none: a silent end (or go on)
};
// The mode's checks before any entry is touched.
RenameCheck CheckRenameOptions(const RenameOptions& options);

// New base names. nullopt: the entry is skipped without a message.
QString ReplaceInBaseName(const QString& base, const QString& find, const QString& replacement, bool all);
QString ApplyLetterCase(const QString& text, LetterCase letterCase);
std::optional<QString> InsertIntoBaseName(const QString& base, const QString& text, int position, bool fromEnd);
std::optional<QString> DeleteFromBaseName(const QString& base, int position, int count, bool fromEnd);

// The new file name (no folder) of path p; nullopt skips the entry silently
// (no dot after the last "/", an insert position beyond the base name, a
// position that is no 16-bit number).
std::optional<QString> NewFileName(const QString& p, const RenameOptions& options);
// The new path: p's folder part followed by the new name.
QString NewPath(const QString& p, const QString& newName);
// Acceptance limit on the new path's length in characters; 0 for none.
int LengthLimit(RenameMode mode);

// Something (file, folder, link, dangling link) exists at path.
bool EntryExists(const QString& path);

enum class MoveMethod { Auto, RenameNoReplace, LinkUnlink, CheckThenRename };
enum class MoveOutcome { Moved, Same, Exists, Failed };
struct MoveResult {
  MoveOutcome outcome = MoveOutcome::Failed;
  int error = 0;                       // errno of a failure
  MoveMethod used = MoveMethod::Auto;  // the method that decided
};
// Renames from to to without ever replacing what exists at to. Auto uses
// renameat2(RENAME_NOREPLACE) and falls back to link()+unlink(), then to an
// existence check and rename(2), on file systems that lack the former.
MoveResult MoveNoReplace(const QString& from, const QString& to, MoveMethod method = MoveMethod::Auto);

// The object name of a field's text box, for RunView::Focus.
QString FieldName(RenameField field);

struct RenameSummary {
  bool ran = false;  // passed the checks and went through the entries
  int moved = 0;
  int refused = 0;  // target exists, too long, or the move failed
};

RenameSummary RunRename(const QStringList& entries, const RenameOptions& options, automation::RunView& view);

}  // namespace output
