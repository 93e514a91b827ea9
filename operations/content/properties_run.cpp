/*
 * Writes the ticked summary properties into each listed document. RunProperties copies the
 * options, makes a folder for working copies if one is needed, and has RunOperation call
 * PropertiesDocumentStep for the entries. Under WPS a document is saved in place; otherwise it is
 * saved to a working copy, closed, reopened from that copy and saved over the entry. The mask
 * functions turn the ticks into one number and back for the page's settings.
 */
#include "operations/content/properties_run.h"

#include "automation/environment.h"
#include "automation/word_properties.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

namespace content {

using automation::WordError;

namespace {

// The working copies live in a folder of this run only: owner-only, removed
// when the run ends, and removed by the next run when a crash left it.
class CopyFolder {
 public:
  // Leaves path_ empty when the folder cannot be made; PropertiesDocumentStep then records a save
  // failure and leaves the entry unwritten.
  CopyFolder() {
    const QString root = QDir::tempPath() + QStringLiteral("/pelmaron-copies-%1").arg(::getuid());
    QDir().mkpath(root);
    ::chmod(QFile::encodeName(root).constData(), 0700);
    Sweep(root);
    // Gives a name such as 1234-9f3a01bc. The process id comes first because Sweep reads it from
    // there; the random part keeps two folders of one process apart.
    path_ = root + QStringLiteral("/%1-%2").arg(::getpid()).arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
    if (QDir().mkdir(path_))
      ::chmod(QFile::encodeName(path_).constData(), 0700);
    else
      path_.clear();
  }
  ~CopyFolder() {
    if (!path_.isEmpty()) QDir(path_).removeRecursively();
  }
  // Not copyable, since two owners would both remove the same folder.
  CopyFolder(const CopyFolder&) = delete;
  CopyFolder& operator=(const CopyFolder&) = delete;
  const QString& Path() const { return path_; }

 private:
  // A folder whose program is gone: its name starts with that process id.
  static void Sweep(const QString& root) {
    for (const QFileInfo& f : QDir(root).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
      bool ok = false;
      // Takes the part before the first dash, so 1234-9f3a01bc gives 1234.
      const pid_t pid = static_cast<pid_t>(f.fileName().section(u'-', 0, 0).toLongLong(&ok));
      // Names without a leading number are left alone. Zero and negative values must not reach
      // kill, where they address process groups.
      if (!ok || pid <= 0) continue;
      // Signal 0 sends nothing and only tests whether the process exists. ESRCH means it is gone;
      // with another error, such as EPERM, the folder stays.
      if (::kill(pid, 0) != 0 && errno == ESRCH) QDir(f.absoluteFilePath()).removeRecursively();
    }
  }

