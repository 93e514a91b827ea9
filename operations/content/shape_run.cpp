/*
 * Applies the chosen picture or table settings to the listed documents and saves those that
 * changed. RunShapes makes one private copy of the options; the checks from ShapeRunSpec test it
 * and may cap its texts, and ShapeDocumentStep then reads that same copy, relying on the checks
 * for numbers that parse. For each document KeptBy tells what the file format can hold, and a Pass
 * applies the settings shape by shape, noting whether anything changed and what was lost. Failures
 * on a single shape stay inside the Pass; those of the document go to the context's trap.
 */
#include "operations/content/shape_run.h"

#include "base/paths/paths.h"

#include <cmath>
#include <memory>

namespace content {

using automation::ErrorTrap;
using automation::WordError;

namespace {

// The text is Chinese and has to be decoded as UTF-8; focus is a plain ASCII object name.
void Notice(automation::RunView& view, const char* text, const char* focus) {
  view.Message(QString::fromUtf8(text), automation::MsgIcon::Information);
  view.Focus(QString::fromLatin1(focus));
}

// Above 100 becomes "100", in the box too.
void Clamp(QString& text, const char* objectName, const SetBoxText& setText) {
  const std::optional<int> n = BoxNumber(text);
  // Text that is no number is left alone, as the checks refuse it before they get here.
  if (!n || *n <= 100) return;
  text = QStringLiteral("100");
  // The callback may be empty; the run then uses the capped text without showing it.
  if (setText) setText(QString::fromLatin1(objectName), text);
}

// What the entry's file format keeps of the settings; a setting it would
// lose is not made, and the document is logged instead.
struct Kept {
  bool colour = true;   // colour mode, brightness and contrast
  bool borders = true;  // lines round an inline picture
  bool shadow = true;
};
Kept KeptBy(const QString& entry) {
  Kept k;
  // Takes what follows the last dot, in lower case, so "a.RTF" gives "rtf". Without a dot the
  // whole entry is compared, matches neither case and counts as keeping everything.
  const QString ext = entry.section(QLatin1Char('.'), -1).toLower();
  if (ext == QLatin1String("rtf")) {
    k.borders = k.shadow = false;
  } else if (ext == QLatin1String("htm") || ext == QLatin1String("html")) {
    // A web page links the picture's file as it was and keeps a plain
    // border width.
    k.colour = k.shadow = false;
  }
  return k;
}

// The work on one document. It holds a reference to the options, which must outlive it, and its
// changed and lost members add up over the shapes.
struct Pass {
  Pass(const ShapeOptions& options, Kept kept) : o(options), k(kept) {}
  const ShapeOptions& o;
  const Kept k;
  ErrorTrap shapeTrap;  // failures on one shape: skipped, never logged
  bool changed = false;
  QStringList lost;  // settings the format cannot keep, for the log

  void Lose(const QString& what) {
    // Many shapes can lose the same setting; the log names it once.
    if (!lost.contains(what)) lost << what;
  }

  // Runs one setting on one shape; true when the office took it.
  template <class F>
  void Set(F&& f) {
    if (shapeTrap.Try(std::forward<F>(f))) changed = true;
    // Cleared after each attempt, so a failure on one setting is not carried into the next.
    shapeTrap.Clear();
  }

  void Format(automation::WordPicture& shape) {
    if (!o.any({kBoxColor, kBoxBrightness, kBoxContrast})) return;
    if (!k.colour) {
      // The call only probes: a shape whose picture format cannot be reached had nothing to lose
      // and is not reported.
      if (shapeTrap.Try([&] { shape.PictureFormat(); })) Lose(QStringLiteral("colour, brightness and contrast"));
      shapeTrap.Clear();
      return;
    }
    // The list counts from 0 and the colour type from 1, so the first item is sent as 1.
    if (o.boxes[kBoxColor]) Set([&] { shape.PictureFormat().SetColorType(o.colorIndex + 1); });
    // Percent becomes a fraction: "35" is sent as 0.35. The number is dereferenced untested, here
    // and for contrast and width, because the checks have refused a ticked box without one.
    if (o.boxes[kBoxBrightness])
      Set([&] { shape.PictureFormat().SetBrightness(float(double(*BoxNumber(o.brightnessText)) / 100.0)); });
    if (o.boxes[kBoxContrast])
      Set([&] { shape.PictureFormat().SetContrast(float(double(*BoxNumber(o.contrastText)) / 100.0)); });
  }

