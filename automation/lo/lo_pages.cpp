// The pages of the main text, taken from the hidden document's own layout:
// the controller's page count and the view cursor's page jumps. A page's
// range runs from the start of the page to the start of the next one; the
// deletion goes through a body cursor over that range, so a page that starts
// or ends inside a paragraph loses only its part of it.
#include "automation/lo/lo_document.h"
#include "automation/lo/lo_uno.h"
#include "automation/word_pages.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/style/BreakType.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/table/XTableRows.hpp>
#include <com/sun/star/text/XPageCursor.hpp>
#include <com/sun/star/text/XParagraphCursor.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextCursor.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/text/XTextRangeCompare.hpp>
#include <com/sun/star/text/XTextTable.hpp>
#include <com/sun/star/text/XTextViewCursor.hpp>
#include <com/sun/star/text/XTextViewCursorSupplier.hpp>

#include <vector>

namespace automation::lo {

using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;
using ::rtl::OUString;

namespace {

struct Layout {
  Reference<css::beans::XPropertySet> controller;
  Reference<css::text::XTextViewCursor> view;
  Reference<css::text::XPageCursor> pages;
};

Layout LayoutOf(const Reference<css::lang::XComponent>& component) {
  Reference<css::frame::XModel> model(component, UNO_QUERY_THROW);
  Layout l;
  l.controller.set(model->getCurrentController(), UNO_QUERY);
  Reference<css::text::XTextViewCursorSupplier> supplier(l.controller, UNO_QUERY);
  if (!l.controller.is() || !supplier.is())
    throw WordError(kErrGeneric, QStringLiteral("The document has no page layout."));
  l.view = supplier->getViewCursor();
  l.pages.set(l.view, UNO_QUERY_THROW);
  return l;
}

int PageCount(const Layout& l) {
  sal_Int32 n = 0;
  if (!(l.controller->getPropertyValue(OUString::fromUtf8("PageCount")) >>= n))
    throw WordError(kErrGeneric, QStringLiteral("The number of pages cannot be read."));
  return n;
}

// The table the view cursor stands in, if any.
Reference<css::text::XTextTable> TableAtView(const Layout& l) {
  Reference<css::beans::XPropertySet> props(l.view, UNO_QUERY_THROW);
  Reference<css::text::XTextTable> table;
  props->getPropertyValue(OUString::fromUtf8("TextTable")) >>= table;
  return table;
}

// The view cursor's position at the start of page p. jumpToPage lands on the
// last page for any number it cannot reach, so callers check p first.
Reference<css::text::XTextRange> StartOfPage(const Layout& l, int p) {
  l.pages->jumpToPage(sal_Int16(p));
  l.pages->jumpToStartOfPage();
  return l.view->getStart();
}

int PageOfRow(const Layout& l, const Reference<css::table::XCellRange>& cells, sal_Int32 row) {
  Reference<css::text::XText> cell(cells->getCellByPosition(0, row), UNO_QUERY_THROW);
  l.view->gotoRange(cell->getStart(), false);
  return l.pages->getPage();
}

// First row whose first cell lies on a page after `page` (rows run down the
// pages in order, so a binary search finds it).
sal_Int32 FirstRowAfter(const Layout& l, const Reference<css::table::XCellRange>& cells, sal_Int32 rows, int page) {
  sal_Int32 lo = 0, hi = rows;
  while (lo < hi) {
    const sal_Int32 mid = lo + (hi - lo) / 2;
    if (PageOfRow(l, cells, mid) <= page)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

// Removes the rows of table that begin on page p; true when there were any.
bool RemoveRowsOfPage(const Layout& l, const Reference<css::text::XTextTable>& table, int p) {
  Reference<css::table::XTableRows> rows = table->getRows();
  const sal_Int32 count = rows->getCount();
  Reference<css::table::XCellRange> cells(table, UNO_QUERY_THROW);
  const sal_Int32 first = FirstRowAfter(l, cells, count, p - 1);
  const sal_Int32 end = FirstRowAfter(l, cells, count, p);
  if (first >= end) return false;
  if (first == 0 && end == count) {
    // A table cannot lose its last row: the whole table goes.
    Reference<css::lang::XComponent>(table, UNO_QUERY_THROW)->dispose();
  } else {
    rows->removeByIndex(first, end - first);
  }
  return true;
}

bool IsParagraph(const Reference<css::uno::XInterface>& x) {
  Reference<css::lang::XServiceInfo> info(x, UNO_QUERY);
  return info.is() && info->supportsService(OUString::fromUtf8("com.sun.star.text.Paragraph"));
}

// The body paragraphs right before and right after a table of the body.
// Only a page boundary inside a table needs this, so walking the body's
// paragraphs up to the table is rare.
struct Neighbours {
  Reference<css::text::XTextRange> before;
  Reference<css::text::XTextRange> after;
};
Neighbours AroundTable(const Reference<css::text::XText>& body, const Reference<css::text::XTextTable>& table) {
  Neighbours n;
  Reference<css::container::XEnumerationAccess> access(body, UNO_QUERY_THROW);
  Reference<css::container::XEnumeration> e = access->createEnumeration();
  const Reference<css::uno::XInterface> wanted(table, UNO_QUERY);
  Reference<css::uno::XInterface> previous;
  while (e->hasMoreElements()) {
    Reference<css::uno::XInterface> x(e->nextElement(), UNO_QUERY);
    if (x == wanted) {
      if (IsParagraph(previous)) n.before.set(previous, UNO_QUERY);
      if (e->hasMoreElements()) {
        Reference<css::uno::XInterface> next(e->nextElement(), UNO_QUERY);
        if (IsParagraph(next)) n.after.set(next, UNO_QUERY);
      }
      return n;
    }
    previous = x;
  }
  return n;  // a table nested in another: no body text around it
}

bool SameTable(const Reference<css::text::XTextTable>& a, const Reference<css::text::XTextTable>& b) {
  return a.is() && b.is() &&
         Reference<css::uno::XInterface>(a, UNO_QUERY) == Reference<css::uno::XInterface>(b, UNO_QUERY);
}

class LoPages final : public WordPages {
 public:
  explicit LoPages(LoDocument* doc) : doc_(doc) {}

  int Count() override {
    return Uno([&] { return PageCount(LayoutOf(doc_->Component())); });
  }

  bool Delete(int p) override {
    return Uno([&] {
      const auto component = doc_->Component();
      const Layout l = LayoutOf(component);
      const int count = PageCount(l);
      if (p < 1 || p > count) return false;
      const Reference<css::text::XText> body = BodyText(component);

      const Reference<css::text::XTextRange> start = StartOfPage(l, p);
      const Reference<css::text::XTextTable> startTable = TableAtView(l);
      Reference<css::text::XTextRange> end;
      Reference<css::text::XTextTable> endTable;
      if (p < count) {
        end = StartOfPage(l, p + 1);
        endTable = TableAtView(l);
      }
      // Body positions of the range, taken before any row goes: the view
      // cursor's positions inside the tables are not body positions.
      Reference<css::text::XTextRange> from = start;
      Reference<css::text::XTextRange> to = end.is() ? end : body->getEnd();
      bool textToo = !SameTable(startTable, endTable);
      if (startTable.is()) {
        const Neighbours n = AroundTable(body, startTable);
        from = n.after.is() ? n.after->getStart() : nullptr;
      }
      if (endTable.is() && textToo) {
        const Neighbours n = AroundTable(body, endTable);
        to = n.before.is() ? n.before->getEnd() : nullptr;
      }
      textToo = textToo && from.is() && to.is();

      bool removed = false;
      if (startTable.is()) removed = RemoveRowsOfPage(l, startTable, p) || removed;
      if (endTable.is() && !SameTable(startTable, endTable)) removed = RemoveRowsOfPage(l, endTable, p) || removed;

      if (textToo) {
        Reference<css::text::XTextRangeCompare> compare(body, UNO_QUERY_THROW);
        if (compare->compareRegionStarts(from, to) > 0) {
          Reference<css::text::XTextCursor> range = body->createTextCursorByRange(from);
          range->gotoRange(to, true);
          range->setString(OUString());
          removed = true;
        }
      }
      return removed;
    });
  }

  bool RemoveTrailingBreak() override {
    return Uno([&] {
      const Reference<css::text::XText> body = BodyText(doc_->Component());
      Reference<css::text::XTextCursor> cursor = body->createTextCursor();
      cursor->gotoEnd(false);
      Reference<css::text::XParagraphCursor> para(cursor, UNO_QUERY_THROW);
      para->gotoStartOfParagraph(false);
      Reference<css::text::XTextRangeCompare> compare(body, UNO_QUERY_THROW);
      // The first paragraph's break is no break between pages (a web page's
      // first paragraph carries the page style "HTML").
      try {
        if (compare->compareRegionStarts(cursor->getStart(), body->getStart()) == 0) return false;
      } catch (const css::uno::Exception&) {
        // the body starts with a table: the final paragraph is not the first
      }
      para->gotoEndOfParagraph(true);
      if (!cursor->getString().isEmpty()) return false;
      Reference<css::beans::XPropertySet> props(cursor, UNO_QUERY_THROW);
      css::style::BreakType type = css::style::BreakType_NONE;
      props->getPropertyValue(OUString::fromUtf8("BreakType")) >>= type;
      OUString pageStyle;
      props->getPropertyValue(OUString::fromUtf8("PageDescName")) >>= pageStyle;
      const bool pageBreak = type == css::style::BreakType_PAGE_BEFORE || type == css::style::BreakType_PAGE_BOTH;
      if (!pageBreak && pageStyle.isEmpty()) return false;
      if (pageBreak)
        props->setPropertyValue(OUString::fromUtf8("BreakType"), css::uno::Any(css::style::BreakType_NONE));
      if (!pageStyle.isEmpty()) props->setPropertyValue(OUString::fromUtf8("PageDescName"), css::uno::Any(OUString()));
      return true;
    });
  }

 private:
  LoDocument* doc_;
};

}  // namespace

std::shared_ptr<WordPages> LoDocument::Pages() {
  Component();
  return std::make_shared<LoPages>(this);
}

}  // namespace automation::lo
