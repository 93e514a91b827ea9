// Document.Hyperlinks over Writer: links are text attributes of portions.
#include "automation/lo/lo_body_links.h"
#include "automation/lo/lo_document.h"
#include "automation/word_hyperlinks.h"

#include <com/sun/star/beans/PropertyState.hpp>
#include <com/sun/star/beans/XMultiPropertySet.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/beans/XPropertyState.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/lang/IllegalArgumentException.hpp>
#include <com/sun/star/text/XTextCursor.hpp>
#include <com/sun/star/text/XTextRangeCompare.hpp>
#include <com/sun/star/text/XTextTable.hpp>
#include <com/sun/star/text/XTextTablesSupplier.hpp>

#include <set>

namespace automation::lo {

using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;
using ::rtl::OUString;

namespace {

void WalkText(const Reference<css::text::XText>& text, bool withMarks, BodyWalk& out,
              std::set<css::uno::XInterface*>& seenMarks);

// Splits one paragraph into links by folding neighbouring portions that carry the same URL.
// Portions with URLs A, A, none, A give two entries: the first holds two portions, the second one.
void WalkParagraph(const Reference<css::text::XText>& text, const Reference<css::container::XEnumerationAccess>& paragraph,
                   bool withMarks, BodyWalk& out, std::set<css::uno::XInterface*>& seenMarks) {
  // Sorted, as getPropertyValues wants them.
  static const OUString sorted[] = {OUString("HyperLinkURL"), OUString("TextPortionType")};
  // The order also fixes the indexes read below: values[0] is the URL, values[1] the portion type.
  static const css::uno::Sequence<OUString> names(sorted, 2);
  Reference<css::container::XEnumeration> portions = paragraph->createEnumeration();
  // Starts false for each paragraph, so a link never spans two: the same URL at the start of the
  // next paragraph makes a new entry.
  bool open = false;  // the last portion belongs to out.links.back()
  while (portions->hasMoreElements()) {
    Reference<css::text::XTextRange> portion(portions->nextElement(), UNO_QUERY);
    Reference<css::beans::XMultiPropertySet> props(portion, UNO_QUERY);
    if (!props.is()) continue;
    const css::uno::Sequence<css::uno::Any> values = props->getPropertyValues(names);
    OUString url, type;
    values[0] >>= url;
    values[1] >>= type;
    if (withMarks && type == "DocumentIndexMark") {
      Reference<css::text::XTextContent> mark;
      Reference<css::beans::XPropertySet>(portion, UNO_QUERY_THROW)->getPropertyValue("DocumentIndexMark") >>= mark;
      Reference<css::uno::XInterface> id(mark, UNO_QUERY);
      // A mark around a stretch of text shows up as a start and an end portion, so it is recorded
      // only at first sight. The raw pointer works as a key because UNO gives an object one
      // XInterface identity, and the reference pushed to indexMarks keeps that address from being
      // reused during the walk.
      if (id.is() && seenMarks.insert(id.get()).second) out.indexMarks.push_back(mark);
    }
    if (url.isEmpty()) {
      open = false;
      continue;
    }
    // A change of formatting inside a link cuts it into several portions; comparing URLs joins
    // them again.
    if (open && out.links.back().url == url) {
      out.links.back().portions.push_back(portion);
    } else {
      // The text is stored with the portions because UnlinkPortions has to create its cursor from
      // the text that holds them.
      out.links.push_back({url, text, {portion}});
      open = true;
    }
  }
}

// Goes through the paragraphs of one text in order and calls itself for each table cell, so links
// in nested tables are found too. A text that can't be enumerated adds nothing.
void WalkText(const Reference<css::text::XText>& text, bool withMarks, BodyWalk& out,
              std::set<css::uno::XInterface*>& seenMarks) {
  Reference<css::container::XEnumerationAccess> access(text, UNO_QUERY);
  if (!access.is()) return;
  Reference<css::container::XEnumeration> e = access->createEnumeration();
  while (e->hasMoreElements()) {
    Reference<css::uno::XInterface> element(e->nextElement(), UNO_QUERY);
    if (Reference<css::text::XTextTable> table(element, UNO_QUERY); table.is()) {
      for (const OUString& name : table->getCellNames()) {
        Reference<css::text::XText> cell(table->getCellByName(name), UNO_QUERY);
        if (cell.is()) WalkText(cell, withMarks, out, seenMarks);
      }
    } else if (Reference<css::container::XEnumerationAccess> paragraph(element, UNO_QUERY); paragraph.is()) {
      // Here text is the innermost one, a cell inside a table, not the body.
      WalkParagraph(text, paragraph, withMarks, out, seenMarks);
    }
  }
}

// A body with no link attribute and no table needs no walk: one question
// instead of one call per portion.
bool MayHaveLinks(const Reference<css::lang::XComponent>& doc, const Reference<css::text::XText>& body) {
  Reference<css::text::XTextTablesSupplier> tables(doc, UNO_QUERY);
  // The cursor below covers body text but does not answer for cell contents, so any table forces
  // the full walk.
  if (!tables.is() || tables->getTextTables()->hasElements()) return true;
  Reference<css::text::XTextCursor> all = body->createTextCursor();
  all->gotoStart(false);
  all->gotoEnd(true);
  Reference<css::beans::XPropertyState> state(all, UNO_QUERY);
  // A range with links in only some places reports an ambiguous state, which is not the default
  // and so counts as true. When the state can't be asked, true is the careful answer: it costs a
  // walk but loses no link.
  return !state.is() || state->getPropertyState("HyperLinkURL") != css::beans::PropertyState_DEFAULT_VALUE;
}

bool IsLinkStyle(const OUString& style, const OUString& unvisited, const OUString& visited) {
  // Without this, an empty style would equal an empty unvisited or visited name and pass as a link
  // style.
  if (style.isEmpty()) return false;
  return style == unvisited || style == visited || style == "Internet link" || style == "Visited Internet Link" ||
         style == "Hyperlink" || style == "FollowedHyperlink";
}

}  // namespace

// Read once per document; a deleted link leaves the list, so the indexes
// below it stay valid (the run deletes from the last one back).
class LoDocument::RemovalLinks : public WordHyperlinks, public std::enable_shared_from_this<RemovalLinks> {
 public:
  explicit RemovalLinks(LoDocument& doc) : doc_(doc) {
    Reference<css::lang::XComponent> comp = doc.Component();
    Uno([&] {
      const Reference<css::text::XText> body = BodyText(comp);
      // When the quick test says no, links_ stays empty and Count gives 0.
      if (MayHaveLinks(comp, body)) links_ = WalkBody(comp, false).links;
      return 0;
    });
  }
  int Count() override {
    doc_.Component();
    return static_cast<int>(links_.size());
  }
  std::shared_ptr<WordHyperlink> Item(int k) override;
  // Takes a zero-based index. The reference points into links_, so it must not be used after
  // Erase.
  BodyLink& At(size_t i) {
    doc_.Component();
    if (i >= links_.size()) throw WordError(kErrBadArgument, QStringLiteral("The hyperlink has been deleted."));
    return links_[i];
  }
  // Has no range check of its own; Delete calls At with the same index first.
  void Erase(size_t i) { links_.erase(links_.begin() + static_cast<std::ptrdiff_t>(i)); }

