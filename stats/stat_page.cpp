/*
 * Opens the statistics dialog modally when its page is activated, and builds no controls in the
 * host's frames.
 */
#include "stats/stat_page.h"

#include "stats/frmStat.h"
#include "ui/modal.h"
#include "ui/page_host.h"

namespace stats {
namespace {

class StatEntry final : public ui::OperationPage {
 public:
  void Build(ui::PageHost&, const std::vector<QGroupBox*>&) override {}
  void Activate(ui::PageHost& host) override {
    // The dialog is created anew on each activation, so no earlier report or choice carries over.
    frmStat stat(host, host.Window());
    ui::ShowModal(stat);
  }
};

}  // namespace

std::unique_ptr<ui::OperationPage> MakeStatPage() { return std::make_unique<StatEntry>(); }

}  // namespace stats
