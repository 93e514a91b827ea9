#pragma once
// Page setup: margins in centimetres (one box per side, a blank box leaves
// that side alone) and the orientation, set in every listed document, which
// is then saved in place.

#include "automation/run.h"
#include "automation/view.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

namespace output {

// What the page-setup rows hold when the button is pressed.
struct PageSetupOptions {
  bool margins = false;                // ChkPrintArea
  std::array<QString, 4> marginTexts;  // txtPage(0..3): top, bottom, left, right
  bool orientation = false;            // ChkPrintOrientation
  bool landscape = false;              // OptLandscape chosen, else OptPortrait
};

// Digits with an optional sign and at most one decimal separator ('.' or
// the locale's), in centimetres; nothing for any other text.
std::optional<float> ReadCentimetres(const QString& text);

QString PageSetupActionName();
automation::OptionSet PageSetupOptionSet();
QString NoPageSetupDescription();  // logged for a plain-text file

// Checks, then sets up each entry. The margin check trims the boxes it
// examines: options.marginTexts holds the trimmed texts afterwards, for the
// page to show. otherControls disables the two check boxes with the button
// and enables them again.
automation::RunResult RunPageSetup(PageSetupOptions& options, const QStringList& entries, automation::RunView& view,
                                   std::function<void(bool enabled)> otherControls = {});

}  // namespace output
