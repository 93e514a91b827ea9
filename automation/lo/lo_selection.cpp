// The selection of a hidden Writer document and the insertion of a whole
// file at the selection.
#include "automation/lo/lo_application.h"
#include "automation/lo/lo_document.h"
#include "automation/lo/lo_filters.h"
#include "automation/lo/lo_uno.h"
#include "automation/word_selection.h"

#include <com/sun/star/container/XContentEnumerationAccess.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/document/XDocumentInsertable.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/style/BreakType.hpp>
#include <com/sun/star/text/ControlCharacter.hpp>
#include <com/sun/star/text/XParagraphCursor.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextCursor.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/text/XTextRangeCompare.hpp>
#include <com/sun/star/text/XTextViewCursor.hpp>
#include <com/sun/star/text/XTextViewCursorSupplier.hpp>
#include <com/sun/star/view/XLineCursor.hpp>
#include <com/sun/star/view/XViewCursor.hpp>

#include <QFile>
#include <QFileInfo>

#include <map>
#include <memory>
#include <vector>

namespace automation::lo {

using namespace css;
using ::rtl::OUString;

namespace {

using Element = uno::Reference<uno::XInterface>;

// Stands where the file goes while it is inserted; never left behind.
const QString kMarker = QStringLiteral("{pelmaron-insert-point}");

// An encrypted .docx is an OLE container holding an "EncryptionInfo" stream.
bool LooksEncrypted(const QByteArray& bytes) {
  // The directory of an OLE container keeps its names as UTF-16, low byte first, so each letter is
  // followed by a zero byte: "En" is sought as 45 00 6E 00, and the 14 letters make 28 bytes.
  QByteArray name;
  for (char c : QByteArray("EncryptionInfo")) {
    name += c;
    name += '\0';
  }
  return SniffContent(bytes) == Sniffed::Ole && bytes.contains(name);
}

// The checks of opening a document, on the file's bytes alone: the office
// inserts nothing and says nothing for a missing, protected or damaged file.
FilterChoice ReadableFilter(const QString& fileName) {
  // The checks go from the name to the content, so that the error names the first thing wrong: a
  // blank name, a missing path, a folder, then a file that cannot be opened.
  if (fileName.trimmed().isEmpty()) throw WordError(kErrFileNotFound, QStringLiteral("No file name was given."));
  const QFileInfo fi(fileName);
  const QString path = fi.absoluteFilePath();
  if (!fi.exists()) throw WordError(kErrFileNotFound, QStringLiteral("The file %1 was not found.").arg(path));
  if (fi.isDir()) throw WordError(kErrFileNotFound, QStringLiteral("%1 is a folder, not a document.").arg(path));
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw WordError(kErrCannotOpen, QStringLiteral("The file %1 cannot be read.").arg(path));
  const bool isText = fi.suffix().compare(QLatin1String("txt"), Qt::CaseInsensitive) == 0;
  // A .txt is read whole; for the others the first 64 KiB serve to tell the format.
  const QByteArray bytes = isText ? file.readAll() : file.read(64 * 1024);
  QByteArray tail;
  if (SniffContent(bytes) == Sniffed::Zip) {
    // A zip lists its parts at the end of the file, so the last 1 MiB is read as well. A file of
    // 300 KiB is smaller than that: want is then its full size and the seek goes to 0.
    const qint64 want = qMin<qint64>(file.size(), 1024 * 1024);
    if (file.seek(file.size() - want)) tail = file.read(want);
  }
  FilterChoice filter = ChooseLoadFilter(path, bytes);
  // The first bytes show only that it is a zip, which many other formats are too. Without a Word
  // part in the tail, the filter chosen above is replaced by a default one.
  if (!filter.refused() && SniffContent(bytes) == Sniffed::Zip && !ZipHasWordPart(tail)) filter = FilterChoice{};
  if (filter.refused()) {
    // Asked only once the filter is refused; it merely picks the more exact of two errors.
    if (LooksEncrypted(bytes))
      throw WordError(kErrPasswordRequired, QStringLiteral("The document %1 is protected by a password.").arg(path));
    throw WordError(kErrCannotOpen,
                    QStringLiteral("The file %1 is damaged or is not a document that can be opened.").arg(path));
  }
  return filter;
}

// For a file that passed ReadableFilter but brought nothing into the document. The error is
// returned, so the throw stands at the caller.
WordError NotInserted(const QString& fileName) {
  return WordError(kErrCannotOpen,
                   QStringLiteral("The file %1 is damaged, protected or not a document that can be inserted.")
                       .arg(QFileInfo(fileName).absoluteFilePath()));
}

// Lists the paragraphs and tables of a text or cursor range, in document order. The list is
// complete before it is returned, so callers can drop paragraphs from the document without
// disturbing a running enumeration.
std::vector<Element> Enumerate(const uno::Reference<uno::XInterface>& container) {
  std::vector<Element> out;
  uno::Reference<container::XEnumerationAccess> access(container, uno::UNO_QUERY_THROW);
  uno::Reference<container::XEnumeration> e = access->createEnumeration();
  while (e->hasMoreElements()) {
    Element x;
    e->nextElement() >>= x;
    out.push_back(x);
  }
  return out;
}

// A text cursor is itself a text range, so this is a plain upcast and asks the office nothing.
uno::Reference<text::XTextRange> AsRange(const uno::Reference<text::XTextCursor>& c) {
  return uno::Reference<text::XTextRange>(c.get());
}

// Tells paragraphs from the tables that the same enumeration yields. A null element gives false.
bool IsParagraph(const Element& x) {
  uno::Reference<lang::XServiceInfo> info(x, uno::UNO_QUERY);
  return info.is() && info->supportsService("com.sun.star.text.Paragraph");
}

// No text and nothing anchored to it: dropping it loses nothing.
bool IsEmptyParagraph(const Element& x) {
  if (!IsParagraph(x)) return false;
  uno::Reference<text::XTextRange> range(x, uno::UNO_QUERY_THROW);
  if (!range->getString().isEmpty()) return false;
  // Objects anchored to the paragraph are no part of its string, so an empty string alone does not
  // prove it empty.
  uno::Reference<container::XContentEnumerationAccess> anchored(x, uno::UNO_QUERY);
  if (anchored.is()) {
    uno::Reference<container::XEnumeration> e = anchored->createContentEnumeration("com.sun.star.text.TextContent");
    if (e.is() && e->hasMoreElements()) return false;
  }
  return true;
}

// The paragraph a collapsed point stands in.
Element ParagraphAt(const uno::Reference<text::XTextRange>& point) {
  // Enumerating a collapsed cursor yields the paragraph around it as an object, which is what Drop
  // needs; a range alone cannot be disposed.
  uno::Reference<text::XTextCursor> c = point->getText()->createTextCursorByRange(point->getStart());
  std::vector<Element> items = Enumerate(c);
  return items.empty() ? Element() : items.front();
}

// Disposing a Writer paragraph takes it out of the document together with its break, whereas
// setting its string to empty would leave a blank line. A refusal by the office reaches the caller
// as an exception.
void Drop(const Element& paragraph) {
  uno::Reference<lang::XComponent> component(paragraph, uno::UNO_QUERY_THROW);
  component->dispose();
}

// Drops an empty paragraph; one the office will not remove stays.
void DropIfEmpty(const Element& paragraph) {
  if (!paragraph.is() || !IsEmptyParagraph(paragraph)) return;
  try {
    Drop(paragraph);
  } catch (const uno::Exception&) {
  }
}

// True when x begins exactly at the given point. The comparison throws for ranges that are not in
// this text; that counts as a different start, as does an element that is no range.
bool SameStart(const uno::Reference<text::XText>& text, const Element& x, const uno::Reference<text::XTextRange>& at) {
  uno::Reference<text::XTextRange> range(x, uno::UNO_QUERY);
  uno::Reference<text::XTextRangeCompare> compare(text, uno::UNO_QUERY);
  if (!range.is() || !compare.is()) return false;
  try {
    return compare->compareRegionStarts(range, at) == 0;
  } catch (const uno::Exception&) {
    return false;
  }
}

// The position is a text cursor of the model. Lines exist only in the layout, so moves by line put
// the view cursor at that position, move it and copy the result back. A page break is only noted,
// and InsertFile applies it.
class LoSelection final : public WordSelection {
 public:
  LoSelection(LoDocument* doc, std::shared_ptr<bool> alive) : doc_(doc), alive_(std::move(alive)) {}