  void Width(automation::WordPicture& shape) {
    if (!o.boxes[kBoxWidth]) return;
    // Both sizes are read before anything is set, since the ratio needs the old ones. A shape 640
    // wide and 427 high, set to 200, has the ratio 0.3125 and gets the height 133, rounded down
    // from 133.4375.
    double w = 0, h = 0;
    if (!shapeTrap.Try([&] {
          w = double(shape.Width());
          h = double(shape.Height());
        })) {
      shapeTrap.Clear();
      return;
    }
    // Also keeps the division below from dividing by zero.
    if (w <= 0) return;  // keeps its size
    const long n = long(*BoxNumber(o.widthText));
    const double r = double(n) / w;
    Set([&] { shape.SetWidth(float(n)); });
    // Set after the width, whatever the width did to the height.
    Set([&] { shape.SetHeight(float(std::floor(h * r))); });
  }

  void Borders(automation::WordInlineShape& shape) {
    if (!o.boxes[kBoxBorders]) return;
    // Index 1 takes the lines away and 2 adds a shadow to them; any other value draws plain single
    // lines.
    const bool none = o.bordersIndex == 1;
    const bool shadow = o.bordersIndex == 2;
    if (!k.borders) {
      // Asking for no lines loses nothing in such a file, so it is neither reported nor counted as
      // a change.
      if (!none) Lose(shadow ? QStringLiteral("borders and shadows") : QStringLiteral("borders"));
      return;  // no lines is what the file keeps anyway
    }
    constexpr int sides[] = {automation::wdBorderLeft, automation::wdBorderRight, automation::wdBorderTop,
                             automation::wdBorderBottom};
    for (int side : sides) {
      if (none) {
        Set([&] { shape.Borders().Item(side).SetLineStyle(automation::wdLineStyleNone); });
      } else {
        Set([&] {
          automation::WordBorder& b = shape.Borders().Item(side);
          b.SetLineStyle(automation::wdLineStyleSingle);
          b.SetLineWidth(automation::wdLineWidth100pt);
          b.SetColor(automation::wdColorAutomatic);
        });
      }
    }
    // The four lines are already set by now; only the shadow is reported as lost.
    if (shadow && !k.shadow) {
      Lose(QStringLiteral("shadows"));
      return;
    }
    // Runs for the other choices too, where it turns an existing shadow off.
    Set([&] { shape.Borders().SetShadow(shadow); });
  }

