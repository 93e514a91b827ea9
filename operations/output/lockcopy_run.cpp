/*
 * Writes a password-protected copy of each listed document into one folder. Spec() supplies the
 * checks and the folder step, RunLockCopy() the work per entry, and the shared run calls them in
 * the order checks, folder, entries. The two halves share one string: the folder step fills it and
 * each entry reads it.
 */
#include "operations/output/lockcopy_run.h"

#include "base/paths/paths.h"
#include "operations/output/lock_run.h"

#include <QFile>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

namespace output {

using automation::MsgButtons;
using automation::MsgIcon;
using automation::MsgResult;
using automation::WordError;

namespace {

// Goes through Qt's own file name encoding, so std::filesystem gets the same bytes QFile would
// use.
std::filesystem::path Native(const QString& path) {
  const QByteArray bytes = QFile::encodeName(path);
  return std::filesystem::path(std::string(bytes.constData(), std::size_t(bytes.size())));
}

// Device and inode: names are case-sensitive here, and a linked folder is
// the same folder.
bool SameFile(const QString& a, const QString& b) {
  // With an error code, equivalent() reports a missing or unreadable path instead of throwing;
  // that counts as not the same file.
  std::error_code ec;
  const bool same = std::filesystem::equivalent(Native(a), Native(b), ec);
  return !ec && same;
}

// "/docs/a.doc" gives "a.doc"; a name with no slash is returned whole.
QString FileNameOf(const QString& entry) {
  const qsizetype slash = entry.lastIndexOf(QLatin1Char('/'));
  return slash < 0 ? entry : entry.mid(slash + 1);
}

// folder receives the output folder once it is made, before the first entry.
automation::RunSpec Spec(const LockCopyOptions& options, std::function<void()> clearPasswords,
                         std::shared_ptr<QString> folder) {
  automation::RunSpec spec;
  spec.actionName = LockActionName();
  spec.options = {automation::WordOption::CheckGrammarAsYouType, automation::WordOption::SuggestSpellingCorrections,
                  automation::WordOption::CheckGrammarWithSpelling, automation::WordOption::SaveNormalPrompt};
  spec.completionText = QStringLiteral("访问口令设置完成！");
  spec.oneInstanceInWpsMode = true;
  spec.blankEntrySkipsStep = true;
  spec.busyOrder = automation::RunSpec::BusyOrder::ButtonWordPointer;
  spec.endSteps = automation::DefaultEndSteps();

  // options is captured by value because the lambda is kept in the spec after Spec() returns.
  spec.checks = [options, clearPasswords](automation::RunView& view) {
    // Compared before the empty test, so "abc" against "" gets the mismatch message, and the
    // silent return is left for two empty boxes.
    if (options.password != options.confirm) {
      view.Message(QStringLiteral("两次输入密码不一致，请重新输入！"), MsgIcon::Information);
      if (clearPasswords) clearPasswords();
      view.Focus(QStringLiteral("txtPassword1"));
      return false;
    }
    if (options.password.isEmpty()) return false;  // silently
    // Trimmed for this test only. Blanks count as 0 characters and "/" as 1, so both are refused;
    // "/a" has 2 and passes.
    if (options.folder.trimmed().size() < 2) {
      view.Message(QStringLiteral("加口令后的文档另存到新的目录中，请选择输出文件路径！"), MsgIcon::Critical);
      view.Focus(QStringLiteral("txtLockDocDir"));
      return false;
    }
    return true;
  };
  // As typed: a folder name may end in blanks.
  spec.beforeLoop = [options, folder](automation::RunContext&) { *folder = paths::EnsureOutputDir(options.folder); };
  return spec;
}

}  // namespace

automation::RunResult RunLockCopy(const LockCopyOptions& options, const QStringList& entries, automation::RunView& view,
                                  std::function<void()> clearPasswords) {
  // Still empty here, as the folder is known only once the checks have passed; the shared pointer
  // lets the later value reach the step.
  auto folder = std::make_shared<QString>();
  const automation::RunSpec spec = Spec(options, std::move(clearPasswords), folder);

  auto step = [options, folder](automation::RunContext& ctx) {
    automation::ErrorTrap& trap = ctx.Trap();
    const QString& entry = ctx.Entry();
    // Joined with no separator, so *folder has to end in one.
    const QString target = *folder + FileNameOf(entry);

    // Asks only when the copy would land on its own source, by whatever path the folder was
    // reached.
    if (paths::FileExists(target) && SameFile(target, entry)) {
      const MsgResult answer =
          ctx.View().Message(QStringLiteral("文件“") + target +
                                 QStringLiteral("”已经存在，是否覆盖原文件？\r\n点击“取消”按钮放弃本次操作。"),
                             MsgIcon::Question, MsgButtons::YesNoCancel, MsgResult::Yes);
      // No leaves out this entry and the run goes on; Cancel ends the loop, and copies already
      // written stay.
      if (answer == MsgResult::No) return;
      if (answer == MsgResult::Cancel) {
        ctx.EndLoop();
        return;
      }
    }

    std::shared_ptr<automation::WordDocument> doc;
    trap.Try([&] {
      automation::OpenArgs args;
      args.fileName = entry;
      doc = ctx.Word()->Documents().Open(args);
      if (!doc) throw WordError(automation::kErrCannotOpen, QStringLiteral("The document could not be opened."));
    });
    if (!doc) return;
    // The password is set before SaveAs() so that the copy is written with it; Save() is never
    // called, which leaves the source file alone when the target is another file.
    trap.Try([&] { doc->SetPassword(options.password); });
    trap.Try([&] { doc->SaveAs(target); });
    trap.Try([&] { doc->Close(); });
  };
  return automation::RunOperation(spec, entries, view, step);
}

}  // namespace output
