// Statistics over Writer: built-in counts after repagination and the text the
// statistics window counts in.
//
// Writer's own counts take in header and footer text; Word's built-in
// properties are those of the main text. So words and paragraphs are counted
// in the main text (one round trip for its whole text): a word is a run of
// non-blank characters, and every CJK ideograph, kana, hangul, CJK
// punctuation mark or full-width form is a word of its own; a paragraph is a
// non-empty one. Lines come from the layout, less the lines of the header and
// footer texts of the page styles in use (each counted once, as Writer counts
// them, however many pages show them).
//
// Like Word's built-in statistics, the numbers are those of the last
// Repaginate: they are gathered once per document and pagination.
#include "automation/lo/lo_document.h"
#include "automation/lo/lo_uno.h"

#include <com/sun/star/beans/XMultiPropertySet.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/NoSuchElementException.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/style/XStyle.hpp>
#include <com/sun/star/style/XStyleFamiliesSupplier.hpp>
#include <com/sun/star/text/XPageCursor.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/text/XTextTable.hpp>
#include <com/sun/star/text/XTextTablesSupplier.hpp>
#include <com/sun/star/text/XTextViewCursor.hpp>
#include <com/sun/star/text/XTextViewCursorSupplier.hpp>
#include <com/sun/star/util/XModifyBroadcaster.hpp>
#include <com/sun/star/util/XModifyListener.hpp>
#include <cppuhelper/implbase1.hxx>
#include <rtl/ref.hxx>

#include <QStringList>

#include <algorithm>
#include <array>
#include <atomic>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace automation::lo {

