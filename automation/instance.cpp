// StartWordApplication: one unattended instance, configured statement by
// statement so that a failing member does not stop the rest.
#include "automation/environment.h"
#include "automation/run.h"

namespace automation {

std::unique_ptr<WordApplication> StartWordApplication(const OptionSet& options, ErrorTrap& trap,
                                                      bool setVisibleFalseFirst) {
  std::unique_ptr<WordApplication> app;
  trap.Try([&] {
    const WordFactory& create = Env().CreateWord;
    if (!create) throw WordError(kErrCannotCreate, QStringLiteral("ActiveX component can't create object."));
    app = create();
    if (!app) throw WordError(kErrCannotCreate, QStringLiteral("ActiveX component can't create object."));
  });
  if (!app) return app;

  if (setVisibleFalseFirst) trap.Try([&] { app->SetVisible(false); });
  // Options fetched anew for every member, as each statement stands alone.
  for (WordOption option : options) trap.Try([&] { app->Options().Set(option, false); });
  trap.Try([&] { app->SetDisplayAlerts(wdAlertsNone); });
  trap.Try([&] { app->SetScreenUpdating(false); });
  trap.Try([&] { app->SetAutomationSecurity(msoAutomationSecurityForceDisable); });

  // Our own guard against documents that hang the office; not a Word
  // statement, so its failure is no failure of the entry.
  ErrorTrap quiet;
  quiet.Try([&] { app->SetWatchdogSeconds(Env().WatchdogSeconds); });
  return app;
}

}  // namespace automation
