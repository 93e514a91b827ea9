/*
 * Connects the convert and rename widgets to the main window's start, shutdown and resize phases.
 * Each entry returns numbered steps holding small functions that call the widget, and the window's
 * page table gets the entries from the two factories at the end.
 */
#include "operations/output/output_pages.h"

#include "automation/environment.h"
#include "operations/output/convert_page.h"
#include "operations/output/rename_page.h"

namespace output {
namespace {

class ConvertEntry final : public ui::WidgetPage<ConvertPage> {
 public:
  std::vector<ui::PageStep> StartUpSteps() override {
    // The output types; .docx only while the server handles it.
    return {{15, 0, [this](automation::ErrorTrap& trap) {
               // Reads widget_ and the .docx flag when the step runs, not when the list is built.
               trap.Try([&] { widget_->FillOutputTypes(automation::Env().IsDocxSupported); });
             }}};
  }
};

class RenameEntry final : public ui::WidgetPage<RenamePage> {
 public:
  std::vector<ui::PageStep> StartUpSteps() override {
    RenamePage* p = widget_;
    // Wraps a RenamePage method in a step with its own trap. p is copied when the list is built,
    // so the widget has to exist by then and outlive the steps.
    auto trapped = [p](void (RenamePage::*fn)()) {
      return [p, fn](automation::ErrorTrap& trap) { trap.Try([&] { (p->*fn)(); }); };
    };
    // Steps 16 and 22 are shared with other pages; the subs keep the
    // rename controls in their place among them.
    return {{16, 1, trapped(&RenamePage::RestoreStartState)},
            {22, 1, trapped(&RenamePage::RestoreReplaceMode)},
            {22, 3, trapped(&RenamePage::RestoreInsertDelete)},
            {23, 0, trapped(&RenamePage::RestoreRenameType)}};
  }
  std::vector<ui::PageStep> ShutdownSteps() override {
    RenamePage* p = widget_;
    // Unlike the start-up steps, these make their calls without using the trap they are handed.
    return {{4, 0, [p](automation::ErrorTrap&) { p->SaveInsertPositions(); }},
            {5, 0, [p](automation::ErrorTrap&) { p->SaveInsertTexts(); }},
            {6, 0, [p](automation::ErrorTrap&) { p->SaveReplaceMode(); }},
            {8, 0, [p](automation::ErrorTrap&) { p->SaveRenameType(); }}};
  }
  // The base class handles the frames first; the panels inside the widget are laid out after that.
  void Resize(const std::vector<QGroupBox*>& frames) override {
    ui::OperationPage::Resize(frames);
    widget_->LayoutPanels();
  }
};

}  // namespace

std::unique_ptr<ui::OperationPage> MakeConvertPage() { return std::make_unique<ConvertEntry>(); }
std::unique_ptr<ui::OperationPage> MakeRenamePage() { return std::make_unique<RenameEntry>(); }

}  // namespace output
