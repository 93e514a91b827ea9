/*
 * Works out a new name for each listed document and moves the file to it. RunRename checks the
 * options once, then takes every entry through the same path: resolve it, build the new name,
 * compare, test length and presence, move. The name functions are pure and signal "skip this
 * entry" with nullopt, while the move helpers return 0 or an errno value that Decide turns into an
 * outcome. After a successful move the view's entry is rewritten, so the list goes on naming the
 * file under its new path.
 */
#include "operations/output/rename_run.h"

#include "base/paths/paths.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace output {

using automation::MsgIcon;

// Case counts only if at least one of the two parts changes. With both on Keep the test falls
// through to option3 and, with that off, to None, on which RunRename ends without a message.
RenameMode ChooseRenameMode(bool option1, bool option4, bool option3, bool optInsert, LetterCase prefix,
                            LetterCase suffix) {
  if (option1) return RenameMode::Replace;
  if (option4 && (prefix != LetterCase::Keep || suffix != LetterCase::Keep)) return RenameMode::Case;
  if (option3) return optInsert ? RenameMode::Insert : RenameMode::Delete;
  return RenameMode::None;
}

bool HasInvalidChar(const QString& text) {
  // The slash matters beyond Windows rules: NewPath appends the name to the folder as it stands,
  // so a typed "/" would lead into another folder.
  static const QString invalid = QStringLiteral("\\\"/:*?<>|");
  for (const QChar c : text)
    if (invalid.contains(c)) return true;
  return false;
}

QString InvalidCharMessage() { return QStringLiteral("文件名不能包括以下字符：\r\n\\ / :  * ? \" < > |"); }

QString ExistsMessage(const QString& path) { return path + QStringLiteral("\r\n\r\n同名文件已存在。该文件改名取消！"); }

QString LengthMessage(const QString& path) {
  return QStringLiteral("文件：") + path + QStringLiteral(" 的新文件名超过Windows文件名最大长度，改名取消！");
}

QString MoveFailedMessage(const QString& path, int error) {
  QString reason;
  switch (error) {
    case ENAMETOOLONG:
      reason = QStringLiteral("新文件名过长");
      break;
    case ENOENT:
      reason = QStringLiteral("文件不存在");
      break;
    case EACCES:
    case EPERM:
      reason = QStringLiteral("没有权限");
      break;
    case EROFS:
      reason = QStringLiteral("文件系统只读");
      break;
    case EBUSY:
      reason = QStringLiteral("文件正在使用");
      break;
    default:
      // Takes every other errno, including the EEXIST that MoveThroughTemporary returns when all
      // its names are taken. strerror answers in the locale's encoding, hence fromLocal8Bit.
      reason = QString::fromLocal8Bit(std::strerror(error));
      break;
  }
  return QStringLiteral("文件：") + path + QStringLiteral(" 改名失败（") + reason + QStringLiteral("），改名取消！");
}

// " 12 " gives 12; "", "3a" and "32768" give nullopt. "-5" passes here, so the functions that use
// a position turn negative values away themselves.
std::optional<int> ReadInt16(const QString& text) {
  bool ok = false;
  const int v = text.trimmed().toInt(&ok, 10);
  if (!ok || v < -32768 || v > 32767) return std::nullopt;
  return v;
}

RenameCheck CheckRenameOptions(const RenameOptions& o) {
  RenameCheck end;  // proceed false, no notice: a silent end
  auto notice = [](const QString& text, MsgIcon icon, RenameField focus) {
    return RenameCheck{false, RenameNotice{text, icon, focus}};
  };
  switch (o.mode) {
    case RenameMode::None:
      return end;
    case RenameMode::Replace:
      // Only the replacement can bring new characters into the name, so the find text is not
      // tested for them. An empty replacement is allowed and simply removes the text found.
      if (HasInvalidChar(o.replaceText))
        return notice(InvalidCharMessage(), MsgIcon::Information, RenameField::txtRChar);
      if (o.findText.isEmpty())
        return notice(QStringLiteral("没有输入文件名中要替代的字符！"), MsgIcon::Question, RenameField::txtSChar);
      break;
    case RenameMode::Case:
      break;
    case RenameMode::Insert:
      if (o.insertText.isEmpty()) return end;
      if (HasInvalidChar(o.insertText))
        return notice(InvalidCharMessage(), MsgIcon::Information, RenameField::TxtInsert);
      if (o.insertPos.isEmpty())
        return notice(QStringLiteral("请输入插入文件名的位置！"), MsgIcon::Information, RenameField::txtInsertPos);
      // A position that is no number cannot rename anything: end before touching a file.
      if (!ReadInt16(o.insertPos)) return end;
      break;
    case RenameMode::Delete: {
      if (o.deleteCount.trimmed().isEmpty() || o.deletePos.trimmed().isEmpty()) return end;
      const auto count = ReadInt16(o.deleteCount);
      // Unlike a bad position, which is judged per entry, a count below 1 can delete nothing from
      // any entry and ends the whole run.
      if (!count || *count < 1) return end;
      if (!ReadInt16(o.deletePos)) return end;
      break;
    }
  }
  return RenameCheck{true, std::nullopt};
}

