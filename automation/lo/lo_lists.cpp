// Document.Lists over Writer. Writer has no "numbers to text": each list
// paragraph gets its label written in front of it and loses its numbering,
// keeping the indents its list level gave it.
#include "automation/lo/lo_document.h"
#include "automation/word_lists.h"

#include <com/sun/star/awt/FontDescriptor.hpp>
#include <com/sun/star/beans/XMultiPropertySet.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/style/NumberingType.hpp>
#include <com/sun/star/text/LabelFollow.hpp>
#include <com/sun/star/text/PositionAndSpaceMode.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextCursor.hpp>
#include <com/sun/star/text/XTextTable.hpp>

#include <map>
#include <vector>

namespace automation::lo {

using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;
using ::rtl::OUString;

namespace {

// What one list paragraph shows, read before any list is changed: clearing
// the first item would renumber the rest.
struct ListParagraph {
  // The body or the table cell that holds the paragraph; cursors for it have to be created from
  // this text.
  Reference<css::text::XText> text;
  Reference<css::text::XTextRange> paragraph;
  OUString label;       // with what follows it
  OUString labelFont;   // a bullet's own font, when it has one
  // Length of the label without what follows it: "1." and a tab give 2 here, while label holds 3
  // characters.
  sal_Int32 labelChars = 0;
  sal_Int32 leftMargin = 0;
  sal_Int32 firstLineIndent = 0;
};

// One level of the numbering rules, with Writer's two ways of positioning a label reduced to the
// same three fields.
struct Level {
  OUString bulletChar;
  OUString bulletFont;
  sal_Int16 numberingType = css::style::NumberingType::ARABIC;
  OUString follow;
  sal_Int32 leftMargin = 0;
  sal_Int32 firstLineIndent = 0;
};

// Missing rules or a level outside them give the defaults: Arabic, no bullet, nothing after the
// label and zero indents.
Level ReadLevel(const Reference<css::container::XIndexAccess>& rules, sal_Int16 level) {
  Level out;
  if (!rules.is() || level < 0 || level >= rules->getCount()) return out;
  css::uno::Sequence<css::beans::PropertyValue> props;
  rules->getByIndex(level) >>= props;
  // The properties may come in any order, so both modes' values are collected first and the choice
  // between them waits until the loop is done.
  sal_Int16 mode = css::text::PositionAndSpaceMode::LABEL_ALIGNMENT;
  sal_Int16 follow = css::text::LabelFollow::LISTTAB;
  sal_Int32 indentAt = 0, firstIndent = 0, leftMargin = 0, firstOffset = 0;
  for (const auto& p : props) {
    if (p.Name == "BulletChar") p.Value >>= out.bulletChar;
    else if (p.Name == "BulletFont") {
      css::awt::FontDescriptor font;
      if (p.Value >>= font) out.bulletFont = font.Name;
    } else if (p.Name == "NumberingType") p.Value >>= out.numberingType;
    else if (p.Name == "PositionAndSpaceMode") p.Value >>= mode;
    else if (p.Name == "LabelFollowedBy") p.Value >>= follow;
    else if (p.Name == "IndentAt") p.Value >>= indentAt;
    else if (p.Name == "FirstLineIndent") p.Value >>= firstIndent;
    else if (p.Name == "LeftMargin") p.Value >>= leftMargin;
    else if (p.Name == "FirstLineOffset") p.Value >>= firstOffset;
  }
  // This mode keeps its indents in IndentAt and FirstLineIndent. With 1270 and -635 the text
  // stands at 1270 and the label starts 635 to its left. A follow value other than tab or space
  // adds nothing.
  if (mode == css::text::PositionAndSpaceMode::LABEL_ALIGNMENT) {
    out.leftMargin = indentAt;
    out.firstLineIndent = firstIndent;
    out.follow = follow == css::text::LabelFollow::LISTTAB ? OUString("\t")
                 : follow == css::text::LabelFollow::SPACE ? OUString(" ")
                                                           : OUString();
  } else {
    // The other mode has its own pair of indent properties, and its label is always followed by a
    // tab.
    out.leftMargin = leftMargin;
    out.firstLineIndent = firstOffset;
    out.follow = "\t";
  }
  return out;
}

using ListMap = std::map<OUString, std::vector<ListParagraph>>;

void ReadText(const Reference<css::text::XText>& text, ListMap& lists, std::vector<OUString>& order);

// Files one paragraph under its list, or returns without a trace when it belongs to none. The map
// sorts by key, so order records separately which list appeared first.
void ReadParagraph(const Reference<css::text::XText>& text, const Reference<css::uno::XInterface>& element,
                   ListMap& lists, std::vector<OUString>& order) {
  // Sorted, as getPropertyValues wants them.
  static const OUString sorted[] = {OUString("ListId"), OUString("ListLabelString"), OUString("NumberingIsNumber"),
                                    OUString("NumberingLevel"), OUString("NumberingStyleName")};
  // The indexes into v below depend on this order.
  static const css::uno::Sequence<OUString> names(sorted, 5);
  Reference<css::beans::XMultiPropertySet> props(element, UNO_QUERY);
  Reference<css::text::XTextRange> range(element, UNO_QUERY);
  if (!props.is() || !range.is()) return;
  const css::uno::Sequence<css::uno::Any> v = props->getPropertyValues(names);
  OUString listId, label, style;
  bool isNumber = false;
  sal_Int16 level = 0;
  v[0] >>= listId;
  v[1] >>= label;
  v[2] >>= isNumber;
  v[3] >>= level;
  v[4] >>= style;
  if (listId.isEmpty() && style.isEmpty()) return;
  ListParagraph p;
  p.text = text;
  p.paragraph = range;
  Reference<css::container::XIndexAccess> rules;
  Reference<css::beans::XPropertySet>(element, UNO_QUERY_THROW)->getPropertyValue("NumberingRules") >>= rules;
  const Level lv = ReadLevel(rules, level);
  // A heading of the outline with no number shown is not in a list.
  if (label.isEmpty() && lv.numberingType == css::style::NumberingType::NUMBER_NONE) return;
  p.leftMargin = lv.leftMargin;
  p.firstLineIndent = lv.firstLineIndent;
  // A list paragraph without a number of its own is still stored, with an empty label: it loses
  // the list style and keeps the indents, but gets no text.
  if (isNumber) {
    // The label string can be empty for a bullet, so its character comes from the level instead.
    if (label.isEmpty() && lv.numberingType == css::style::NumberingType::CHAR_SPECIAL && !lv.bulletChar.isEmpty()) {
      label = lv.bulletChar;
      p.labelFont = lv.bulletFont;
      // Symbol's bullet as the Unicode bullet: it shows in any font, also
      // where no Symbol font is installed.
      if (label == OUString(sal_Unicode(0xF0B7))) {
        label = OUString(sal_Unicode(0x2022));
        p.labelFont.clear();
      }
    }
    // Without a label the follow character is dropped too, so no stray tab is written.
    if (!label.isEmpty()) {
      p.labelChars = label.getLength();
      p.label = label + lv.follow;
    }
  }
  // The id keeps apart two lists that share a style; the style name serves only when there is no
  // id.
  const OUString key = listId.isEmpty() ? style : listId;
  auto [it, added] = lists.try_emplace(key);
  if (added) order.push_back(key);
  it->second.push_back(std::move(p));
}

// Walks the text in document order and calls itself for each table cell, so lists inside nested
// tables are found too. A list running through body and cells stays one entry, as the map is
// shared.
void ReadText(const Reference<css::text::XText>& text, ListMap& lists, std::vector<OUString>& order) {
  Reference<css::container::XEnumerationAccess> access(text, UNO_QUERY);
  if (!access.is()) return;
  Reference<css::container::XEnumeration> e = access->createEnumeration();
  while (e->hasMoreElements()) {
    Reference<css::uno::XInterface> element(e->nextElement(), UNO_QUERY);
    if (Reference<css::text::XTextTable> table(element, UNO_QUERY); table.is()) {
      for (const OUString& name : table->getCellNames()) {
        Reference<css::text::XText> cell(table->getCellByName(name), UNO_QUERY);
        if (cell.is()) ReadText(cell, lists, order);
      }
    } else {
      ReadParagraph(text, element, lists, order);
    }
  }
}

// The indents came from the list level, which stops applying once the style name is empty, so they
// are written onto the paragraph itself.
void ConvertParagraph(const ListParagraph& p) {
  Reference<css::beans::XPropertySet> props(p.paragraph, UNO_QUERY_THROW);
  props->setPropertyValue("NumberingStyleName", css::uno::Any(OUString()));
  props->setPropertyValue("ParaLeftMargin", css::uno::Any(p.leftMargin));
  props->setPropertyValue("ParaFirstLineIndent", css::uno::Any(p.firstLineIndent));
  if (p.label.isEmpty()) return;
  Reference<css::text::XTextCursor> cur = p.text->createTextCursorByRange(p.paragraph->getStart());
  p.text->insertString(cur.get(), p.label, false);
  if (p.labelFont.isEmpty()) return;
  // A bullet's character only means that bullet in its own font
  // (Symbol's U+F0B7 is a private-use code).
  cur = p.text->createTextCursorByRange(p.paragraph->getStart());
  // Selects the label only: for a bullet and a tab that is one character, and the tab keeps the
  // paragraph's font.
  cur->goRight(static_cast<sal_Int16>(p.labelChars), true);
  Reference<css::beans::XPropertySet>(cur, UNO_QUERY_THROW)->setPropertyValue("CharFontName", css::uno::Any(p.labelFont));
}

// One list as it stood when Lists() ran. It holds the document by reference and must not outlive
// it.
class LoList : public WordList {
 public:
  LoList(LoDocument& doc, std::vector<ListParagraph> paragraphs) : doc_(doc), paragraphs_(std::move(paragraphs)) {}
  void ConvertNumbersToText() override {
    doc_.Component();
    // The stored labels survive the conversion, so a second pass would write each of them again.
    if (done_) return;
    Uno([&] {
      for (const auto& p : paragraphs_) ConvertParagraph(p);
      return 0;
    });
    done_ = true;
  }

 private:
  LoDocument& doc_;
  std::vector<ListParagraph> paragraphs_;
  bool done_ = false;
};

}  // namespace

// Reads all lists in one pass before any can be converted, so converting one leaves the labels
// stored for the others as they were.
std::vector<std::shared_ptr<WordList>> LoDocument::Lists() {
  Reference<css::lang::XComponent> comp = Component();
  removalLinks_.reset();
  countedFields_.clear();
  return Uno([&] {
    ListMap lists;
    std::vector<OUString> order;
    ReadText(BodyText(comp), lists, order);
    std::vector<std::shared_ptr<WordList>> out;
    // Each key is in order once, so each vector is moved out once, and the result follows the
    // document, not the map's sorting.
    for (const OUString& key : order) out.push_back(std::make_shared<LoList>(*this, std::move(lists[key])));
    return out;
  });
}

}  // namespace automation::lo
