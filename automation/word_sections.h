#pragma once
// Document.Sections and what hangs off a section: its headers and footers,
// their ranges and page numbers, and the section's two header-and-footer
// switches of its page setup. Shaped like Word's objects; automation/lo
// builds sections from the office's page styles.

#include <QString>

#include <memory>

namespace automation {

// --- headers, footers and page numbers ---

// Word's header-and-footer index (wdHeaderFooter...).
enum HeaderFooterIndex : int {
  wdHeaderFooterPrimary = 1,
  wdHeaderFooterFirstPage = 2,
  wdHeaderFooterEvenPages = 3,
};

// Word's page-number alignment (wdAlignPageNumber...).
enum PageNumberAlignment : int {
  wdAlignPageNumberLeft = 0,
  wdAlignPageNumberCenter = 1,
  wdAlignPageNumberRight = 2,
  wdAlignPageNumberInside = 3,
  wdAlignPageNumberOutside = 4,
};

// Word's paragraph alignment (wdAlignParagraph...).
enum ParagraphAlignment : int {
  wdAlignParagraphLeft = 0,
  wdAlignParagraphCenter = 1,
  wdAlignParagraphRight = 2,
};

// ActiveWindow.View.Type (wd...View).
enum ViewType : int {
  wdNormalView = 1,
  wdOutlineView = 2,
  wdPrintView = 3,
  wdWebView = 6,
};

// What a page-setup switch reads when the sections disagree.
constexpr int wdUndefined = 9999999;

// The range of one header or footer. Every member works on the whole of it.
class WordRange {
 public:
  virtual ~WordRange() = default;
  // Paragraphs each closed by "\r", the closing mark included; the text of
  // tables counts too. An empty header reads "\r".
  virtual QString Text() = 0;
  // The whole range becomes this text ("" empties it).
  virtual void SetText(const QString& text) = 0;
  // Delete without arguments: only the closing paragraph mark stays, with
  // the format of the last paragraph; shapes anchored in it go too.
  virtual void Delete() = 0;
  // InlineShapes.Count, and every other shape or frame anchored here.
  virtual int InlineShapesCount() = 0;
  // InsertFile(FileName, "", False, False, False): the body of that
  // document replaces the range. A file that cannot be read throws before
  // anything is changed.
  virtual void InsertFile(const QString& path) = 0;
  // InlineShapes.AddPicture(FileName, False, True): an embedded picture
  // replaces the range. A picture that cannot be read throws before
  // anything is changed.
  virtual void AddPicture(const QString& path) = 0;
  // ParagraphFormat.Alignment of every paragraph of the range; reading
  // gives wdUndefined when the paragraphs differ.
  virtual int ParagraphAlignment() = 0;
  virtual void SetParagraphAlignment(int alignment) = 0;
};

class WordHeaderFooter {
 public:
  virtual ~WordHeaderFooter() = default;
  // False for a first-page or even-pages kind the section does not have.
  virtual bool Exists() = 0;
  virtual std::shared_ptr<WordRange> Range() = 0;
  // PageNumbers.Add(PageNumberAlignment, FirstPage) on a header or footer
  // of the section: numbers on the section's pages, on its first page only
  // when firstPage is true.
  virtual void PageNumbersAdd(int alignment, bool firstPage) = 0;
};

class WordSection {
 public:
  virtual ~WordSection() = default;
  virtual std::shared_ptr<WordHeaderFooter> Headers(int index) = 0;  // 1..3
  virtual std::shared_ptr<WordHeaderFooter> Footers(int index) = 0;  // 1..3
  // PageSetup of this section: 0 off, -1 on.
  virtual int DifferentFirstPageHeaderFooter() = 0;
  virtual int OddAndEvenPagesHeaderFooter() = 0;
};

class WordSections {
 public:
  virtual ~WordSections() = default;
  virtual int Count() = 0;
  virtual std::shared_ptr<WordSection> Item(int index) = 0;  // 1-based
  // Document.PageSetup over all sections: 0 when off in every section, -1
  // when on in every one, wdUndefined when they differ.
  virtual int DifferentFirstPageHeaderFooter() = 0;
  virtual int OddAndEvenPagesHeaderFooter() = 0;
};

}  // namespace automation
