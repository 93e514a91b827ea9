// Document.Fields over Writer, main text only. Word counts as fields what
// Writer keeps apart: text fields, fieldmarks (fields Writer does not model,
// form fields), hyperlinks, tables of contents and indexes, index marks.
// Every shown text is read before the first change: unlinking one field can
// change what another shows (a reference after an edit).
#include "automation/lo/lo_body_links.h"
#include "automation/lo/lo_document.h"
#include "automation/word_fields.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/container/XNameContainer.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/text/ControlCharacter.hpp>
#include <com/sun/star/text/XBookmarksSupplier.hpp>
#include <com/sun/star/text/XDocumentIndexesSupplier.hpp>
#include <com/sun/star/text/XFormField.hpp>
#include <com/sun/star/text/XRelativeTextContentInsert.hpp>
#include <com/sun/star/text/XTextCursor.hpp>
#include <com/sun/star/text/XTextField.hpp>
#include <com/sun/star/text/XTextFieldsSupplier.hpp>
#include <com/sun/star/text/XTextRangeCompare.hpp>

#include <set>
#include <utility>

namespace automation::lo {

using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;
using ::rtl::OUString;

namespace {

// A null reference, or an object that does not offer XServiceInfo, gives false, so elements of an
// enumeration can be passed in unchecked.
bool Supports(const Reference<css::uno::XInterface>& x, const char* service) {
  Reference<css::lang::XServiceInfo> info(x, UNO_QUERY);
  return info.is() && info->supportsService(OUString::createFromAscii(service));
}

// What IndexToParagraphs needs to write an index entry again after the index is gone. Text, style
// name and tab stops are carried over, nothing else.
struct IndexParagraph {
  OUString text;
  OUString style;
  css::uno::Any tabStops;  // an entry's page number sits at its tab stop
};

// The kind decides which members are filled: content and shown for a text field or fieldmark, link
// alone for a Link, content alone for an IndexMark, content and paragraphs for an Index.
// ReadFields fills the struct by position, so a new or moved member means changing every brace
// list there.
struct FieldItem {
  enum class Kind { TextField, Fieldmark, Link, IndexMark, Index } kind;
  Reference<css::text::XTextContent> content;
  OUString shown;  // what replaces a text field or a form field
  BodyLink link;
  std::vector<IndexParagraph> paragraphs;  // of an index
};

// What a form field shows: a check box its box character, a list its
// chosen entry; nothing for other fieldmarks, whose text stays in place.
bool FormFieldShows(const Reference<css::uno::XInterface>& mark, OUString& shown) {
  Reference<css::text::XFormField> form(mark, UNO_QUERY);
  if (!form.is()) return false;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  // A fieldmark's type and state are reached through this interface only.
  const OUString type = form->getFieldType();
  Reference<css::container::XNameContainer> params = form->getParameters();
#pragma GCC diagnostic pop
  if (type == "vnd.oasis.opendocument.field.FORMCHECKBOX") {
    // A mark without parameters, or without this one, counts as unchecked.
    bool checked = false;
    if (params.is() && params->hasByName("Checkbox_Checked")) params->getByName("Checkbox_Checked") >>= checked;
    shown = OUString(sal_Unicode(checked ? 0x2612 : 0x2610));  // ☒ / ☐
    return true;
  }
  if (type == "vnd.oasis.opendocument.field.FORMDROPDOWN") {
    css::uno::Sequence<OUString> entries;
    sal_Int32 selected = -1;
    if (params.is() && params->hasByName("Dropdown_ListEntry")) params->getByName("Dropdown_ListEntry") >>= entries;
    if (params.is() && params->hasByName("Dropdown_Selected")) params->getByName("Dropdown_Selected") >>= selected;
    // The -1 default and the bounds check cover a list with nothing chosen or a stale index: with
    // three entries, 0 to 2 give an entry, while -1 or 3 give an empty text and the field just
    // disappears.
    shown = selected >= 0 && selected < entries.getLength() ? entries[selected] : OUString();
    return true;
  }
  return false;
}

// Whether inner lies inside outer, equal ends included. The compare calls return 1 when their
// first range starts (or ends) before the second, so >= 0 means outer starts no later and <= 0
// means it ends no earlier. Ranges of different texts cannot be compared and throw, which counts
// as not inside.
bool Within(const Reference<css::text::XText>& body, const Reference<css::text::XTextRange>& outer,
            const Reference<css::text::XTextRange>& inner) {
  Reference<css::text::XTextRangeCompare> cmp(body, UNO_QUERY);
  if (!cmp.is()) return false;
  try {
    return cmp->compareRegionStarts(outer, inner) >= 0 && cmp->compareRegionEnds(outer, inner) <= 0;
  } catch (const css::uno::Exception&) {
    return false;
  }
}

// Takes the snapshot the unlinking works from, grouped by source and not in document order: text
// fields and fieldmarks, then indexes, links and index marks. It has no error handling of its own
// for most office calls, so it has to run inside Uno, as Fields() does.
std::vector<FieldItem> ReadFields(const Reference<css::lang::XComponent>& doc) {
  std::vector<FieldItem> items;
  const Reference<css::text::XText> body = BodyText(doc);
  std::set<css::uno::XInterface*> seen;

  auto addMark = [&](const Reference<css::uno::XInterface>& x) {
    Reference<css::text::XTextContent> content(x, UNO_QUERY);
    // Two UNO references mean the same object only when their XInterface pointers are equal, hence
    // the query before the lookup. A fieldmark given by both the field list and the bookmarks is
    // thus added once.
    if (!content.is() || !seen.insert(Reference<css::uno::XInterface>(x, UNO_QUERY).get()).second) return;
    if (!InText(body, content->getAnchor())) return;
    FieldItem item{FieldItem::Kind::Fieldmark, content, {}, {}, {}};
    if (!FormFieldShows(x, item.shown)) item.shown.clear();
    items.push_back(std::move(item));
  };

  Reference<css::text::XTextFieldsSupplier> fields(doc, UNO_QUERY_THROW);
  Reference<css::container::XEnumeration> e = fields->getTextFields()->createEnumeration();
  while (e->hasMoreElements()) {
    Reference<css::uno::XInterface> x(e->nextElement(), UNO_QUERY);
    if (!x.is() || Supports(x, "com.sun.star.text.textfield.Annotation") ||
        Supports(x, "com.sun.star.text.textfield.AnnotationEnd"))
      continue;  // comments are not fields
    // Tested before the XTextField query, so a fieldmark gets its text from FormFieldShows and not
    // from getPresentation.
    if (Supports(x, "com.sun.star.text.Fieldmark") || Supports(x, "com.sun.star.text.FormFieldmark")) {
      addMark(x);
      continue;
    }
    Reference<css::text::XTextField> field(x, UNO_QUERY);
    if (!field.is() || !seen.insert(x.get()).second || !InText(body, field->getAnchor())) continue;
    // With false, getPresentation gives the displayed text instead of the field's command. It is
    // stored now because Unlink may run after other fields have changed.
    FieldItem item{FieldItem::Kind::TextField, Reference<css::text::XTextContent>(field, UNO_QUERY), field->getPresentation(false), {}, {}};
    items.push_back(std::move(item));
  }
  // Fieldmarks that the field list does not give.
  if (Reference<css::text::XBookmarksSupplier> marks(doc, UNO_QUERY); marks.is()) {
    Reference<css::container::XNameAccess> all = marks->getBookmarks();
    for (const OUString& name : all->getElementNames()) {
      Reference<css::uno::XInterface> x(all->getByName(name), UNO_QUERY);
      // Ordinary bookmarks come in the same collection and are passed over here.
      if (Supports(x, "com.sun.star.text.Fieldmark") || Supports(x, "com.sun.star.text.FormFieldmark")) addMark(x);
    }
  }

  std::vector<Reference<css::text::XTextRange>> indexRanges;
  if (Reference<css::text::XDocumentIndexesSupplier> supplier(doc, UNO_QUERY); supplier.is()) {
    Reference<css::container::XIndexAccess> indexes = supplier->getDocumentIndexes();
    for (sal_Int32 i = 0; i < indexes->getCount(); ++i) {
      Reference<css::text::XTextContent> index(indexes->getByIndex(i), UNO_QUERY);
      if (!index.is()) continue;
      Reference<css::text::XTextRange> anchor = index->getAnchor();
      if (!InText(body, anchor)) continue;
      FieldItem item{FieldItem::Kind::Index, index, {}, {}, {}};
      // A cursor spanning the whole index can be enumerated paragraph by paragraph.
      Reference<css::text::XTextCursor> cur = anchor->getText()->createTextCursorByRange(anchor);
      Reference<css::container::XEnumerationAccess> paras(cur, UNO_QUERY);
      if (paras.is()) {
        Reference<css::container::XEnumeration> pe = paras->createEnumeration();
        while (pe->hasMoreElements()) {
          Reference<css::text::XTextRange> p(pe->nextElement(), UNO_QUERY);
          Reference<css::beans::XPropertySet> props(p, UNO_QUERY);
          // Skips elements that are not text ranges, such as a table.
          if (!p.is() || !props.is()) continue;
          IndexParagraph ip;
          ip.text = p->getString();
          props->getPropertyValue("ParaStyleName") >>= ip.style;
          ip.tabStops = props->getPropertyValue("ParaTabStops");
          item.paragraphs.push_back(ip);
        }
      }
      // Remembered so that the links inside this index can be told from the others further down.
      indexRanges.push_back(anchor);
      items.push_back(std::move(item));
    }
  }

  BodyWalk walk = WalkBody(doc, true);
  for (BodyLink& link : walk.links) {
    // A link inside an index gets no item of its own: IndexToParagraphs writes the entry as plain
    // text and the linked portions vanish with the index. The first portion of the link decides,
    // so a link must have at least one.
    bool inIndex = false;  // goes with its index
    for (const auto& range : indexRanges)
      if (Within(body, range, link.portions.front())) inIndex = true;
    if (!inIndex) items.push_back({FieldItem::Kind::Link, {}, {}, std::move(link), {}});
  }
  for (auto& mark : walk.indexMarks) items.push_back({FieldItem::Kind::IndexMark, mark, {}, {}, {}});
  return items;
}

// The index's paragraphs as plain ones in its place, then the index goes.
void IndexToParagraphs(const Reference<css::lang::XComponent>& doc, const FieldItem& item) {
  const Reference<css::text::XText> body = BodyText(doc);
  // An index without paragraphs leaves nothing behind and is only disposed of.
  if (!item.paragraphs.empty()) {
    Reference<css::lang::XMultiServiceFactory> factory(doc, UNO_QUERY_THROW);
    Reference<css::text::XTextContent> paragraph(factory->createInstance("com.sun.star.text.Paragraph"),
                                                 UNO_QUERY_THROW);
    // Writer inserts paragraphs before sections, not before indexes: the
    // index's own section is the one at its start.
    Reference<css::text::XTextCursor> start = body->createTextCursorByRange(item.content->getAnchor()->getStart());
    // Stays null when the start of the index is in no section; the index itself then serves as the
    // insert position.
    Reference<css::text::XTextContent> section;
    Reference<css::beans::XPropertySet>(start, UNO_QUERY_THROW)->getPropertyValue("TextSection") >>= section;
    Reference<css::text::XRelativeTextContentInsert> insert(body, UNO_QUERY_THROW);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    // The one way to put a paragraph in front of a section at the body's start.
    insert->insertTextContentBefore(paragraph, section.is() ? section : item.content);
#pragma GCC diagnostic pop
    // The new empty paragraph ends right before the index.
    Reference<css::text::XTextCursor> cur = body->createTextCursorByRange(item.content->getAnchor()->getStart());
    // The anchor was read again after the insertion, so the cursor stands at the start of the
    // index. One step left crosses the paragraph end and lands in the new empty paragraph.
    cur->goLeft(1, false);
    for (size_t i = 0; i < item.paragraphs.size(); ++i) {
      // The first entry uses the paragraph already inserted, so three entries need two breaks.
      if (i > 0) body->insertControlCharacter(cur.get(), css::text::ControlCharacter::PARAGRAPH_BREAK, false);
      Reference<css::beans::XPropertySet> props(cur, UNO_QUERY_THROW);
      // A paragraph split off by the break starts with the attributes of the one before it, so the
      // style is set for each entry. Tab stops follow the style, as direct formatting on top of
      // it.
      props->setPropertyValue("ParaStyleName", css::uno::Any(item.paragraphs[i].style));
      if (item.paragraphs[i].tabStops.hasValue()) props->setPropertyValue("ParaTabStops", item.paragraphs[i].tabStops);
      body->insertString(cur.get(), item.paragraphs[i].text, false);
    }
  }
  // Comes last because the insert position is found through the index's anchor. Disposing removes
  // the index together with its generated text.
  Reference<css::lang::XComponent>(item.content, UNO_QUERY_THROW)->dispose();
}

// The shown text in the field's place, then the field goes.
void ReplaceByText(const Reference<css::text::XTextContent>& content, const OUString& shown) {
  // Works in the text that owns the anchor. The new text goes in before the content is removed,
  // since the anchor is the only record of the place. With an empty shown nothing is inserted,
  // which is how a plain fieldmark keeps the text it encloses.
  Reference<css::text::XTextRange> anchor = content->getAnchor();
  Reference<css::text::XText> text = anchor->getText();
  if (!shown.isEmpty()) {
    Reference<css::text::XTextCursor> cur = text->createTextCursorByRange(anchor->getStart());
    text->insertString(cur.get(), shown, false);
  }
  text->removeTextContent(content);
}

// One field handed to the caller, with all it needs read beforehand. It refers to the document
// without owning it, so the LoDocument must outlive it.
class LoField : public WordField {
 public:
  LoField(LoDocument& doc, FieldItem item) : doc_(doc), item_(std::move(item)) {}
  void Unlink() override {
    // Fetched before the done_ check, so a closed document throws even for a field already
    // unlinked.
    Reference<css::lang::XComponent> comp = doc_.Component();
    // The content is gone after the first success; a second call must not touch it.
    if (done_) return;
    Uno([&] {
      switch (item_.kind) {
        case FieldItem::Kind::TextField:
          ReplaceByText(item_.content, item_.shown);
          break;
        case FieldItem::Kind::Fieldmark:
          ReplaceByText(item_.content, item_.shown);  // a plain fieldmark keeps its text
          break;
        case FieldItem::Kind::Link:
          UnlinkPortions(item_.link, true);  // loses its link, keeps its look
          break;
        case FieldItem::Kind::IndexMark:
          Reference<css::lang::XComponent>(item_.content, UNO_QUERY_THROW)->dispose();
          break;
        case FieldItem::Kind::Index:
          IndexToParagraphs(comp, item_);
          break;
      }
      return 0;
    });
    // Reached only when Uno did not throw, so a failed Unlink can be tried again.
    done_ = true;
  }

 private:
  LoDocument& doc_;
  FieldItem item_;
  bool done_ = false;
};

}  // namespace

// Keeps the list it counted, so a count followed by Fields() reads the document once and both
// speak of the same objects. A second count in a row takes the kept list from Fields() and stores
// it back.
int LoDocument::FieldsCount() {
  auto fields = Fields();
  countedFields_ = fields;
  return static_cast<int>(fields.size());
}

std::vector<std::shared_ptr<WordField>> LoDocument::Fields() {
  Reference<css::lang::XComponent> comp = Component();
  // The links kept for a hyperlink removal are dropped, as unlinking fields can change them.
  removalLinks_.reset();
  // The kept list is handed out once and emptied, so the call after that reads the document again.
  // A count of zero leaves an empty list, which looks like no list and also leads to a new read.
  if (!countedFields_.empty()) return std::exchange(countedFields_, {});
  return Uno([&] {
    std::vector<std::shared_ptr<WordField>> out;
    for (FieldItem& item : ReadFields(comp)) out.push_back(std::make_shared<LoField>(*this, std::move(item)));
    return out;
  });
}

}  // namespace automation::lo
