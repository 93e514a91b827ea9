/*
 * Converts documents by opening each one and saving it under a new name and type in the output
 * folder. ConvertRunSpec supplies the checks, the folder creation and a prepare step that settles
 * name clashes in list order; ConvertDocumentStep then does the Word work. Both steps derive the
 * target path from the same options and entry through TargetOf, so they agree on it without
 * passing it on. The set of targets is shared by the prepare calls of one run and shows when two
 * entries lead to the same file.
 */
#include "operations/output/convert_run.h"

#include "automation/environment.h"
#include "base/paths/paths.h"

#include <QSet>

#include <QFile>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

namespace output {

using automation::MsgButtons;
using automation::MsgIcon;
using automation::MsgResult;

namespace {

// Encodes the name as Qt does for its own file calls, so the standard library looks at the same
// file.
std::filesystem::path Native(const QString& path) {
  const QByteArray bytes = QFile::encodeName(path);
  return std::filesystem::path(std::string(bytes.constData(), std::size_t(bytes.size())));
}

// Same file by device and inode, however the two paths are spelled.
bool SameFile(const QString& a, const QString& b) {
  std::error_code ec;
  // An error, such as a path that does not exist, counts as "not the same file".
  const bool same = std::filesystem::equivalent(Native(a), Native(b), ec);
  return !ec && same;
}

}  // namespace

QStringList OutputTypeItems(bool docx) {
  QStringList items{QStringLiteral("Word 2003文档(*.doc)"), QStringLiteral("RTF文件(*.RTF)"),
                    QStringLiteral("网页文件(*.htm;*.html)"), QStringLiteral("文本文件(*.txt)"),
                    QStringLiteral("单个网页文件(*.mht)")};
  if (docx) items << QStringLiteral("Word 2007文档(*.docx)");
  return items;
}

QString OutputExtension(const QString& itemText) {
  const QString upper = itemText.toUpper();
  // The first match wins, so order matters: an item with "*.docx" also contains ".DOC" once in
  // upper case. An item with "*.htm;*.html" gives ".HTM".
  for (const char* ext : {".DOCX", ".DOC", ".TXT", ".HTM", ".RTF", ".MHT"})
    if (upper.contains(QLatin1String(ext), Qt::CaseSensitive)) return QLatin1String(ext);
  return {};
}

QString ConvertActionName() { return QStringLiteral("类型转换操作"); }

automation::OptionSet ConvertOptionSet() {
  return {automation::WordOption::CheckGrammarAsYouType, automation::WordOption::SuggestSpellingCorrections,
          automation::WordOption::CheckGrammarWithSpelling};
}

QString SameFileDescription() {
  return QStringLiteral("The output file is the source document itself; it was not overwritten.");
}

namespace {

// Blanks around a typed folder would otherwise name a different folder.
QString OutputFolder(const ConvertOptions& options) {
  // " /out " and "/out/" both give "/out/". The checks have already refused folders too short to
  // be meant.
  QString folder = options.outputFolder.trimmed();
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  return folder;
}

}  // namespace

automation::RunSpec ConvertRunSpec(const ConvertOptions& options) {
  automation::RunSpec spec;
  spec.actionName = ConvertActionName();
  spec.options = ConvertOptionSet();
  spec.emptyListText = QStringLiteral("没有需要转换类型的文档！");
  spec.completionText = QStringLiteral("类型转换完成！");
  spec.progressText = [](int n, const QString& entry) {
    return QStringLiteral("转换第") + QString::number(n) + QStringLiteral("个：") + entry;
  };
  spec.blankEntrySkipsStep = true;
  spec.endSteps = {automation::EndStep::ClearProgress, automation::EndStep::RestorePointer,
                   automation::EndStep::Completion,    automation::EndStep::Quit,
                   automation::EndStep::EnableButton,  automation::EndStep::LogOffer};
  spec.busyOrder = automation::RunSpec::BusyOrder::ButtonPointerWord;

  spec.checks = [options](automation::RunView& v) {
    // Fewer than two characters after trimming refuses an empty field and a bare "/".
    if (options.outputFolder.trimmed().size() < 2) {
      v.Message(QStringLiteral("请选择输出文件路径！"), MsgIcon::Information);
      v.Focus(QStringLiteral("txtOut"));
      return false;
    }
    // One test covers two cases: no item chosen, and an item whose text holds no known extension.
    // Only the message differs.
    if (OutputExtension(options.typeItem).isEmpty()) {
      v.Message(options.typeItem.isEmpty() ? QStringLiteral("请选择要转换输出的文件类型！")
                                           : QStringLiteral("不支持的文件格式！"),
                MsgIcon::Critical);
      return false;
    }
    return true;
  };

  // Trimmed as in OutputFolder, so the folder made here is the one the targets point into.
  spec.beforeLoop = [options](automation::RunContext&) { paths::EnsureOutputDir(options.outputFolder.trimmed()); };
  // Every entry is one open and one save as: any office can take it; the
  // overwrite question is asked before, in list order.
  spec.pooled = true;
  // Shared ownership, because the set must outlive this function and copies of the lambda must see
  // the same targets.
  auto targets = std::make_shared<QSet<QString>>();
  spec.prepareEntry = [options, targets](automation::RunContext& ctx) {
    return ConvertPrepareEntry(options, ctx, *targets);
  };
  return spec;
}

namespace {

// The output path of an entry; throws when the name has no extension.
QString TargetOf(const ConvertOptions& options, const QString& entry) {
  try {
    // With the folder "/out" and the .docx type, "/in/a.doc" leads to "/out/a.docx". The source
    // folder is dropped, so "/in/b/a.doc" leads there too.
    return OutputFolder(options) + paths::GetFileBaseName(entry) + OutputExtension(options.typeItem).toLower();
  } catch (const paths::PathError&) {
    // Turned into a WordError so that the trap around the caller's statement takes it like any
    // Word failure.
    throw automation::WordError(automation::kErrBadArgument,
                                QStringLiteral("Invalid procedure call or argument: the file name has no extension."));
  }
}

}  // namespace

// Returns false for an entry that is not to be converted: no usable name, overwriting declined, or
// target and source being one file.
bool ConvertPrepareEntry(const ConvertOptions& options, automation::RunContext& ctx, QSet<QString>& targets) {
  automation::ErrorTrap& trap = ctx.Trap();
  const QString& entry = ctx.Entry();
  QString target;
  // The wait comes before the existence test, so that a file written by an earlier entry is seen
  // and asked about. Without it two entries could write one target at once.
  if (!trap.Try([&] { target = TargetOf(options, entry); })) return false;
  // An earlier entry of this run may still be writing the same file.
  if (targets.contains(target)) ctx.WaitForEarlierEntries();
  // Entered before the question, so a target declined here still counts as used for later entries.
  targets.insert(target);

  if (paths::FileExists(target)) {
    const MsgResult answer =
        ctx.View().Message(QStringLiteral("同名文件“") + target + QStringLiteral("”已经存在，是否覆盖？"),
                           MsgIcon::Question, MsgButtons::YesNo, MsgResult::Yes);
    if (answer != MsgResult::Yes) return false;
    // Saving a document onto its own path would replace the source.
    if (SameFile(target, entry)) {
      // Recorded as a save failure, since no other statement would log why the entry was left out.
      trap.Record(automation::kErrSaveFailed, SameFileDescription());
      return false;
    }
  }
  return true;
}

void ConvertDocumentStep(const ConvertOptions& options, automation::RunContext& ctx) {
  automation::ErrorTrap& trap = ctx.Trap();
  const QString& entry = ctx.Entry();
  QString target;
  if (!trap.Try([&] { target = TargetOf(options, entry); })) return;

  // Must come before ctx.Word() is read.
  ctx.StartWordForEntry();
  automation::WordApplication* word = ctx.Word();
  if (!word) {
    trap.Record(automation::kErrCannotCreate, QStringLiteral("ActiveX component can't create object."));
    return;
  }
  std::shared_ptr<automation::WordDocument> doc;
  trap.Try([&] {
    automation::OpenArgs args;
    args.fileName = entry;
    doc = word->Documents().Open(args);
  });
  // Also covers an open that returns no document without throwing.
  if (!doc) {
    trap.Record(automation::kErrCannotOpen, QStringLiteral("The document cannot be opened."));
    return;
  }
  trap.Try([&] { doc->SaveAs(target, paths::GetSaveFormat(OutputExtension(options.typeItem))); });
  // Trapped apart from the save, so a failed save still closes the document.
  trap.Try([&] { doc->Close(); });
}

automation::RunResult RunConvert(const ConvertOptions& options, const QStringList& entries, automation::RunView& view) {
  // The step holds its own copy of the options.
  return automation::RunOperation(ConvertRunSpec(options), entries, view,
                                  [options](automation::RunContext& ctx) { ConvertDocumentStep(options, ctx); });
}

}  // namespace output
