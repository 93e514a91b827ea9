/*
 * Puts text, a picture or a document body into the headers and footers of an open document, adds
 * page numbers and saves it. RunHeaderFooter hands a spec and a per-document step to the run
 * skeleton; the step opens the entry, reads the options from the source and picks the single- or
 * multi-section path by the section count. Both paths end in WriteKind, which decides whether a
 * header or footer may be overwritten. Calls on the document go through the run's ErrorTrap one by
 * one, so a failed statement leaves its default value behind and the next ones still run. The
 * source is held by reference and has to outlive the run.
 */
#include "operations/headers/headers_run.h"

#include "automation/word.h"
#include "automation/word_sections.h"
#include "base/paths/paths.h"

#include <memory>
#include <vector>

namespace headers {

using automation::ErrorTrap;
using automation::WordDocument;
using automation::WordError;
using automation::WordHeaderFooter;

namespace {

// How a kind is written: the aligned form right-aligns an emptied kind and
// keeps what the delete left in front of the text; the plain form does not.
enum class Form { Aligned, Plain };

struct Kind {
  int index;
  Form form;
};

using KindGetter = std::function<std::shared_ptr<WordHeaderFooter>()>;

// The getter is called afresh in every statement, so the trap around a statement also covers the
// walk from the document to the header or footer. A failed lookup therefore ends that one
// statement and does not escape from here.
void WriteKind(const SideOptions& side, Form form, const KindGetter& kind, ErrorTrap& trap) {
  // A kind the section does not have shows on no page: nothing to write.
  bool exists = false;
  // A failed lookup counts as a missing kind.
  if (!trap.Try([&] { exists = kind()->Exists(); }) || !exists) return;

  // Both reads must succeed before anything is changed: without them a filled kind could not be
  // told from an empty one.
  QString text;
  int shapes = 0;
  if (!trap.Try([&] { text = kind()->Range()->Text(); })) return;
  if (!trap.Try([&] { shapes = kind()->Range()->InlineShapesCount(); })) return;
  // Word ends a range's text with a paragraph mark, so an empty kind has a size of 1 and "A" plus
  // its mark has 2. A lone picture is caught by the shape count. With replace at 0, size 1 and no
  // shapes is written, while size 2, or size 1 with one shape, is kept. Any other replace value,
  // the grayed 2 included, writes regardless.
  const bool write = side.replace != 0 || (text.size() <= 1 && shapes < 1);
  if (!write) return;

  // Text wins when both options are set; with neither set the kind stays as it is.
  if (side.textOption) {
    trap.Try([&] { kind()->Range()->Delete(); });
    if (form == Form::Aligned) {
      int length = 0;
      trap.Try([&] { length = int(kind()->Range()->Text().size()); });
      // Fewer than two characters means that at most the paragraph mark is left. A failed read
      // keeps length at 0 and so right-aligns too.
      if (length < 2) trap.Try([&] { kind()->Range()->SetParagraphAlignment(automation::wdAlignParagraphRight); });
      trap.Try([&] {
        // The last character, the paragraph mark, is cut before the new text is joined on: "AB"
        // plus mark and the text "C" give "ABC", and a bare mark gives "C".
        const QString left = kind()->Range()->Text();
        kind()->Range()->SetText(left.left(left.size() - 1) + side.text);
      });
    } else {
      trap.Try([&] { kind()->Range()->SetText(side.text); });
    }
  } else if (side.pictureOption) {
    // Both replace the whole kind, and only once the file has been read.
    if (IsDocumentPath(side.path))
      trap.Try([&] { kind()->Range()->InsertFile(side.path); });
    else
      trap.Try([&] { kind()->Range()->AddPicture(side.path); });
  }
}

// Asks the whole Sections collection, not one section. A failed read returns 0, which makes the
// callers skip the kind; they compare with 0 alone, so any other value counts as on.
int DocumentFlag(WordDocument& doc, ErrorTrap& trap, bool firstPage) {
  int value = 0;
  trap.Try([&] {
    const auto sections = doc.Sections();
    value = firstPage ? sections->DifferentFirstPageHeaderFooter() : sections->OddAndEvenPagesHeaderFooter();
  });
  return value;
}

// Section numbers start at 1. The calls in here can throw, so callers run it inside a trapped
// statement.
std::shared_ptr<WordHeaderFooter> KindOf(WordDocument& doc, int section, bool header, int index) {
  const auto s = doc.Sections()->Item(section);
  return header ? s->Headers(index) : s->Footers(index);
}

// Works on section 1 alone, which is enough because this path is taken for documents with at most
// one section.
void SingleSide(const SideOptions& side, bool header, WordDocument& doc, ErrorTrap& trap) {
  using namespace automation;
  // Primary, even pages, first page; a first-page footer is aligned too.
  const std::vector<Kind> kinds = {{wdHeaderFooterPrimary, header ? Form::Aligned : Form::Plain},
                                   {wdHeaderFooterEvenPages, header ? Form::Aligned : Form::Plain},
                                   {wdHeaderFooterFirstPage, Form::Aligned}};
  for (const Kind& k : kinds) {
    // Even-page and first-page kinds are written only while the document uses them; the primary
    // kind needs no such test.
    if (k.index == wdHeaderFooterEvenPages && DocumentFlag(doc, trap, false) == 0) continue;
    if (k.index == wdHeaderFooterFirstPage && DocumentFlag(doc, trap, true) == 0) continue;
    WriteKind(
        side, k.form, [&] { return KindOf(doc, 1, header, k.index); }, trap);
  }
}

}  // namespace

// Two lengths are compared because the endings differ in size: for "A.DOCX" the last four
// characters are "DOCX" and fail, the last five are ".DOCX" and match. Other endings, ".docm"
// among them, are treated as pictures by WriteKind.
bool IsDocumentPath(const QString& path) {
  return path.right(4).compare(QLatin1String(".doc"), Qt::CaseInsensitive) == 0 ||
         path.right(5).compare(QLatin1String(".docx"), Qt::CaseInsensitive) == 0;
}

// Page numbers come after the content, since WriteKind deletes or replaces the whole range and
// could take a number placed earlier with it.
void SingleSectionStep(const HeaderFooterOptions& o, WordDocument& doc, ErrorTrap& trap) {
  if (o.header.set > 0) SingleSide(o.header, true, doc, trap);
  if (o.footer.set > 0) SingleSide(o.footer, false, doc, trap);
  if (o.pageNumber == 1)
    trap.Try([&] {
      // Position 0 means the header; any other value means the footer.
      KindOf(doc, 1, o.position == 0, automation::wdHeaderFooterPrimary)
          ->PageNumbersAdd(o.alignment, o.firstPageNumber == 1);
    });
}

void MultiSectionStep(const HeaderFooterOptions& o, WordDocument& doc, ErrorTrap& trap) {
  using namespace automation;
  int count = 0;
  // If the count cannot be read it stays 0, and none of the loops below touches a section.
  trap.Try([&] { count = doc.Sections()->Count(); });
  // Every section on its own, headers of all sections before any footer;
  // no alignment on this path.
  auto side = [&](const SideOptions& content, bool header) {
    for (int i = 1; i <= count; ++i) {
      for (int k : {int(wdHeaderFooterPrimary), int(wdHeaderFooterFirstPage), int(wdHeaderFooterEvenPages)}) {
        if (k == wdHeaderFooterFirstPage && DocumentFlag(doc, trap, true) == 0) continue;
        if (k == wdHeaderFooterEvenPages && DocumentFlag(doc, trap, false) == 0) continue;
        WriteKind(
            content, Form::Plain, [&] { return KindOf(doc, i, header, k); }, trap);
      }
    }
  };
  if (o.header.set > 0) side(o.header, true);
  if (o.footer.set > 0) side(o.footer, false);
  // Numbers on the pages of every section; only the document's first page
  // goes without one when page 1 is not to be numbered.
  if (o.pageNumber == 1)
    for (int i = 1; i <= count; ++i)
      trap.Try([&] {
        // With three sections and firstPageNumber at 0 the flag is false, true, true; with 1 it is
        // true for all three.
        KindOf(doc, i, o.position == 0, wdHeaderFooterPrimary)
            ->PageNumbersAdd(o.alignment, i > 1 || o.firstPageNumber == 1);
      });
}

void HeaderFooterDocumentStep(HeaderFooterSource& source, automation::RunContext& ctx) {
  ErrorTrap& trap = ctx.Trap();
  const QString& entry = ctx.Entry();
  // An entry with "?" names a file the list could not show: the first file
  // that matches it, unless a file has that very name.
  const QString path = entry.contains(QLatin1Char('?')) ? paths::ResolveEntry(entry) : entry;
  trap.Try([&] {
    // The throw ends this trapped statement, not the step: the failure goes to the trap and the
    // open below is still tried.
    if (paths::IsReadOnly(path) && !paths::MakeWritable(path))
      throw WordError(automation::kErrGeneric, QStringLiteral("The file %1 could not be made writable.").arg(path));
  });

  ctx.StartWordForEntry();
  std::shared_ptr<WordDocument> doc;
  trap.Try([&] {
    automation::OpenArgs args;
    args.fileName = path;
    args.passwordDocument = QString();
    doc = ctx.Word()->Documents().Open(args);
  });
  if (!doc) return;  // every later statement would fail on the missing document

  trap.Try([&] {
    if (doc->ViewType() == automation::wdNormalView) doc->SetViewType(automation::wdPrintView);
  });
  int sections = 0;
  trap.Try([&] { sections = doc->SectionsCount(); });
  // Read again for each document, so a control changed while events run between two documents
  // takes effect from the next one.
  const HeaderFooterOptions options = source.Read();
  // A failed count leaves sections at 0 and takes the single-section path.
  if (sections <= 1)
    SingleSectionStep(options, *doc, trap);
  else
    MultiSectionStep(options, *doc, trap);
  trap.Try([&] { doc->SetPassword(QString()); });
  trap.Try([&] {
    bool major12 = false;
    const QString version = ctx.Word()->Version();
    // The part before the first dot is the major version: "12.0" gives 12 and passes, "11.0" gives
    // 11 and does not. Text that is no number clears the flag, and the document is saved plainly.
    const int major = version.section(QLatin1Char('.'), 0, 0).trimmed().toInt(&major12);
    major12 = major12 && major >= 12;
    // From Word 12 on, a .doc entry is saved under its own full name with the format stated; other
    // entries keep the format they were opened in.
    if (entry.right(4).compare(QLatin1String(".doc"), Qt::CaseInsensitive) == 0 && major12)
      doc->SaveAs(doc->FullName(), automation::wdFormatDocument);
    else
      doc->Save();
  });
  // In a trap of its own, so the document is closed even when the save failed.
  trap.Try([&] { doc->Close(true); });
}

// The lambdas in the returned spec keep a reference to source, which must live as long as the spec
// is used.
automation::RunSpec HeaderFooterRunSpec(HeaderFooterSource& source) {
  using automation::WordOption;
  automation::RunSpec spec;
  spec.actionName = HeaderFooterActionName();
  spec.options = {WordOption::CheckGrammarAsYouType, WordOption::CheckGrammarWithSpelling, WordOption::SaveNormalPrompt,
                  WordOption::SuggestSpellingCorrections, WordOption::CheckSpellingAsYouType};
  spec.checks = [&source](automation::RunView& view) {
    const HeaderFooterOptions o = source.Read();
    // A picture side without a path gets one chance: message, file dialog, then a fresh read. If
    // the path is still empty the check fails, and the footer is not asked about.
    if (o.header.set > 0 && o.header.pictureOption && o.header.path.isEmpty()) {
      view.Message(QStringLiteral("请选择页眉图像文件！"), automation::MsgIcon::Information);
      source.PickHeaderFile();
      if (source.Read().header.path.isEmpty()) return false;
    }
    // Read anew, because the header's dialog may have changed the source.
    const HeaderFooterOptions f = source.Read();
    if (f.footer.set > 0 && f.footer.pictureOption && f.footer.path.isEmpty()) {
      view.Message(QStringLiteral("请选择页脚图像文件！"), automation::MsgIcon::Information);
      source.PickFooterFile();
      if (source.Read().footer.path.isEmpty()) return false;
    }
    return true;
  };
  spec.completionText = QStringLiteral("页眉页脚设置完成！");
  spec.busyOrder = automation::RunSpec::BusyOrder::PointerButtonWord;
  spec.processEventsPerEntry = true;
  spec.quitInWpsMode = false;
  spec.otherControlsEnabled = [&source](bool enabled) { source.OthersEnabled(enabled); };
  using automation::EndStep;
  spec.endSteps = {EndStep::Quit,       EndStep::ClearProgress, EndStep::RestorePointer,
                   EndStep::Completion, EndStep::EnableButton,  EndStep::LogOffer};
  return spec;
}

automation::RunResult RunHeaderFooter(HeaderFooterSource& source, const QStringList& entries,
                                      automation::RunView& view) {
  const automation::RunSpec spec = HeaderFooterRunSpec(source);
  return automation::RunOperation(spec, entries, view,
                                  [&source](automation::RunContext& ctx) { HeaderFooterDocumentStep(source, ctx); });
}

automation::RunResult RunHeaderFooter(const HeaderFooterOptions& options, const QStringList& entries,
                                      automation::RunView& view) {
  // Its pick methods clear the path, so a picture side without a file fails the check after the
  // message. The local object outlives the run, which ends before this function returns.
  FixedSource source(options);
  return RunHeaderFooter(source, entries, view);
}

}  // namespace headers