  void HomeKey(int unit) override {
    Uno([&] {
      if (unit == wdStory) {
        pos_ = StoryCursor();
        pos_->gotoStart(false);
      } else {
        // Any unit other than wdStory takes this branch and goes by the line.
        uno::Reference<view::XLineCursor> line(ViewCursorAtPoint(), uno::UNO_QUERY_THROW);
        line->gotoStartOfLine(false);
        TakeViewCursor();
      }
    });
  }
  void EndKey(int unit) override {
    Uno([&] {
      if (unit == wdStory) {
        pos_ = StoryCursor();
        pos_->gotoEnd(false);
      } else {
        uno::Reference<view::XLineCursor> line(ViewCursorAtPoint(), uno::UNO_QUERY_THROW);
        line->gotoEndOfLine(false);
        TakeViewCursor();
      }
    });
  }
  void MoveDown(int unit, int count) override { Move(unit, count, true); }
  void MoveUp(int unit, int count) override { Move(unit, count, false); }

  void InsertBreak(int type) override {
    if (type != wdPageBreak)
      throw WordError(kErrBadArgument, QStringLiteral("This kind of break cannot be inserted here."));
    // Called only for its check that the document is still open; nothing is written to the
    // document yet.
    Doc();
    pendingBreak_ = true;
  }