  QString path_;
};

}  // namespace

// Keeps the entry's last extension: "report.docx" gives "~_~.docx", and a name without one gives
// "~_~". Entries with the same extension share a name, so the caller removes the copy before and
// after use.
QString WorkingCopyName(const QString& entry) {
  const QString suffix = QFileInfo(entry.trimmed()).suffix();
  return suffix.isEmpty() ? QStringLiteral("~_~") : QStringLiteral("~_~.") + suffix;
}

// Bit k stands for property k: ticks on 0 and 2 give 1 + 4 = 5.
int PropertyMask(const std::array<bool, kPropertyCount>& ticked) {
  int mask = 0;
  for (int k = 0; k < kPropertyCount; ++k)
    if (ticked[k]) mask |= 1 << k;
  return mask;
}

// The inverse of PropertyMask: 5 gives ticks on 0 and 2. Bits from kPropertyCount upwards are
// ignored.
std::array<bool, kPropertyCount> TickedFromMask(int mask) {
  std::array<bool, kPropertyCount> out{};
  for (int k = 0; k < kPropertyCount; ++k) out[k] = (mask & (1 << k)) != 0;
  return out;
}

automation::RunSpec PropertiesRunSpec() {
  automation::RunSpec spec;
  spec.actionName = QStringLiteral("摘要设置");
  spec.emptyListText = QStringLiteral("没有需要设置“属性-摘要”的文档！");
  spec.options = {automation::WordOption::CheckGrammarAsYouType, automation::WordOption::CheckGrammarWithSpelling,
                  automation::WordOption::SaveNormalPrompt, automation::WordOption::SuggestSpellingCorrections,
                  automation::WordOption::CheckSpellingAsYouType};
  spec.completionText = QStringLiteral("属性：摘要设置完成！");
  spec.blankEntrySkipsStep = true;
  spec.busyOrder = automation::RunSpec::BusyOrder::PointerButtonWord;
  // Word is quit before the completion message.
  spec.endSteps = {automation::EndStep::Quit,       automation::EndStep::RestorePointer,
                   automation::EndStep::ClearProgress, automation::EndStep::Completion,
                   automation::EndStep::EnableButton,  automation::EndStep::LogOffer};
  return spec;
}

void PropertiesDocumentStep(const PropertiesOptions& o, const QString& copyFolder, automation::RunContext& ctx) {
  automation::ErrorTrap& trap = ctx.Trap();
  const QString& entry = ctx.Entry();
  ctx.StartWordForEntry();
  // A plain text file keeps no properties: saying it was done would be wrong.
  if (QFileInfo(entry.trimmed()).suffix().compare(QLatin1String("txt"), Qt::CaseInsensitive) == 0) {
    // Thrown inside the trap so that the entry is recorded as failed, where a bare return would
    // pass for success.
    trap.Try([] {
      throw WordError(automation::kErrBadArgument, QStringLiteral("A plain text file cannot hold summary properties."));
    });
    return;
  }

  std::shared_ptr<automation::WordDocument> doc;
  trap.Try([&] {
    automation::OpenArgs args;
    args.fileName = entry;
    doc = ctx.Word()->Documents().Open(args);
    if (!doc) throw WordError(automation::kErrCannotOpen, QStringLiteral("The document could not be opened."));
  });
  if (!doc) return;

  const QStringList& names = automation::SummaryPropertyNames();
  // The names, ticks and texts must share one order. A property that fails is recorded, and the
  // remaining ones are still set.
  for (int k = 0; k < kPropertyCount; ++k)
    if (o.ticked[k]) trap.Try([&] { doc->BuiltInDocumentProperties()->SetValue(names[k], o.texts[k]); });

  if (automation::Env().IsWPS) {
    trap.Try([&] { doc->Save(); });
  } else {
    const QString copy = copyFolder.isEmpty() ? QString() : copyFolder + QLatin1Char('/') + WorkingCopyName(entry);
    // Removed first: only this document's copy may be reopened.
    if (!copy.isEmpty()) QFile::remove(copy);
    const bool wrote = trap.Try([&] {
      if (copy.isEmpty())
        throw WordError(automation::kErrSaveFailed, QStringLiteral("No folder for the working copy could be made."));
      doc->SaveAs(copy);
    });
    // Closes the document before the copy is opened. When SaveAs to the copy failed, the changes
    // end here and the entry is not overwritten.
    trap.Try([&] { doc->Close(); });
    if (wrote) {
      trap.Try([&] {
        automation::OpenArgs args;
        args.fileName = copy;
        doc = ctx.Word()->Documents().Open(args);
      });
      // Saving the reopened copy under the entry's own name is what puts the new properties into
      // the listed file.
      trap.Try([&] { doc->SaveAs(entry); });
    }
    trap.Try([&] { doc->Close(); });
    if (!copy.isEmpty()) QFile::remove(copy);
    return;
  }
  trap.Try([&] { doc->Close(); });
}

automation::RunResult RunProperties(const PropertiesOptions& options, const QStringList& entries,
                                    automation::RunView& view) {
  // The step captures its own copy of the options, so it does not depend on the caller's object.
  const PropertiesOptions copy = options;
  // Made only when needed: the empty-list check ends the run before any file.
  std::shared_ptr<CopyFolder> folder;
  if (!entries.isEmpty() && !automation::Env().IsWPS) folder = std::make_shared<CopyFolder>();
  // The step gets just the path. The local folder object outlives the RunOperation call, and its
  // destructor removes the directory when this function returns.
  const QString path = folder ? folder->Path() : QString();
  return automation::RunOperation(PropertiesRunSpec(), entries, view,
                                  [copy, path](automation::RunContext& ctx) { PropertiesDocumentStep(copy, path, ctx); });
}

}  // namespace content
