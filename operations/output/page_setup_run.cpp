/*
 * Sets page margins and orientation in each listed document and saves it in place. The checks trim
 * and test the margin texts in the caller's options, and the step then reads those same texts, so
 * options must outlive the run and is changed by it. A document whose type cannot hold page setup
 * is recorded as an error and closed unsaved.
 */
#include "operations/output/page_setup_run.h"

#include "operations/output/number_text.h"

#include <cmath>
#include <memory>
#include <utility>

namespace output {

using automation::MsgIcon;

// The empty result means no usable number: "2.5" gives 2.5 and "-1" gives -1, but "1e3", "2 cm"
// and "" give none. Blanks are not trimmed here, so the caller has to do it.
std::optional<float> ReadCentimetres(const QString& text) {
  const std::optional<double> number = ReadDecimal(text);
  if (!number) return std::nullopt;
  const float value = float(*number);
  if (!std::isfinite(value)) return std::nullopt;  // beyond single precision
  return value;
}

QString PageSetupActionName() { return QStringLiteral("页面设置操作"); }

automation::OptionSet PageSetupOptionSet() {
  return {automation::WordOption::SuggestSpellingCorrections, automation::WordOption::CheckGrammarAsYouType,
          automation::WordOption::CheckGrammarWithSpelling};
}

QString NoPageSetupDescription() { return QStringLiteral("This file type cannot keep page margins or orientation."); }

automation::RunResult RunPageSetup(PageSetupOptions& options, const QStringList& entries, automation::RunView& view,
                                   std::function<void(bool enabled)> otherControls) {
  automation::RunSpec spec;
  spec.actionName = PageSetupActionName();
  spec.options = PageSetupOptionSet();
  spec.emptyListText = QStringLiteral("没有需要设置的文档！");
  spec.completionText = QStringLiteral("页面设置完成！");
  // The step carries no state from one entry to the next and only reads options, which the pooled
  // setting below relies on.
  spec.busyOrder = automation::RunSpec::BusyOrder::ButtonPointerWord;
  // Each entry is one document opened, changed and saved: any office can take it.
  spec.pooled = true;
  spec.otherControlsEnabled = std::move(otherControls);
  spec.endSteps = {automation::EndStep::ClearProgress, automation::EndStep::RestorePointer,
                   automation::EndStep::Completion,    automation::EndStep::Quit,
                   automation::EndStep::EnableButton,  automation::EndStep::LogOffer};

  // Index k means the same side here, in marginTexts and in the switch below: top, bottom, left,
  // right. Static, so the lambda can use it without a capture.
  static const char* const boxes[4] = {"txtPage_0", "txtPage_1", "txtPage_2", "txtPage_3"};
  spec.checks = [&options](automation::RunView& v) {
    // With margins off the texts are neither trimmed nor tested, and the step ignores them too.
    if (!options.margins) return true;
    for (int k = 0; k < 4; ++k) {
      QString& text = options.marginTexts[size_t(k)];
      text = text.trimmed();
      // An empty box is allowed and means that this margin stays as it is. The first bad one stops
      // the run and gets the focus.
      if (!text.isEmpty() && !ReadCentimetres(text)) {
        v.Message(QStringLiteral("请输入合法的页边距值！"), MsgIcon::Information);
        v.Focus(QLatin1String(boxes[k]));
        return false;
      }
    }
    return true;
  };

  // The boxes as the checks left them (trimmed).
  auto step = [&options](automation::RunContext& ctx) {
    automation::ErrorTrap& trap = ctx.Trap();
    ctx.StartWordForEntry();
    std::shared_ptr<automation::WordDocument> doc;
    trap.Try([&] {
      automation::OpenArgs args;
      args.fileName = ctx.Entry();
      args.passwordDocument = QString();
      doc = ctx.Word()->Documents().Open(args);
    });
    if (!doc) return;

    // Starts as true, so if the query itself fails the document is still processed.
    bool keeps = true;
    trap.Try([&] { keeps = doc->KeepsPageSetup(); });
    if (!keeps) {
      // Saving would rewrite the file and report a change that is not there.
      trap.Record(automation::kErrBadArgument, NoPageSetupDescription());
      trap.Try([&] { doc->Close(false); });
      return;
    }

    if (options.margins) {
      for (size_t k = 0; k < 4; ++k) {
        if (options.marginTexts[k].isEmpty()) continue;
        // One trap per margin: if setting the top fails, the other three are still tried.
        trap.Try([&] {
          const std::optional<float> cm = ReadCentimetres(options.marginTexts[k]);
          if (!cm) throw automation::WordError(automation::kErrBadArgument, QStringLiteral("The margin is not valid."));
          // Word measures margins in points, 72 to the inch, so 2.54 cm becomes 72.
          const float points = automation::CentimetersToPoints(*cm);
          const std::shared_ptr<automation::WordPageSetup> setup = doc->PageSetup();
          switch (k) {
            case 0:
              setup->SetTopMargin(points);
              break;
            case 1:
              setup->SetBottomMargin(points);
              break;
            case 2:
              setup->SetLeftMargin(points);
              break;
            default:
              setup->SetRightMargin(points);
              break;
          }
        });
      }
    }
    // Independent of the margins: either part can be on alone, and with both off the document is
    // just opened and saved.
    if (options.orientation)
      trap.Try([&] {
        doc->PageSetup()->SetOrientation(options.landscape ? automation::wdOrientLandscape
                                                           : automation::wdOrientPortrait);
      });
    // Saved once: closing with SaveChanges after a save writes nothing new.
    trap.Try([&] { doc->Save(); });
    trap.Try([&] { doc->Close(false); });
  };

  return automation::RunOperation(spec, entries, view, step);
}

}  // namespace output