  void Align(automation::WordInlineShape& shape) {
    // The list's order, left, centred, right, is also Word's numbering from 0, so the index is
    // passed on unchanged.
    if (o.boxes[kBoxAlign]) Set([&] { shape.SetParagraphAlignment(o.alignIndex); });
  }
};

}  // namespace

// Blanks around the number are ignored, so " 85 " gives 85. Empty text, other characters and
// values outside the signed 16-bit range, such as "40000", give no number.
std::optional<int> BoxNumber(const QString& text) {
  bool ok = false;
  const int n = text.trimmed().toInt(&ok);
  if (!ok || n < -32768 || n > 32767) return std::nullopt;
  return n;
}

// The checks keep a pointer to options and write capped texts into it, so it must outlive the
// returned spec and be the same object the document step reads.
automation::RunSpec ShapeRunSpec(ShapeOptions& options, SetBoxText setText) {
  automation::RunSpec spec;
  spec.actionName = ShapeActionName();
  spec.options = {automation::WordOption::SuggestSpellingCorrections, automation::WordOption::CheckGrammarAsYouType,
                  automation::WordOption::CheckGrammarWithSpelling, automation::WordOption::SaveNormalPrompt};
  spec.completionText = QStringLiteral("处理完成！");
  spec.busyPointer = false;
  spec.busyOrder = automation::RunSpec::BusyOrder::ButtonWordPointer;
  // Each entry is one document opened, changed and saved: any office can take it.
  spec.pooled = true;
  ShapeOptions* o = &options;
  spec.checks = [o, setText](automation::RunView& view) {
    // Text that is no number (only a paste could bring it) counts as none.
    if (o->boxes[kBoxBrightness] && !BoxNumber(o->brightnessText)) {
      Notice(view, "请输入亮度值 (1-99) ！", "txtPictureBrightness");
      return false;
    }
    if (o->boxes[kBoxContrast] && !BoxNumber(o->contrastText)) {
      Notice(view, "请输入对比度值 (1-99) ！", "txtPictureContrast");
      return false;
    }
    // Capping waits until both texts are known to be numbers, so a refusal above changes neither
    // box.
    if (o->boxes[kBoxBrightness]) Clamp(o->brightnessText, "txtPictureBrightness", setText);
    if (o->boxes[kBoxContrast]) Clamp(o->contrastText, "txtPictureContrast", setText);
    if (o->boxes[kBoxWidth] && o->widthText.trimmed().isEmpty()) {
      Notice(view, "请输入图片宽度像素值！", "txtPicWidth");
      return false;
    }
    // Text that is no number falls back to 0 and is refused together with a typed "0"; an empty
    // box got its own message above.
    if (o->boxes[kBoxWidth] && BoxNumber(o->widthText).value_or(0) == 0) {
      Notice(view, "请输入正确的图片宽度像素值！", "txtPicWidth");
      return false;
    }
    return true;
  };
  using automation::EndStep;
  // The order counts: the office is quit before the completion message, and the log is offered
  // last, with button and pointer already restored.
  spec.endSteps = {EndStep::ClearProgress, EndStep::Quit,           EndStep::Completion,
                   EndStep::EnableButton,  EndStep::RestorePointer, EndStep::LogOffer};
  return spec;
}

void ShapeDocumentStep(const ShapeOptions& o, automation::RunContext& ctx) {
  ErrorTrap& trap = ctx.Trap();
  const QString& entry = ctx.Entry();

  // Always writable, without asking.
  trap.Try([&] {
    // A missing file is passed over here and left for the opening below to report. A failure is
    // recorded by the trap, but the step goes on.
    if (paths::FileExists(entry) && paths::IsReadOnly(entry) && !paths::MakeWritable(entry))
      throw WordError(automation::kErrSaveFailed, QStringLiteral("The read-only file could not be made writable."));
  });

  ctx.StartWordForEntry();

  std::shared_ptr<automation::WordDocument> doc;
  trap.Try([&] {
    automation::OpenArgs args;
    args.fileName = entry;
    doc = ctx.Word()->Documents().Open(args);
    if (!doc) throw WordError(automation::kErrCannotOpen, QStringLiteral("The document could not be opened."));
  });
  if (!doc) return;

  Pass pass(o, KeptBy(entry));
  // Table alignment belongs to the branch without picture settings; one ticked picture box is
  // enough to take the other branch, which does not touch tables.
  const bool pictures = o.any({kBoxColor, kBoxBrightness, kBoxContrast, kBoxBorders, kBoxAlign, kBoxWidth});
  if (!pictures) {
    if (o.boxes[kBoxAlignTable]) {
      std::shared_ptr<automation::WordTables> tables;
      int count = 0;
      if (trap.Try([&] {
            tables = doc->MainTextTables();
            count = tables->Count();
          })) {
        // Word counts tables from 1. Each has its own attempt, so one failure does not stop the
        // rest, and unlike a shape's it goes to the document's trap.
        for (int k = 1; k <= count; ++k)
          if (trap.Try([&] { tables->Item(k)->Rows().SetAlignment(o.alignTableIndex); })) pass.changed = true;
      }
    }
  } else {
    std::vector<std::shared_ptr<automation::WordPicture>> shapes;
    if (trap.Try([&] { shapes = doc->ShapePictures(); })) {
      // Floating pictures get colour settings and width only; borders and paragraph alignment are
      // for the inline ones below.
      for (const auto& shape : shapes) {
        pass.Format(*shape);
        pass.Width(*shape);
      }
    }
    std::vector<std::shared_ptr<automation::WordInlineShape>> inlines;
    if (trap.Try([&] { inlines = doc->InlineShapes(); })) {
      for (const auto& shape : inlines) {
        pass.Format(*shape);
        pass.Borders(*shape);
        pass.Align(*shape);
        pass.Width(*shape);
      }
    }
    // One record per document, made after both loops so that it names everything lost. It does not
    // stop the save.
    if (!pass.lost.isEmpty())
      trap.Record(automation::kErrSaveFailed,
                  QStringLiteral("This file type cannot keep the pictures' %1, which were left as they were; the "
                                 "other settings were saved.")
                      .arg(pass.lost.join(QStringLiteral(", "))));
  }

  // A document where nothing was set stays as it is on disk.
  const bool save = pass.changed;
  // Closing also does the saving. A document whose settings all failed or were lost is closed
  // unsaved.
  trap.Try([&] { doc->Close(save); });
}

automation::RunResult RunShapes(const ShapeOptions& options, const QStringList& entries, automation::RunView& view,
                                SetBoxText setText) {
  // Not const, because the checks may cap its texts. The spec and the step both refer to this
  // local, so it must last until RunOperation returns.
  ShapeOptions copy = options;
  return automation::RunOperation(ShapeRunSpec(copy, std::move(setText)), entries, view,
                                  [&copy](automation::RunContext& ctx) { ShapeDocumentStep(copy, ctx); });
}

}  // namespace content
