/*
 * Builds one document out of several by handing RunOperation a RunSpec full of lambdas plus a step
 * for each entry. The checks turn down unusable input, startCheck creates the new document, the
 * step appends one source at a time, and beforeEndSteps saves and closes the result. These lambdas
 * share a single State object, which carries the target path, the open document, the insert count
 * and the save result from one stage to the next. The target path is worked out once, so the
 * checks and the save use the same string.
 */
#include "operations/output/unite_run.h"

#include "base/paths/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

namespace output {

using automation::MsgButtons;
using automation::MsgIcon;
using automation::MsgResult;

namespace {

// The path passes through QFile::encodeName so that std::filesystem gets the same bytes Qt uses
// for file names.
std::filesystem::path Native(const QString& path) {
  const QByteArray bytes = QFile::encodeName(path);
  return std::filesystem::path(std::string(bytes.constData(), std::size_t(bytes.size())));
}

// Creating a file in a folder needs both write and search permission on it, hence W_OK and X_OK
// together.
bool FolderWritable(const QString& folder) {
  return QFileInfo(folder).isDir() && ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

}  // namespace

QString UniteActionName() { return QStringLiteral("文档合并操作"); }

automation::OptionSet UniteOptionSet() {
  return {automation::WordOption::SuggestSpellingCorrections, automation::WordOption::CheckGrammarAsYouType,
          automation::WordOption::CheckGrammarWithSpelling};
}

QString UniteTargetPath(const QString& typed) {
  const QString trimmed = typed.trimmed();
  if (trimmed.isEmpty()) return {};
  // A relative name is resolved against the current folder and then tidied: with /home/docs as
  // current folder, "a/../b.doc" becomes /home/docs/b.doc.
  return QDir::cleanPath(QFileInfo(trimmed).absoluteFilePath());
}

bool SameDocumentFile(const QString& a, const QString& b) {
  if (a.trimmed().isEmpty() || b.trimmed().isEmpty()) return false;
  // The path comparison comes first because it also works for files that do not exist yet, which
  // equivalent cannot match.
  if (QDir::cleanPath(QFileInfo(a).absoluteFilePath()) == QDir::cleanPath(QFileInfo(b).absoluteFilePath()))
    return true;
  std::error_code ec;
  // The error_code overload does not report a missing file by throwing; an error here counts as
  // "not the same file".
  const bool same = std::filesystem::equivalent(Native(a), Native(b), ec);
  return !ec && same;
}

automation::RunResult RunUnite(const UniteOptions& options, const QStringList& entries, automation::RunView& view,
                               const std::function<void(bool)>& pageBreakEnabled) {
  // doc is set by startCheck, filled by the step and released by beforeEndSteps. saveFailed is how
  // the save tells the completion message what happened.
  struct State {
    QString target;
    std::shared_ptr<automation::WordDocument> doc;
    int inserted = 0;
    bool saveFailed = false;
  };
  // The lambdas copy this pointer, not the State, so a change made in one stage is seen in the
  // next.
  auto state = std::make_shared<State>();
  state->target = UniteTargetPath(options.target);
  const QString fewer = QStringLiteral("没有需要合并到一个文档的多个文件！");

  automation::RunSpec spec;
  spec.actionName = UniteActionName();
  spec.options = UniteOptionSet();
  spec.emptyListText = fewer;
  spec.busyOrder = automation::RunSpec::BusyOrder::WordButtonPointer;
  spec.otherControlsEnabled = pageBreakEnabled;
  // One document is built, so one instance serves the whole merge.
  spec.oneInstanceInWpsMode = true;
  spec.endSteps = {automation::EndStep::Quit,         automation::EndStep::RestorePointer,
                   automation::EndStep::Completion,   automation::EndStep::EnableButton,
                   automation::EndStep::ClearProgress, automation::EndStep::LogOffer};

  spec.checks = [entries, state, fewer](automation::RunView& v) {
    if (entries.size() < 2) {
      v.Message(fewer, MsgIcon::Information);
      return false;
    }
    const QString& target = state->target;
    if (target.isEmpty()) {
      v.Message(QStringLiteral("请输入要合成的目标文档名！"), MsgIcon::None);
      return false;
    }
    // Saving over a source would destroy it before it is read.
    for (const QString& entry : entries) {
      // Comparing files and not just text also catches a source reached through a link or a second
      // name.
      if (SameDocumentFile(entry, target)) {
        v.Message(QStringLiteral("目标文档不能是要合并的文档之一，请重新输入文件名！"), MsgIcon::Critical);
        return false;
      }
    }
    // No is the preselected button, and any answer other than Yes ends the checks, leaving the
    // existing file as it is.
    if (paths::FileExists(target) &&
        v.Message(QStringLiteral("输出的文件已经存在，是否覆盖？"), MsgIcon::Question, MsgButtons::YesNo,
                  MsgResult::No) != MsgResult::Yes)
      return false;
    // -1 means that no save format fits this name. The same function supplies the format to SaveAs
    // later, so such a name must stop here.
    if (paths::GetSaveFormat(target) == -1) {
      v.Message(QStringLiteral("不支持的文件格式，请重新输入文件名！"), MsgIcon::Critical);
      return false;
    }
    if (!FolderWritable(QFileInfo(target).absolutePath())) {
      v.Message(QStringLiteral("目标文档所在的文件夹不存在或不可写！"), MsgIcon::Critical);
      return false;
    }
    return true;
  };

  // The target takes the first document's orientation and nothing else of it.
  spec.startCheck = [entries, state](automation::RunContext& ctx) -> QString {
    automation::WordApplication* word = ctx.Word();
    // front() needs a non-empty list; the checks above refuse fewer than two entries.
    const QString first = entries.front();
    int orientation = automation::wdOrientPortrait;
    try {
      automation::OpenArgs args;
      // This opening serves only to read the orientation. The text of the first document comes in
      // later through InsertFile, like that of the others.
      args.fileName = first;
      args.readOnly = true;
      auto doc = word->Documents().Open(args);
      orientation = doc->PageSetup()->Orientation();
      doc->Close(false);
    } catch (const automation::WordError& e) {
      ctx.LogFailure(first, e.Description());
      return QStringLiteral("无法打开要合并的第一个文档：") + first;
    }
    try {
      state->doc = word->Documents().Add();
      state->doc->PageSetup()->SetOrientation(orientation);
    } catch (const automation::WordError& e) {
      ctx.LogFailure(state->target, e.Description());
      // Dropping the half-prepared document leaves a null pointer, which beforeEndSteps takes as
      // nothing to save.
      state->doc.reset();
      return QStringLiteral("无法保存合并后的文档：") + state->target;
    }
    return {};
  };

  const bool pageBreak = options.pageBreak;
  auto step = [state, pageBreak](automation::RunContext& ctx) {
    automation::ErrorTrap& trap = ctx.Trap();
    std::shared_ptr<automation::WordSelection> sel;
    if (!trap.Try([&] { sel = state->doc->Selection(); }) || !sel) return;
    // The selection moves to the end of the document first, so each source lands after what is
    // already there and list order is kept.
    trap.Try([&] { sel->EndKey(automation::wdStory); });
    // Only between two inserted documents: a failed or blank entry adds no break.
    if (pageBreak && state->inserted > 0) trap.Try([&] { sel->InsertBreak(automation::wdPageBreak); });
    // Only a successful insert is counted. If the first entry fails, the count is still 0 at the
    // second, which therefore gets no break before it.
    if (trap.Try([&] { sel->InsertFile(ctx.Entry()); })) ++state->inserted;
  };

  const bool show = options.showResult;
  spec.beforeEndSteps = [state, show](automation::RunContext& ctx) {
    if (!state->doc) return;
    automation::ErrorTrap t;
    t.Try([&] { state->doc->SaveAs(state->target, paths::GetSaveFormat(state->target)); });
    if (t.HasError()) {
      state->saveFailed = true;
      ctx.LogFailure(state->target, t.Description());
    }
    automation::ErrorTrap quiet;
    // The close is tried even after a failed save, so the document is not left open. It has its
    // own trap, and its errors do not alter saveFailed.
    quiet.Try([&] { state->doc->Close(false); });
    state->doc.reset();
    // The target is shown only after the document is closed and its pointer released, and only if
    // the save succeeded.
    if (!state->saveFailed && show) ctx.View().OpenDocument(state->target);
  };
  spec.completion = [state](automation::RunView& v) {
    if (state->saveFailed)
      v.Message(QStringLiteral("无法保存合并后的文档：") + state->target, MsgIcon::Critical);
    else
      v.Message(QStringLiteral("文档合并完成！"), MsgIcon::Information);
  };

  return automation::RunOperation(spec, entries, view, step);
}

}  // namespace output