namespace {

using css::uno::Any;
using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;
using ::rtl::OUString;

// Word's paragraph mark is CR where Writer's text gives LF.
QString WordBreaks(QString s) {
  s.replace(QLatin1Char('\n'), QLatin1Char('\r'));
  return s;
}
QString WordBreaks(const OUString& s) { return WordBreaks(FromOU(s)); }

Reference<css::text::XText> TextProp(const Reference<css::beans::XPropertySet>& set, const char* name) {
  Reference<css::text::XText> t;
  try {
    set->getPropertyValue(OUString::createFromAscii(name)) >>= t;
  } catch (const css::uno::Exception&) {
  }
  return t;
}

// The word rule Writer and Word share: every CJK ideograph, kana, hangul,
// CJK punctuation mark or full-width form is a word of its own; any other
// run of non-blank characters is one word.
bool IsAsian(char32_t c) {
  return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xA960 && c <= 0xA97F) ||
         (c >= 0xAC00 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
         (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

int WriterWords(const QString& text) {
  int n = 0;
  bool inWord = false;
  for (char32_t c : text.toUcs4()) {
    if (QChar::isSpace(c) || c == 0x00A0) {
      inWord = false;
    } else if (IsAsian(c)) {
      ++n;
      inWord = false;
    } else {
      if (!inWord) ++n;
      inWord = true;
    }
  }
  return n;
}

// What the statistics need of one page style.
struct StyleInfo {
  QString follow;  // the style of the next page
  bool headerOn = false;
  bool headerShared = true;       // left (even) pages share the right pages' header
  bool firstShared = true;        // the first page shares the others' header
  std::array<QString, 3> header;  // right, first and left page texts, Word's paragraph marks
};

struct Counts {
  int paragraphsInUse = 0;              // non-empty header/footer paragraphs of the page styles in use
  QString firstPageStyle;               // from the layout walk; empty when not walked
  std::map<QString, StyleInfo> styles;  // those looked at
};

// Tells the cache that its document changed after its Repaginate. The office
// calls back before the changing call returns to us, on a bridge thread.
class ChangeListener : public ::cppu::WeakImplHelper1<css::util::XModifyListener> {
 public:
  void SAL_CALL modified(const css::lang::EventObject&) override { changed = true; }
  void SAL_CALL disposing(const css::lang::EventObject&) override { changed = true; }
  std::atomic<bool> changed{false};
};

// What one document's statistics have gathered since its last Repaginate.
// The strong reference keeps the key unique; only a repaginated, unchanged
// document is cached, so other users of these members see the current one.
struct StatsCache {
  Reference<css::uno::XInterface> document;
  ::rtl::Reference<ChangeListener> listener;
  std::optional<int> pages;
  std::optional<int> lines;
  std::optional<std::pair<int, int>> wordsAndParagraphs;
  std::optional<Counts> headerFooter;
  Reference<css::beans::XPropertySet> controller;
  std::optional<QString> body;
  std::optional<std::vector<Reference<css::text::XTextTable>>> tables;
};
StatsCache& Cache() {
  // Never destroyed: releasing a proxy after the UNO runtime is gone at exit
  // is not safe.
  // One a thread: offices of a pool are driven from their own threads.
  thread_local StatsCache* cache = new StatsCache;
  return *cache;
}

// The cache of this document, or null when it was not repaginated.
StatsCache* CacheFor(const Reference<css::lang::XComponent>& component) {
  StatsCache& cache = Cache();
  Reference<css::uno::XInterface> key(component, UNO_QUERY);
  if (!key.is() || cache.document != key) return nullptr;
  if (!cache.listener.is() || cache.listener->changed) {
    cache = StatsCache{};
    return nullptr;
  }
  return &cache;
}

template <class T, class F>
T Cached(StatsCache* cache, std::optional<T> StatsCache::*slot, F&& compute) {
  if (cache && (cache->*slot)) return *(cache->*slot);
  T value = compute();
  if (cache) cache->*slot = value;
  return value;
}

void StartCache(const Reference<css::lang::XComponent>& component) {
  StatsCache& cache = Cache();
  cache = StatsCache{};
  Reference<css::util::XModifyBroadcaster> broadcaster(component, UNO_QUERY);
  if (!broadcaster.is()) return;  // nothing tells us of changes: no cache
  ::rtl::Reference<ChangeListener> listener(new ChangeListener);
  broadcaster->addModifyListener(Reference<css::util::XModifyListener>(listener.get()));
  cache.listener = listener;
  cache.document = Reference<css::uno::XInterface>(component, UNO_QUERY);
}

// The controller's properties: the counts that come from the layout.
Reference<css::beans::XPropertySet> Controller(const Reference<css::lang::XComponent>& component) {
  StatsCache* cache = CacheFor(component);
  if (cache && cache->controller.is()) return cache->controller;
  Reference<css::frame::XModel> model(component, UNO_QUERY_THROW);
  Reference<css::beans::XPropertySet> controller(model->getCurrentController(), UNO_QUERY);
  if (!controller.is()) throw WordError(kErrGeneric, QStringLiteral("The document has no layout."));
  if (cache) cache->controller = controller;
  return controller;
}

int ControllerCount(const Reference<css::lang::XComponent>& component, const char* name) {
  sal_Int32 n = 0;
  if (!(Controller(component)->getPropertyValue(OUString::createFromAscii(name)) >>= n))
    throw WordError(kErrGeneric, QStringLiteral("The document has no such statistic."));
  return n;
}

// The tables of an enumerated text, in order, with the tables nested in
// their cells after each.
void CollectTables(const Reference<css::container::XEnumerationAccess>& text,
                   std::vector<Reference<css::text::XTextTable>>& out, int depth) {
  if (!text.is() || depth > 16) return;
  Reference<css::container::XEnumeration> e = text->createEnumeration();
  while (e->hasMoreElements()) {
    Reference<css::text::XTextTable> table(e->nextElement(), UNO_QUERY);
    if (!table.is()) continue;
    out.push_back(table);
    for (const OUString& name : table->getCellNames())
      CollectTables(Reference<css::container::XEnumerationAccess>(table->getCellByName(name), UNO_QUERY), out,
                    depth + 1);
  }
}

// The main text's tables, nested ones included; those of headers, footers
// and text boxes are not part of it (Writer's list of all tables has them).
std::vector<Reference<css::text::XTextTable>> Tables(const Reference<css::lang::XComponent>& component) {
  return Cached(CacheFor(component), &StatsCache::tables, [&] {
    Reference<css::text::XTextTablesSupplier> supplier(component, UNO_QUERY);
    if (!supplier.is()) throw WordError(kErrGeneric, QStringLiteral("This is not a text document."));
    std::vector<Reference<css::text::XTextTable>> tables;
    if (!supplier->getTextTables()->hasElements()) return tables;  // no walk through the body
    CollectTables(Reference<css::container::XEnumerationAccess>(BodyText(component), UNO_QUERY), tables, 0);
    return tables;
  });
}

QString WholeText(const Reference<css::text::XText>& text, int depth = 0);

// A table's cell texts, cell by cell, each cell's paragraphs ending in LF.
QString TableText(const Reference<css::text::XTextTable>& table, int depth) {
  QStringList cells;
  for (const OUString& name : table->getCellNames()) {
    Reference<css::text::XText> cell(table->getCellByName(name), UNO_QUERY);
    if (cell.is()) cells << WholeText(cell, depth + 1);
  }
  return cells.join(QLatin1Char('\n'));
}

// A text's whole string, its tables included (getString leaves out a table
// that begins the text): paragraphs and cell paragraphs end in LF.
QString WholeText(const Reference<css::text::XText>& text, int depth) {
  Reference<css::container::XEnumerationAccess> access(text, UNO_QUERY);
  if (!access.is() || depth > 16) return FromOU(text->getString());
  QStringList parts;
  Reference<css::container::XEnumeration> e = access->createEnumeration();
  while (e->hasMoreElements()) {
    const Any element = e->nextElement();
    Reference<css::text::XTextTable> table(element, UNO_QUERY);
    if (table.is()) {
      parts << TableText(table, depth);
      continue;
    }
    Reference<css::text::XTextRange> paragraph(element, UNO_QUERY);
    if (paragraph.is()) parts << FromOU(paragraph->getString());
  }
  return parts.join(QLatin1Char('\n'));
}

Reference<css::text::XText> Body(const Reference<css::lang::XComponent>& component) {
  Reference<css::text::XTextDocument> doc(component, UNO_QUERY);
  if (!doc.is()) throw WordError(kErrGeneric, QStringLiteral("This is not a text document."));
  return doc->getText();
}

// The page style the first section uses: that of the body's start.
QString FirstPageStyleName(const Reference<css::lang::XComponent>& component) {
  Reference<css::beans::XPropertySet> start(Body(component)->createTextCursor(), UNO_QUERY_THROW);
  OUString name;
  start->getPropertyValue(OUString::fromUtf8("PageStyleName")) >>= name;
  return name.isEmpty() ? QStringLiteral("Standard") : FromOU(name);
}

}  // namespace

Reference<css::container::XNameAccess> PageStyles(const Reference<css::lang::XComponent>& component) {
  Reference<css::style::XStyleFamiliesSupplier> families(component, UNO_QUERY_THROW);
  return Reference<css::container::XNameAccess>(
      families->getStyleFamilies()->getByName(OUString::fromUtf8("PageStyles")), UNO_QUERY_THROW);
}

// The page styles of a short document's pages, by walking its layout: fewer
// round trips than asking every style whether it is used.
std::vector<OUString> StylesOfPages(const Reference<css::lang::XComponent>& component) {
  std::vector<OUString> names;
  Reference<css::text::XTextViewCursorSupplier> supplier(Controller(component), UNO_QUERY);
  if (!supplier.is()) return names;
  Reference<css::text::XTextViewCursor> view = supplier->getViewCursor();
  Reference<css::text::XPageCursor> pages(view, UNO_QUERY_THROW);
  Reference<css::beans::XPropertySet> props(view, UNO_QUERY_THROW);
  if (!pages->jumpToFirstPage()) return names;
  do {
    OUString name;
    props->getPropertyValue(OUString::fromUtf8("PageStyleName")) >>= name;
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  } while (pages->jumpToNextPage());
  return names;
}

constexpr int kWalkPagesUpTo = 8;

// Looks at one page style. With inUse, its header and footer paragraphs are
// added to the counts (each text once; shared ones are the same text).
void LookAt(const Reference<css::container::XNameAccess>& pageStyles, const OUString& name, bool askInUse, Counts& c,
            std::vector<Reference<css::text::XText>>& seen) {
  Reference<css::beans::XMultiPropertySet> style;
  try {
    style.set(pageStyles->getByName(name), UNO_QUERY);
  } catch (const css::container::NoSuchElementException&) {
  }
  if (!style.is()) return;
  // Sorted, as getPropertyValues wants them.
  static const OUString flagNames[] = {OUString::fromUtf8("FirstIsShared"), OUString::fromUtf8("FollowStyle"),
                                       OUString::fromUtf8("FooterIsOn"),    OUString::fromUtf8("FooterIsShared"),
                                       OUString::fromUtf8("HeaderIsOn"),    OUString::fromUtf8("HeaderIsShared")};
  static const css::uno::Sequence<OUString> flags(flagNames, 6);
  css::uno::Sequence<Any> v;
  try {
    v = style->getPropertyValues(flags);
  } catch (const css::uno::RuntimeException&) {
    return;
  }
  if (v.getLength() != flags.getLength()) return;
  auto flag = [&](int i, bool fallback) {
    bool b = fallback;
    v[i] >>= b;
    return b;
  };
  StyleInfo info;
  OUString follow;
  v[1] >>= follow;
  info.follow = FromOU(follow);
  info.firstShared = flag(0, true);
  info.headerOn = flag(4, false);
  info.headerShared = flag(5, true);
  const bool footerOn = flag(2, false);
  const bool footerShared = flag(3, true);

  bool inUse = !askInUse;
  if (askInUse && (info.headerOn || footerOn)) {
    Reference<css::style::XStyle> asStyle(style, UNO_QUERY);
    inUse = asStyle.is() && asStyle->isInUse();
  }
  Reference<css::beans::XPropertySet> props(style, UNO_QUERY_THROW);
  auto text = [&](const char* prop) -> QString {
    Reference<css::text::XText> t = TextProp(props, prop);
    if (!t.is()) return QString();
    const QString s = WholeText(t);
    if (inUse && std::find(seen.begin(), seen.end(), t) == seen.end()) {
      seen.push_back(t);
      for (QStringView para : QStringView(s).split(QLatin1Char('\n')))
        if (!para.isEmpty()) ++c.paragraphsInUse;
    }
    return WordBreaks(s);
  };
  if (info.headerOn) {
    info.header[0] = text("HeaderText");
    if (!info.firstShared) info.header[1] = text("HeaderTextFirst");
    if (!info.headerShared) info.header[2] = text("HeaderTextLeft");
  }
  if (footerOn && inUse) {
    text("FooterText");
    if (!info.firstShared) text("FooterTextFirst");
    if (!footerShared) text("FooterTextLeft");
  }
  c.styles[FromOU(name)] = info;
}

// What the header and footer texts add to Writer's layout lines: one line for
// each of their non-empty paragraphs (headers rarely wrap). Styles no page
// uses have no layout and add nothing.
Counts GatherHeaderFooterCounts(const Reference<css::lang::XComponent>& component, std::optional<int> pageCount) {
  Counts c;
  const auto pageStyles = PageStyles(component);
  std::vector<Reference<css::text::XText>> seen;
  // Those of the pages when there are few, else every style, asked whether
  // it is in use.
  std::vector<OUString> names;
  if (pageCount && *pageCount == 1) {
    names.push_back(ToOU(FirstPageStyleName(component)));
  } else if (pageCount && *pageCount <= kWalkPagesUpTo) {
    try {
      names = StylesOfPages(component);
    } catch (const css::uno::RuntimeException&) {
      names.clear();
    }
  }
  if (!names.empty()) {
    c.firstPageStyle = FromOU(names.front());
    for (const OUString& name : names) LookAt(pageStyles, name, false, c, seen);
  } else {
    for (const OUString& name : pageStyles->getElementNames()) LookAt(pageStyles, name, true, c, seen);
  }
  return c;
}

Counts HeaderFooterCounts(const Reference<css::lang::XComponent>& component) {
  StatsCache* cache = CacheFor(component);
  return Cached(cache, &StatsCache::headerFooter,
                [&] { return GatherHeaderFooterCounts(component, cache ? cache->pages : std::nullopt); });
}

// Words and non-empty paragraphs of the main text (tables included).
std::pair<int, int> MainTextCounts(const QString& text) {
  int paragraphs = 0;
  for (QStringView para : QStringView(text).split(QLatin1Char('\n')))
    if (!para.isEmpty()) ++paragraphs;
  return {WriterWords(text), paragraphs};
}

// The whole main text, tables included, paragraphs ending in LF.
QString BodyString(const Reference<css::lang::XComponent>& component) {
  return Cached(CacheFor(component), &StatsCache::body, [&] {
    const Reference<css::text::XText> body = Body(component);
    // getString starts after the tables that begin the text: those come first.
    QStringList leading;
    Reference<css::container::XEnumerationAccess> access(body, UNO_QUERY);
    if (access.is()) {
      Reference<css::container::XEnumeration> e = access->createEnumeration();
      while (e->hasMoreElements()) {
        Reference<css::text::XTextTable> table(e->nextElement(), UNO_QUERY);
        if (!table.is()) break;
        leading << TableText(table, 0);
      }
    }
    const QString rest = FromOU(body->getString());
    return leading.isEmpty() ? rest : leading.join(QLatin1Char('\n')) + QLatin1Char('\n') + rest;
  });
}

void LoDocument::Repaginate() {
  Uno([&] {
    const auto doc = Component();
    StartCache(doc);
    // The page count needs the whole layout: reading it paginates.
    const int pages = ControllerCount(doc, "PageCount");
    if (StatsCache* cache = CacheFor(doc)) cache->pages = pages;
  });
}

QVariant LoDocument::BuiltInDocumentProperty(int property) {
  return Uno([&]() -> QVariant {
    const auto doc = Component();
    StatsCache* cache = CacheFor(doc);
    auto mainText = [&] {
      return Cached(cache, &StatsCache::wordsAndParagraphs, [&] { return MainTextCounts(BodyString(doc)); });
    };
    switch (property) {
      case wdPropertyPages:
        return Cached(cache, &StatsCache::pages, [&] { return ControllerCount(doc, "PageCount"); });
      case wdPropertyWords:
        return mainText().first;
      case wdPropertyLines:
        return Cached(cache, &StatsCache::lines, [&] {
          return std::max(0, ControllerCount(doc, "LineCount") - HeaderFooterCounts(doc).paragraphsInUse);
        });
      case wdPropertyParas:
        return mainText().second;
      default:
        throw WordError(kErrBadArgument, QStringLiteral("The requested member of the collection does not exist."));
    }
  });
}

QString LoDocument::ContentText() {
  // One round trip for the whole main text (tables included); Word's
  // Content ends with the last paragraph mark.
  return Uno([&] { return WordBreaks(BodyString(Component())) + QLatin1Char('\r'); });
}

int LoDocument::TablesCount() {
  return Uno([&] { return static_cast<int>(Tables(Component()).size()); });
}

std::vector<QString> LoDocument::TableCellTexts(int table) {
  return Uno([&] {
    const auto tables = Tables(Component());
    if (table < 1 || table > static_cast<int>(tables.size()))
      throw WordError(kErrBadArgument, QStringLiteral("The requested member of the collection does not exist."));
    const Reference<css::text::XTextTable>& t = tables[size_t(table - 1)];
    // A Word cell's Range.Text ends with its end-of-cell mark, CR BEL.
    const QString mark = QStringLiteral("\r\a");
    std::vector<QString> cells;
    // A plain grid gives all its texts in one call (row by row, as
    // getCellNames lists them); a table with merged or split cells does not.
    Reference<css::sheet::XCellRangeData> data(t, UNO_QUERY);
    css::uno::Sequence<css::uno::Sequence<Any>> rows;
    bool whole = false;
    if (data.is()) {
      try {
        rows = data->getDataArray();
        whole = true;
      } catch (const css::uno::RuntimeException&) {
      }
    }
    if (whole) {
      const css::uno::Sequence<OUString> names = t->getCellNames();
      sal_Int32 columns = rows.getLength() > 0 ? rows[0].getLength() : 0;
      whole = names.getLength() == rows.getLength() * columns;
      for (sal_Int32 r = 0; whole && r < rows.getLength(); ++r) {
        for (sal_Int32 c = 0; c < rows[r].getLength(); ++c) {
          OUString text;
          if (rows[r][c] >>= text) {
            cells.push_back(WordBreaks(text) + mark);
          } else {
            // A cell holding a number: its own text, as formatted.
            Reference<css::text::XText> cell(t->getCellByName(names[r * columns + c]), UNO_QUERY);
            cells.push_back((cell.is() ? WordBreaks(cell->getString()) : QString()) + mark);
          }
        }
      }
      if (whole) return cells;
      cells.clear();
    }
    const css::uno::Sequence<OUString> names = t->getCellNames();
    cells.reserve(names.getLength());
    for (const OUString& name : names) {
      Reference<css::text::XText> cell(t->getCellByName(name), UNO_QUERY);
      cells.push_back((cell.is() ? WordBreaks(cell->getString()) : QString()) + mark);
    }
    return cells;
  });
}

// SectionsCount lives with the sections (lo_sections.cpp).

QString LoDocument::FirstSectionHeaderText(int index) {
  return Uno([&]() -> QString {
    if (index < 1 || index > 3)
      throw WordError(kErrBadArgument, QStringLiteral("The requested member of the collection does not exist."));
    const auto doc = Component();
    Counts counts = HeaderFooterCounts(doc);
    std::vector<Reference<css::text::XText>> seen;
    auto style = [&](const QString& name) -> const StyleInfo* {
      if (!counts.styles.count(name)) LookAt(PageStyles(doc), ToOU(name), false, counts, seen);
      const auto it = counts.styles.find(name);
      return it == counts.styles.end() ? nullptr : &it->second;
    };
    const QString firstName = counts.firstPageStyle.isEmpty() ? FirstPageStyleName(doc) : counts.firstPageStyle;
    const StyleInfo* first = style(firstName);
    if (!first) return QString();
    // A first-page style followed by the style of the other pages (how a .docx
    // section with a different first page comes in): the first page's header
    // is Word's first-page header, the other style's are primary and even.
    if (!first->follow.isEmpty() && first->follow != firstName) {
      const StyleInfo copy = *first;
      const StyleInfo* rest = style(copy.follow);
      if (rest && rest->follow == copy.follow) {
        switch (index) {
          case 1:
            return rest->headerOn ? rest->header[0] : QString();
          case 2:
            return copy.headerOn ? copy.header[0] : QString();
          default:
            return rest->headerOn ? rest->header[2] : QString();
        }
      }
      first = style(firstName);
    }
    return first->headerOn ? first->header[index - 1] : QString();
  });
}

}  // namespace automation::lo