// Matches without regard to case. For base "aAbA", find "a" and replacement "x", all gives "xxbx"
// and the first hit alone gives "xAbA".
QString ReplaceInBaseName(const QString& base, const QString& find, const QString& replacement, bool all) {
  // An empty find text would match at the same spot for ever, since from would not advance.
  if (find.isEmpty()) return base;
  QString out;
  qsizetype from = 0;
  for (;;) {
    const qsizetype hit = base.indexOf(find, from, Qt::CaseInsensitive);
    if (hit < 0) break;
    out += QStringView(base).mid(from, hit - from);
    out += replacement;
    // The search goes on behind the hit in the old text, so a replacement that contains the find
    // text is not replaced again.
    from = hit + find.size();
    if (!all) break;
  }
  out += QStringView(base).mid(from);
  return out;
}

QString ApplyLetterCase(const QString& text, LetterCase letterCase) {
  switch (letterCase) {
    case LetterCase::Upper:
      return text.toUpper();
    case LetterCase::Lower:
      return text.toLower();
    case LetterCase::Keep:
      break;
  }
  return text;
}

// For "abcd", text "X" and position 1 the result is "aXbcd", or "abcXd" from the end. Position 0
// and position length are both valid and mean the two edges; anything beyond skips the entry.
std::optional<QString> InsertIntoBaseName(const QString& base, const QString& text, int position, bool fromEnd) {
  const qsizetype length = base.size();
  if (position < 0 || position > length) return std::nullopt;
  const qsizetype at = fromEnd ? length - position : position;
  return base.left(at) + text + base.mid(at);
}

// Position is the number of characters kept before the cut, or behind it when counting from the
// end. For "abcdef", position 2 and count 3 the front way gives "ab" + "f" and the end way gives
// "a" + "ef". A position past the base name leaves it unchanged, and RunRename then skips the
// entry as already so named.
std::optional<QString> DeleteFromBaseName(const QString& base, int position, int count, bool fromEnd) {
  if (position < 0 || count < 0) return std::nullopt;
  const qint64 length = base.size();
  if (!fromEnd) {
    const qint64 rest = qint64(position) + count;  // characters from position n + c + 1 on
    return base.left(position) + (rest < length ? base.mid(qsizetype(rest)) : QString());
  }
  const qint64 keepFront = length - position - count;
  return (keepFront > 0 ? base.left(qsizetype(keepFront)) : QString()) + base.right(position);
}

// Splits the name so that the modes work on the base alone; only Case touches the extension too.
// No dot is added when joining, so the extension has to bring its own.
std::optional<QString> NewFileName(const QString& p, const RenameOptions& o) {
  QString base;
  try {
    base = paths::GetFileBaseName(p);
  } catch (const paths::PathError&) {
    return std::nullopt;
  }
  const QString ext = paths::GetFileExtension(p);
  switch (o.mode) {
    case RenameMode::None:
      return std::nullopt;
    case RenameMode::Replace:
      return ReplaceInBaseName(base, o.findText, o.replaceText, o.replaceAll) + ext;
    case RenameMode::Case:
      return ApplyLetterCase(base, o.baseCase) + ApplyLetterCase(ext, o.extCase);
    case RenameMode::Insert: {
      // Parsed again for each entry, so this function does not depend on CheckRenameOptions having
      // run first.
      const auto n = ReadInt16(o.insertPos);
      if (!n) return std::nullopt;
      const auto b = InsertIntoBaseName(base, o.insertText, *n, o.insertFromEnd);
      if (!b) return std::nullopt;
      return *b + ext;
    }
    case RenameMode::Delete: {
      const auto n = ReadInt16(o.deletePos);
      const auto c = ReadInt16(o.deleteCount);
      if (!n || !c) return std::nullopt;
      const auto b = DeleteFromBaseName(base, *n, *c, o.deleteFromEnd);
      if (!b) return std::nullopt;
      return *b + ext;
    }
  }
  return std::nullopt;
}

// Plain joining: the folder part must keep its closing slash. MoveThroughTemporary relies on the
// same form.
QString NewPath(const QString& p, const QString& newName) { return paths::GetFileFolder(p) + newName; }