  void InsertFile(const QString& fileName) override;

 private:
  // Every use of doc_ goes through here. The selection is shared and can outlive the document, so
  // the flag is read before the pointer is followed.
  LoDocument& Doc() const {
    if (!*alive_) throw WordError(kErrGeneric, QStringLiteral("The document is no longer open."));
    return *doc_;
  }
  uno::Reference<text::XTextCursor> StoryCursor() const { return BodyText(Doc().Component())->createTextCursor(); }
  uno::Reference<text::XTextCursor> Point() {
    // Fetched even when pos_ is already set, so that a closed document is reported before an old
    // cursor is used.
    const auto component = Doc().Component();
    if (!pos_.is()) {
      pos_ = BodyText(component)->createTextCursor();
      pos_->gotoStart(false);
    }
    return pos_;
  }

  // Sets view_, which TakeViewCursor reads, so this has to come first. Only the start of the point
  // is used and nothing gets selected.
  uno::Reference<text::XTextViewCursor> ViewCursorAtPoint() {
    const auto point = Point();
    uno::Reference<frame::XModel> model(Doc().Component(), uno::UNO_QUERY_THROW);
    uno::Reference<text::XTextViewCursorSupplier> supplier(model->getCurrentController(), uno::UNO_QUERY_THROW);
    view_ = supplier->getViewCursor();
    view_->gotoRange(point->getStart(), false);
    return view_;
  }
  void TakeViewCursor() {
    uno::Reference<text::XTextRange> at = view_->getStart();
    // The cursor is made by the text the view cursor has landed in, since a text cannot make
    // cursors for ranges of another one, such as a table cell's.
    pos_ = at->getText()->createTextCursorByRange(at);
  }

  void Move(int unit, int count, bool down) {
    if (unit != wdLine) throw WordError(kErrBadArgument, QStringLiteral("This unit cannot be used here."));
    Uno([&] {
      uno::Reference<view::XViewCursor> cursor(ViewCursorAtPoint(), uno::UNO_QUERY_THROW);
      // goDown/goUp stop at the last or first line.
      for (int left = count; left > 0; left -= 0x7fff) {
        // The office takes a 16-bit count, so a long move goes in steps: 40000 lines become 32767
        // and then 7233. A count of zero or less moves nothing.
        const sal_Int16 step = sal_Int16(left > 0x7fff ? 0x7fff : left);
        if (down)
          cursor->goDown(step, false);
        else
          cursor->goUp(step, false);
      }
      TakeViewCursor();
    });
  }

