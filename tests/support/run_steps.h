#pragma once
// Runs as the tests and benchmarks drive them: the usual option set, a run
// named like the replace run, and a step that only opens, saves and closes.
// Header-only and free of GoogleTest, so the benchmarks include it too.

#include "automation/error_trap.h"
#include "automation/run.h"
#include "automation/word.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace testing_run {

// The options a content run switches off in every instance.
inline automation::OptionSet UsualOptions() {
  using automation::WordOption;
  return {WordOption::SaveNormalPrompt, WordOption::CheckSpellingAsYouType, WordOption::CheckGrammarAsYouType,
          WordOption::SuggestSpellingCorrections, WordOption::CheckGrammarWithSpelling};
}

inline automation::RunSpec ReplaceLikeSpec() {
  automation::RunSpec spec;
  spec.actionName = QStringLiteral("批量内容替换操作");
  spec.options = UsualOptions();
  spec.completionText = QStringLiteral("字符替换完成！");
  return spec;
}

// Open (starting the entry's instance first in WPS mode), save, close.
// afterOpen runs right after the open, whether or not it succeeded. An
// openPassword is the dummy that makes protected documents fail.
inline automation::DocumentStep OpenSaveCloseStep(std::optional<QString> openPassword = std::nullopt,
                                                  std::function<void(automation::RunContext&)> afterOpen = {}) {
  return [openPassword = std::move(openPassword), afterOpen = std::move(afterOpen)](automation::RunContext& ctx) {
    ctx.StartWordForEntry();
    automation::ErrorTrap& trap = ctx.Trap();
    std::shared_ptr<automation::WordDocument> doc;
    trap.Try([&] {
      automation::OpenArgs args;
      args.fileName = ctx.Entry();
      args.passwordDocument = openPassword;
      args.passwordIsDummy = openPassword.has_value();  // as find and replace passes it
      doc = ctx.Word()->Documents().Open(args);
    });
    if (afterOpen) afterOpen(ctx);
    if (!doc) return;
    trap.Try([&] { doc->Save(); });
    trap.Try([&] { doc->Close(); });
  };
}

}  // namespace testing_run