// RunRename refuses a length equal to the limit, so Replace accepts up to 247 characters and
// Insert up to 254, counted over the whole path.
int LengthLimit(RenameMode mode) {
  switch (mode) {
    case RenameMode::Replace:
      return 248;
    case RenameMode::Insert:
      return 255;
    default:
      return 0;
  }
}

bool EntryExists(const QString& path) {
  if (path.isEmpty()) return false;
  struct stat st;
  // lstat does not follow links, which is why a dangling link still counts as present. Any failure
  // reads as absent; the final word on the target lies with MoveNoReplace.
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}


namespace {

bool SameFile(const QByteArray& a, const QByteArray& b) {
  struct stat sa, sb;
  if (::lstat(a.constData(), &sa) != 0 || ::lstat(b.constData(), &sb) != 0) return false;
  // Inode numbers are unique only within one device, so both values must match. Two hard links to
  // one file match as well.
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool DiffersOnlyInCase(const QString& a, const QString& b) { return a != b && a.compare(b, Qt::CaseInsensitive) == 0; }

// The answers to a flag or call that the kernel or file system does not know, as opposed to a real
// refusal of this rename.
bool NotSupported(int error) { return error == EINVAL || error == ENOSYS || error == ENOTSUP; }

// The kernel tests the target and renames in one step, giving EEXIST if the name is taken.
int RenameNoReplace(const QByteArray& from, const QByteArray& to) {
  return ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0 ? 0 : errno;
}

int LinkUnlink(const QByteArray& from, const QByteArray& to) {
  // link() fails with EEXIST when the target name is present, and that keeps this method from
  // replacing anything.
  if (::link(from.constData(), to.constData()) != 0) return errno;
  if (::unlink(from.constData()) != 0) {
    // Saved before the cleanup, because the second unlink may overwrite errno. The cleanup removes
    // the new name again, so the file is left with its old one.
    const int error = errno;
    ::unlink(to.constData());
    return error;
  }
  return 0;
}

// rename(2) by itself replaces an existing target, so the check comes first. EEXIST is set by hand
// to let Decide treat this method like the other two.
int CheckThenRename(const QByteArray& from, const QByteArray& to) {
  struct stat st;
  if (::lstat(to.constData(), &st) == 0) return EEXIST;
  return ::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
}

int MoveWith(MoveMethod method, const QByteArray& from, const QByteArray& to) {
  switch (method) {
    case MoveMethod::LinkUnlink:
      return LinkUnlink(from, to);
    case MoveMethod::CheckThenRename:
      return CheckThenRename(from, to);
    default:
      return RenameNoReplace(from, to);
  }
}

// A case-only change where both names lead to one file: either a case-
// insensitive file system or two hard links. Going through a free temporary
// name renames in the first case and is rolled back in the second.
MoveResult MoveThroughTemporary(const QString& from, const QString& to, MoveMethod method) {
  const QByteArray f = QFile::encodeName(from);
  const QByteArray t = QFile::encodeName(to);
  const QString folder = paths::GetFileFolder(from);
  for (int i = 0; i < 100; ++i) {
    // The temporary name stays in the source folder, so both moves remain on one file system.
    // Process id and counter keep it apart from names of other runs.
    const QByteArray tmp = QFile::encodeName(folder + QStringLiteral(".~rename-%1-%2").arg(::getpid()).arg(i));
    const int error = MoveWith(method, f, tmp);
    if (error == EEXIST) continue;
    if (error != 0) return {MoveOutcome::Failed, error, method};
    // On a case-insensitive file system the target became free when the file left its old name.
    // With two hard links the other link still holds it, and this move reports EEXIST.
    const int second = MoveWith(method, tmp, t);
    if (second == 0) return {MoveOutcome::Moved, 0, method};
    // Puts the file back under its old name before the refusal is reported.
    MoveWith(method, tmp, f);
    return {second == EEXIST ? MoveOutcome::Exists : MoveOutcome::Failed, second, method};
  }
  return {MoveOutcome::Failed, EEXIST, method};
}

// Only EEXIST needs a closer look, since the entry in the way may be the source itself. The same
// path gives Same, a case-only change goes through a temporary name, and anything else is a real
// clash.
MoveResult Decide(MoveMethod method, int error, const QString& from, const QString& to) {
  if (error == 0) return {MoveOutcome::Moved, 0, method};
  if (error != EEXIST) return {MoveOutcome::Failed, error, method};
  const QByteArray f = QFile::encodeName(from);
  const QByteArray t = QFile::encodeName(to);
  if (from == to && SameFile(f, t)) return {MoveOutcome::Same, 0, method};
  if (DiffersOnlyInCase(from, to) && SameFile(f, t)) return MoveThroughTemporary(from, to, method);
  return {MoveOutcome::Exists, EEXIST, method};
}

}  // namespace

// A method named by the caller is tried alone and its result is final. Auto steps down to the next
// method only when an error shows that the present one does not work here.
MoveResult MoveNoReplace(const QString& from, const QString& to, MoveMethod method) {
  const QByteArray f = QFile::encodeName(from);
  const QByteArray t = QFile::encodeName(to);
  if (method == MoveMethod::Auto || method == MoveMethod::RenameNoReplace) {
    const int error = RenameNoReplace(f, t);
    if (method == MoveMethod::RenameNoReplace || !NotSupported(error))
      return Decide(MoveMethod::RenameNoReplace, error, from, to);
    method = MoveMethod::Auto;  // the file system lacks the flag
  }
  if (method == MoveMethod::Auto || method == MoveMethod::LinkUnlink) {
    const int error = LinkUnlink(f, t);
    // No hard links here (FAT, some network mounts) or the source is a folder.
    const bool noLinks = error == EPERM || error == ENOTSUP || error == ENOSYS || error == EMLINK || error == EXDEV;
    // Errors such as ENOENT or EEXIST would come back from any method, so they are decided here
    // and not retried.
    if (method == MoveMethod::LinkUnlink || !noLinks) return Decide(MoveMethod::LinkUnlink, error, from, to);
  }
  return Decide(MoveMethod::CheckThenRename, CheckThenRename(f, t), from, to);
}

QString FieldName(RenameField field) {
  switch (field) {
    case RenameField::txtSChar:
      return QStringLiteral("txtSChar");
    case RenameField::txtRChar:
      return QStringLiteral("txtRChar");
    case RenameField::TxtInsert:
      return QStringLiteral("TxtInsert");
    case RenameField::txtInsertPos:
      return QStringLiteral("txtInsertPos");
    case RenameField::None:
      break;
  }
  return QString();
}

RenameSummary RunRename(const QStringList& entries, const RenameOptions& options, automation::RunView& view) {
  RenameSummary summary;
  if (entries.isEmpty()) {
    view.Message(QStringLiteral("没有需要改名的文档！"), MsgIcon::Information);
    return summary;
  }
  if (options.mode == RenameMode::None) return summary;
  const RenameCheck check = CheckRenameOptions(options);
  if (!check.proceed) {
    if (check.notice) {
      view.Message(check.notice->text, check.notice->icon);
      view.Focus(FieldName(check.notice->focus));
    }
    return summary;
  }
  // Set once the checks are passed, even if every entry is then skipped.
  summary.ran = true;
  const int limit = LengthLimit(options.mode);
  const bool caseMode = options.mode == RenameMode::Case;
  // The index is also the row given to SetEntry, so skipped entries must still count.
  for (int i = 0; i < entries.size(); ++i) {
    const QString p = paths::ResolveEntry(entries.at(i));
    if (p.isEmpty()) continue;
    const auto name = NewFileName(p, options);
    if (!name) continue;
    const QString target = NewPath(p, *name);
    // In Case mode a change of case is the whole point, so only an identical path is skipped. In
    // the other modes "A.doc" to "a.doc" counts as no change.
    if (caseMode ? target == p : target.compare(p, Qt::CaseInsensitive) == 0) continue;
    if (limit > 0 && target.size() >= limit) {
      view.Message(LengthMessage(p), MsgIcon::Information);
      ++summary.refused;
      continue;
    }
    // Case mode leaves this out: on a case-insensitive file system the target would be found every
    // time, being the file itself. MoveNoReplace tells the two situations apart.
    if (!caseMode && EntryExists(target)) {
      view.Message(ExistsMessage(p), MsgIcon::Exclamation);
      ++summary.refused;
      continue;
    }
    const MoveResult moved = MoveNoReplace(p, target);
    switch (moved.outcome) {
      case MoveOutcome::Moved:
        view.SetEntry(i, target);
        ++summary.moved;
        break;
      case MoveOutcome::Same:
        break;
      case MoveOutcome::Exists:
        view.Message(ExistsMessage(p), MsgIcon::Exclamation);
        ++summary.refused;
        break;
      case MoveOutcome::Failed:
        view.Message(MoveFailedMessage(p, moved.error), MsgIcon::Information);
        ++summary.refused;
        break;
    }
  }
  view.Message(QStringLiteral("处理完成！"), MsgIcon::Information);
  return summary;
}

}  // namespace output
