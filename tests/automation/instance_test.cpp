// StartWordApplication: what each instance is told, in which order, and
// that a failing statement does not stop the rest.
#include "tests/automation/skeleton_support.h"

namespace skeleton_test {
namespace {

using Instance = SkeletonTest;

// The whole call list is compared, so an extra, missing or reordered call fails the test. Options
// is fetched again before each option is set, which is why it appears in pairs with the settings.
TEST_F(Instance, ConfiguresOptionsAlertsScreenAndMacrosInOrder) {
  struct Case {
    OptionSet options;
    bool visibleFirst;
    QStringList calls;
  };
  // An empty option set must not touch Options at all, as the last row shows, while alerts, screen
  // updating, macro security and the watchdog are set in all three rows.
  const std::vector<Case> cases = {
      {{WordOption::SaveNormalPrompt, WordOption::CheckSpellingAsYouType, WordOption::CheckGrammarAsYouType,
        WordOption::SuggestSpellingCorrections, WordOption::CheckGrammarWithSpelling},
       false,
       {"Options", "SaveNormalPrompt=0", "Options", "CheckSpellingAsYouType=0", "Options", "CheckGrammarAsYouType=0",
        "Options", "SuggestSpellingCorrections=0", "Options", "CheckGrammarWithSpelling=0", "DisplayAlerts=0",
        "ScreenUpdating=0", "AutomationSecurity=3", "Watchdog=120"}},
      // Printing: Visible false before the options.
      {{WordOption::CheckGrammarAsYouType, WordOption::SuggestSpellingCorrections,
        WordOption::CheckGrammarWithSpelling},
       true,
       {"Visible=0", "Options", "CheckGrammarAsYouType=0", "Options", "SuggestSpellingCorrections=0", "Options",
        "CheckGrammarWithSpelling=0", "DisplayAlerts=0", "ScreenUpdating=0", "AutomationSecurity=3", "Watchdog=120"}},
      {{}, false, {"DisplayAlerts=0", "ScreenUpdating=0", "AutomationSecurity=3", "Watchdog=120"}},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    ErrorTrap trap;
    auto app = StartWordApplication(c.options, trap, c.visibleFirst);
    ASSERT_TRUE(app) << i;
    EXPECT_FALSE(trap.HasError()) << i;
    // The fake is shared by all the rows and keeps a record for each instance, so the newest
    // record belongs to this row.
    const auto& rec = word_.Instances().back();
    EXPECT_EQ(rec.calls, c.calls) << i;
    for (const auto& [option, value] : rec.optionsSet) EXPECT_FALSE(value) << "an option was switched on";
    // Visible has a recorded value only if it was set, so this also proves that it is left alone
    // when visibleFirst is false.
    EXPECT_EQ(rec.visible.has_value(), c.visibleFirst) << i;
    EXPECT_EQ(rec.quits, 0);
  }
}

TEST_F(Instance, AFailingStatementIsSkippedAndTheFirstErrorKept) {
  struct Case {
    // The name given to FailCall. Options and SetOption are separate rows because fetching the
    // options and setting one can each fail.
    const char* failing;
    QStringList mustStillRun;
  };
  const std::vector<Case> cases = {
      {"Options", {"DisplayAlerts=0", "ScreenUpdating=0", "AutomationSecurity=3"}},
      {"SetOption", {"DisplayAlerts=0", "ScreenUpdating=0", "AutomationSecurity=3"}},
      {"DisplayAlerts", {"ScreenUpdating=0", "AutomationSecurity=3"}},
      {"ScreenUpdating", {"DisplayAlerts=0", "AutomationSecurity=3"}},
      {"AutomationSecurity", {"DisplayAlerts=0", "ScreenUpdating=0"}},
      {"Watchdog", {"DisplayAlerts=0", "ScreenUpdating=0", "AutomationSecurity=3"}},
  };
  for (const Case& c : cases) {
    // A new fake for each row keeps an injected failure from reaching the next one, and makes
    // index 0 the instance under test.
    testsupport::FakeWord word;
    auto installed = word.Install();
    // The description contains the name of the failing call, so the check below can tell which
    // error the trap kept.
    word.FailCall(c.failing, 4198, QStringLiteral("failed: ") + c.failing);
    ErrorTrap trap;
    auto app = StartWordApplication(Spec().options, trap);
    ASSERT_TRUE(app) << c.failing;
    // Only the presence of each call is checked here, not its order, which the test above covers.
    for (const QString& call : c.mustStillRun) EXPECT_TRUE(word.Instances()[0].calls.contains(call)) << c.failing;
    // A watchdog failure must not reach the trap, because the caller would take it for an error
    // from Word.
    if (QString(c.failing) == "Watchdog") {
      EXPECT_FALSE(trap.HasError()) << "the watchdog is ours, not a Word statement";
    } else {
      EXPECT_EQ(trap.Description(), QStringLiteral("failed: ") + c.failing);
    }
  }
}

// Two ways to get no instance: the creation call fails with its own number and text, which must
// arrive unchanged, or there is no creation function and the code supplies kErrCannotCreate.
TEST_F(Instance, ACreationFailureYieldsNoInstanceAndTheError) {
  word_.FailCreation(429, QStringLiteral("cannot create"));
  ErrorTrap trap;
  EXPECT_FALSE(StartWordApplication(Spec().options, trap));
  EXPECT_EQ(trap.Number(), 429);
  EXPECT_EQ(trap.Description(), QStringLiteral("cannot create"));

  Env().CreateWord = nullptr;  // nothing installed at all
  // A trap keeps its first error, so reusing the one above would still report 429.
  ErrorTrap none;
  EXPECT_FALSE(StartWordApplication(Spec().options, none));
  EXPECT_EQ(none.Number(), kErrCannotCreate);
}

TEST_F(Instance, TheWatchdogFollowsTheEnvironment) {
  // Must be set before the start, which passes the value on to the instance. The first test sees
  // 120 where nothing is changed.
  Env().WatchdogSeconds = 7;
  ErrorTrap trap;
  auto app = StartWordApplication({}, trap);
  ASSERT_TRUE(app);
  EXPECT_EQ(word_.Instances()[0].watchdogSeconds, 7);
}

}  // namespace
}  // namespace skeleton_test