  // Not owned; valid only while *alive_ is true.
  LoDocument* doc_;
  std::shared_ptr<bool> alive_;
  // Null until first needed; Point then puts it at the start of the body.
  uno::Reference<text::XTextCursor> pos_;
  uno::Reference<text::XTextViewCursor> view_;
  // Set by InsertBreak and cleared by an insertion that succeeds; after a failed one it still
  // waits for the next.
  bool pendingBreak_ = false;
};

// The file is checked before the document is touched. Then the paragraph at the point is split in
// two places, the file goes into the empty paragraph between, and the helper paragraphs are
// removed again, whether content came in or not.
void LoSelection::InsertFile(const QString& fileName) {
  const FilterChoice probe = ReadableFilter(fileName);
  // The .docx import leaves one empty paragraph after the content.
  const bool trailingArtefact = probe.filterName == QLatin1String("MS Word 2007 XML");
  const auto url = FileUrl(QFileInfo(fileName).absoluteFilePath());
  if (!url) throw WordError(kErrFileNotFound, QStringLiteral("The path %1 is not valid.").arg(fileName));
  const auto point = Point();

  Uno([&] {
    uno::Reference<text::XText> text = point->getText();
    uno::Reference<text::XTextCursor> cur = text->createTextCursorByRange(point->getStart());
    uno::Reference<text::XParagraphCursor> para(cur, uno::UNO_QUERY_THROW);
    // Both are read before the split, because afterwards cur stands at the start of a paragraph in
    // any case. They decide later which half of the split was empty from the beginning.
    const bool atStart = para->isStartOfParagraph();
    const bool atEnd = para->isEndOfParagraph();

    // head | E | tail, with the marker alone in E: the office then inserts
    // into a paragraph of its own and the tail cannot land in the content.
    text->insertControlCharacter(AsRange(cur), text::ControlCharacter::PARAGRAPH_BREAK, false);
    // With "ab|cd" the first break leaves cur before "cd"; one step left crosses that break and
    // ends after "ab". After the second break it would take two steps.
    uno::Reference<text::XTextCursor> head = text->createTextCursorByRange(cur->getStart());
    head->goLeft(1, false);  // end of the head
    text->insertControlCharacter(AsRange(cur), text::ControlCharacter::PARAGRAPH_BREAK, false);
    // The text is now "ab", an empty paragraph and "cd", with cur before "cd" again. The tail is
    // remembered here, and one step left brings cur into the empty paragraph.
    uno::Reference<text::XTextCursor> tail = text->createTextCursorByRange(cur->getStart());
    cur->goLeft(1, false);  // into E
    text->insertString(AsRange(cur), ToOU(kMarker), false);
    uno::Reference<text::XTextCursor> at = text->createTextCursorByRange(cur->getStart());
    // Made after the marker is in: a point where text goes in moves with it.
    uno::Reference<text::XTextCursor> markerStart = text->createTextCursorByRange(cur->getStart());
    // The marker has 23 characters, so this goes from just behind it to just before it, while the
    // file is inserted behind it.
    markerStart->goLeft(sal_Int16(kMarker.size()), false);

    uno::Reference<document::XDocumentInsertable> insertable(at, uno::UNO_QUERY_THROW);
    std::vector<beans::PropertyValue> props = {Prop("FilterName", uno::Any(ToOU(probe.filterName)))};
    if (!probe.filterOptions.isEmpty()) props.push_back(Prop("FilterOptions", uno::Any(ToOU(probe.filterOptions))));
    bool failed = false;
    try {
      insertable->insertDocumentFromURL(*url,
                                        uno::Sequence<beans::PropertyValue>(props.data(), sal_Int32(props.size())));
    } catch (const uno::RuntimeException&) {
      // RuntimeException derives from Exception, so this handler has to come first or the one
      // below would take both.
      throw;  // the office is gone: nothing to tidy
    } catch (const uno::Exception&) {
      // Only noted here: the marker and the split must be removed before the error is thrown.
      failed = true;
    }

    // The marker goes, checked by its text: a range over it may have grown
    // over the inserted content.
    uno::Reference<text::XTextCursor> marker = text->createTextCursorByRange(markerStart->getStart());
    marker->goRight(sal_Int16(kMarker.size()), true);
    if (FromOU(marker->getString()) == kMarker) marker->setString(OUString());

    // What now stands between the head and the tail is the inserted content.
    uno::Reference<text::XTextCursor> span = text->createTextCursorByRange(markerStart->getStart());
    span->gotoRange(tail->getStart(), true);
    std::vector<Element> inserted = Enumerate(span);
    // The span ends at the start of the tail, so the enumeration can list the tail's paragraph
    // too. It is the user's own text and must not be treated as inserted.
    if (!inserted.empty() && IsParagraph(inserted.back()) && SameStart(text, inserted.back(), AsRange(tail)))
      inserted.pop_back();
    if (failed || (inserted.size() == 1 && IsEmptyParagraph(inserted.front()))) {
      // Nothing came in: the file could not be read after all. The split
      // is undone and the document stays as it was.
      if (!inserted.empty()) Drop(inserted.front());
      if (atStart) {
        DropIfEmpty(ParagraphAt(AsRange(head)));
      } else if (atEnd) {
        DropIfEmpty(ParagraphAt(AsRange(tail)));
      } else {
        // With E gone, the one character right of the head is the break between "ab" and "cd";
        // deleting it gives "abcd" again.
        uno::Reference<text::XTextCursor> join = text->createTextCursorByRange(head->getStart());
        join->goRight(1, true);
        join->setString(OUString());
      }
      pos_ = text->createTextCursorByRange(head->getStart());
      throw NotInserted(fileName);
    }
    // The size check keeps a lone paragraph. With an empty one, a text and an empty one from a
    // .docx, the first goes here and the last below, leaving just the text.
    if (inserted.size() > 1 && IsEmptyParagraph(inserted.front())) {
      Drop(inserted.front());  // the content began a paragraph of its own
      inserted.erase(inserted.begin());
    }
    if (trailingArtefact && inserted.size() > 1 && IsEmptyParagraph(inserted.back())) {
      Drop(inserted.back());
      inserted.pop_back();
    }
    if (pendingBreak_ && !inserted.empty()) {
      // The break is a property of the first inserted paragraph or table, so no extra paragraph is
      // needed to carry it.
      uno::Reference<beans::XPropertySet> first(inserted.front(), uno::UNO_QUERY);
      if (first.is()) first->setPropertyValue("BreakType", uno::Any(style::BreakType_PAGE_BEFORE));
    }
    pendingBreak_ = false;

    // A split at a paragraph's edge made an empty head or tail; an empty
    // paragraph at the point loses its head and keeps its tail.
    bool tailKept = true;
    if (atStart) {
      DropIfEmpty(ParagraphAt(AsRange(head)));
    } else if (atEnd) {
      // The point was at the end of "ab", so the split left an empty paragraph after the content;
      // dropping it avoids a blank line there.
      const Element t = ParagraphAt(AsRange(tail));
      if (t.is() && IsEmptyParagraph(t)) {
        uno::Reference<text::XTextRange> last;
        // Looked up before the drop, since the position then moves to the end of the last inserted
        // paragraph.
        if (!inserted.empty() && IsParagraph(inserted.back())) last.set(inserted.back(), uno::UNO_QUERY);
        try {
          Drop(t);
          tailKept = false;
          pos_ = last.is() ? text->createTextCursorByRange(last->getEnd()) : text->createTextCursor();
          if (!last.is()) pos_->gotoEnd(false);
        } catch (const uno::Exception&) {
        }
      }
    }
    // Reached with the tail in place, also when the office refused to remove it: the position is
    // right after the content, so a further file follows this one.
    if (tailKept) pos_ = text->createTextCursorByRange(tail->getStart());
  });
}

}  // namespace

// The selection is made on the first call and the same one is returned afterwards, so its position
// and a pending break last from one call to the next.
std::shared_ptr<WordSelection> LoDocument::Selection() {
  Component();
  if (!selection_) selection_ = std::make_shared<LoSelection>(this, aliveFlag_.alive);
  return selection_;
}

}  // namespace automation::lo