 private:
  LoDocument& doc_;
  std::vector<BodyLink> links_;
};

namespace {

// Holds a position in the shared list, not the link itself. With three links, erasing index 2
// leaves handles 0 and 1 correct, while erasing index 0 would make handle 1 refer to the former
// third link.
class LoHyperlink : public WordHyperlink {
 public:
  LoHyperlink(std::shared_ptr<LoDocument::RemovalLinks> owner, size_t index)
      : owner_(std::move(owner)), index_(index) {}
  QString Address() override {
    const QString url = FromOU(owner_->At(index_).url);
    const qsizetype hash = url.indexOf(QLatin1Char('#'));  // the rest is the sub-address
    // "page.htm#part" gives "page.htm"; a link within the document such as "#part" gives an empty
    // string.
    return hash < 0 ? url : url.left(hash);
  }
  void Delete() override {
    BodyLink& link = owner_->At(index_);
    Uno([&] {
      UnlinkPortions(link, false);
      return 0;
    });
    // Comes last: link refers to the entry being erased, and if unlinking throws, the entry stays
    // in the list.
    owner_->Erase(index_);
  }

 private:
  std::shared_ptr<LoDocument::RemovalLinks> owner_;
  size_t index_;
};

}  // namespace

std::shared_ptr<WordHyperlink> LoDocument::RemovalLinks::Item(int k) {
  doc_.Component();
  // Callers count from 1: with three links, 1 to 3 are valid and become indexes 0 to 2.
  if (k < 1 || k > static_cast<int>(links_.size()))
    throw WordError(kErrBadArgument, QStringLiteral("The requested hyperlink does not exist."));
  return std::make_shared<LoHyperlink>(shared_from_this(), static_cast<size_t>(k - 1));
}

BodyWalk WalkBody(const Reference<css::lang::XComponent>& doc, bool withMarks) {
  BodyWalk out;
  // One set for the whole walk, so a mark that starts in one paragraph and ends in another is
  // still recorded once.
  std::set<css::uno::XInterface*> seen;
  WalkText(BodyText(doc), withMarks, out, seen);
  return out;
}

// Turns a link into plain text without touching its characters. The portions must be in document
// order and belong to link.text, since the range runs from the start of the first to the end of
// the last. With keepLook the character style stays as it is.
void UnlinkPortions(const BodyLink& link, bool keepLook) {
  if (link.portions.empty()) return;
  // One range over the whole link: one call per attribute, not per portion.
  Reference<css::text::XTextCursor> cur = link.text->createTextCursorByRange(link.portions.front()->getStart());
  cur->gotoRange(link.portions.back()->getEnd(), true);
  Reference<css::beans::XPropertyState> state(cur, UNO_QUERY_THROW);
  Reference<css::beans::XPropertySet> props(cur, UNO_QUERY_THROW);
  if (!keepLook) {
    OUString style, unvisited, visited;
    props->getPropertyValue("CharStyleName") >>= style;
    props->getPropertyValue("UnvisitedCharStyleName") >>= unvisited;
    props->getPropertyValue("VisitedCharStyleName") >>= visited;
    // Must run before the loop below, which resets the two style names compared here. A character
    // style that isn't a link style is left in place.
    if (IsLinkStyle(style, unvisited, visited)) state->setPropertyToDefault("CharStyleName");
  }
  for (const char* name : {"HyperLinkURL", "HyperLinkName", "HyperLinkTarget", "UnvisitedCharStyleName",
                           "VisitedCharStyleName"})
    state->setPropertyToDefault(OUString::createFromAscii(name));
}

// Tells whether range lies in text by trying a comparison: its result is ignored, and only the
// exception means no.
bool InText(const Reference<css::text::XText>& text, const Reference<css::text::XTextRange>& range) {
  Reference<css::text::XTextRangeCompare> cmp(text, UNO_QUERY);
  if (!cmp.is() || !range.is()) return false;
  try {
    cmp->compareRegionStarts(text->getStart(), range);
    return true;
  } catch (const css::lang::IllegalArgumentException&) {
    return false;  // another story: header, footer, comment, frame
  }
}

std::shared_ptr<WordHyperlinks> LoDocument::Hyperlinks() {
  Component();
  countedFields_.clear();
  // The list is built on first use and then shared, so later calls see earlier deletions. It keeps
  // a plain reference to this document and must not be used after the document is gone.
  if (!removalLinks_) removalLinks_ = std::make_shared<RemovalLinks>(*this);
  return removalLinks_;
}

}  // namespace automation::lo
