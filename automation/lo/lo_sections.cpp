// Sections, headers, footers and page numbers over Writer page styles.
//
// A section is a run of pages that starts with a page style: the style at
// the start of the body, then each top-level paragraph or table that names
// a page style of its own. A style whose follow style follows itself is a
// section's first page (how a .docx with a different first page comes in);
// otherwise a style without a shared first page has a first-page text of
// its own. Even pages are a style whose header (or footer) is not shared.
#include "automation/lo/lo_document.h"
#include "automation/lo/lo_filters.h"
#include "automation/lo/lo_interaction.h"
#include "automation/lo/lo_uno.h"

#include <com/sun/star/awt/Size.hpp>
#include <com/sun/star/beans/XMultiPropertySet.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XContentEnumerationAccess.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/document/MacroExecMode.hpp>
#include <com/sun/star/document/XDocumentInsertable.hpp>
#include <com/sun/star/drawing/FillStyle.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/graphic/GraphicProvider.hpp>
#include <com/sun/star/graphic/XGraphic.hpp>
#include <com/sun/star/graphic/XGraphicProvider.hpp>
#include <com/sun/star/lang/IllegalArgumentException.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/style/NumberingType.hpp>
#include <com/sun/star/style/ParagraphAdjust.hpp>
#include <com/sun/star/style/XStyleFamiliesSupplier.hpp>
#include <com/sun/star/table/BorderLine2.hpp>
#include <com/sun/star/text/HoriOrientation.hpp>
#include <com/sun/star/text/PageNumberType.hpp>
#include <com/sun/star/text/RelOrientation.hpp>
#include <com/sun/star/text/SizeType.hpp>
#include <com/sun/star/text/TextContentAnchorType.hpp>
#include <com/sun/star/text/VertOrientation.hpp>
#include <com/sun/star/text/WrapTextMode.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextContent.hpp>
#include <com/sun/star/text/XTextCursor.hpp>
#include <com/sun/star/text/XTextRangeCompare.hpp>
#include <com/sun/star/text/XTextTable.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <rtl/ref.hxx>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace automation::lo {

using namespace css;
using ::rtl::OUString;
using uno::Reference;
using uno::UNO_QUERY;
using uno::UNO_QUERY_THROW;

// --- headers, footers and page numbers ---

struct LoDocument::SectionWalk {
  // Entry 0 is section 1. A style name stands here once per section that starts with it, so names
  // can repeat.
  std::vector<OUString> styles;  // the page style each section starts with
  // Keys are the main style's name plus "|H" or "|F", with "|1" added for a first page:
  // "Standard|H" and "Standard|H|1" are the numbers in the header of Standard's other pages and of
  // its first page.
  std::set<OUString> numbered;   // style and side that got page numbers in this session
};

namespace {

// Word's True is -1, not 1.
constexpr int kOn = -1;

// Being noreturn, it can end a function that has a result, as in the default case of Place.
[[noreturn]] void NoMember() {
  throw WordError(kErrBadArgument, QStringLiteral("The requested member of the collection does not exist."));
}

Reference<container::XNameAccess> PageStyles(const Reference<lang::XComponent>& doc) {
  Reference<style::XStyleFamiliesSupplier> sup(doc, UNO_QUERY_THROW);
  Reference<container::XNameAccess> families = sup->getStyleFamilies();
  return Reference<container::XNameAccess>(families->getByName(Ascii("PageStyles")), UNO_QUERY_THROW);
}

// Gives fallback when the property is unknown, when reading it throws, and when its value has
// another type. Callers pass the value that means "nothing special", such as true for a shared
// header, so a style lacking the property counts as a plain one.
template <class T>
T PropOr(const Reference<beans::XPropertySet>& ps, const char* name, T fallback) {
  try {
    T v = fallback;
    if (ps->getPropertyValue(Ascii(name)) >>= v) return v;
  } catch (const uno::Exception&) {
  }
  return fallback;
}

// One section's page styles: the one with the header and footer of the
// other pages, and the chained style of its first page if it has one.
struct SectionStyles {
  Reference<beans::XPropertySet> main;
  Reference<beans::XPropertySet> first;  // chained first-page style, or null
  OUString mainName;
  bool ownFirst = false;  // a first page of its own (chained or not shared)
};

// Finds which style plays which part. With "First Page" followed by "Standard", and "Standard"
// followed by itself, the name "First Page" gives main = Standard, first = First Page and mainName
// = "Standard". The name "Standard" gives main = Standard and no chained first style.
SectionStyles Resolve(const Reference<lang::XComponent>& doc, const OUString& name) {
  SectionStyles s;
  const auto styles = PageStyles(doc);
  if (!styles->hasByName(name)) NoMember();
  Reference<beans::XPropertySet> style(styles->getByName(name), UNO_QUERY_THROW);
  const OUString follow = PropOr<OUString>(style, "FollowStyle", OUString());
  if (!follow.isEmpty() && follow != name && styles->hasByName(follow)) {
    Reference<beans::XPropertySet> rest(styles->getByName(follow), UNO_QUERY_THROW);
    // The following style must repeat itself. Two styles that follow each other, as left and right
    // pages do, are no first page with its rest, so the named style is then taken alone.
    if (PropOr<OUString>(rest, "FollowStyle", OUString()) == follow) {
      s.main = rest;
      s.first = style;
      s.mainName = follow;
      s.ownFirst = true;
      return s;
    }
  }
  s.main = style;
  s.mainName = name;
  // Without a chain the first page is separate just when the style itself does not share it; a
  // missing property counts as shared.
  s.ownFirst = !PropOr<bool>(style, "FirstIsShared", true);
  return s;
}

// The side must be on as well: a switched-off header has no even-page text, whatever its shared
// flag says.
bool EvenOwn(const Reference<beans::XPropertySet>& main, bool header) {
  const char* on = header ? "HeaderIsOn" : "FooterIsOn";
  const char* shared = header ? "HeaderIsShared" : "FooterIsShared";
  return PropOr<bool>(main, on, false) && !PropOr<bool>(main, shared, true);
}

// Word has one odd-and-even switch for headers and footers together, so one side with its own even
// pages is enough. A header that is not shared therefore gives the section an even-page footer
// kind too.
bool SectionEven(const SectionStyles& s) { return EvenOwn(s.main, true) || EvenOwn(s.main, false); }

// Where one kind of one side lives: the style that holds it, the property
// of its text and the switch that turns the side on.
struct KindPlace {
  Reference<beans::XPropertySet> style;
  const char* textProp = nullptr;
  const char* onProp = nullptr;
};

// An empty result means that the section does not have this kind, which is different from a kind
// whose side is merely switched off. A number outside the three kinds throws.
std::optional<KindPlace> Place(const SectionStyles& s, bool header, int kind) {
  const char* on = header ? "HeaderIsOn" : "FooterIsOn";
  switch (kind) {
    case wdHeaderFooterPrimary:
      return KindPlace{s.main, header ? "HeaderText" : "FooterText", on};
    case wdHeaderFooterFirstPage:
      // The chained style is tried first: its pages are the first page, so the text sits in its
      // ordinary header or footer. The separate first-page text is used when one style serves the
      // whole section.
      if (s.first.is()) return KindPlace{s.first, header ? "HeaderText" : "FooterText", on};
      if (s.ownFirst) return KindPlace{s.main, header ? "HeaderTextFirst" : "FooterTextFirst", on};
      return std::nullopt;
    case wdHeaderFooterEvenPages:
      if (SectionEven(s)) return KindPlace{s.main, header ? "HeaderTextLeft" : "FooterTextLeft", on};
      return std::nullopt;
    default:
      NoMember();
  }
}

// Takes a snapshot, so callers can dispose elements while they go through the list without
// disturbing a running enumeration. An element without the queried interface would be a null
// reference.
std::vector<Reference<uno::XInterface>> Elements(const Reference<text::XText>& text) {
  std::vector<Reference<uno::XInterface>> out;
  Reference<container::XEnumerationAccess> ea(text, UNO_QUERY_THROW);
  const auto en = ea->createEnumeration();
  while (en->hasMoreElements()) out.emplace_back(en->nextElement(), UNO_QUERY);
  return out;
}

bool IsTable(const Reference<uno::XInterface>& e) { return Reference<text::XTextTable>(e, UNO_QUERY).is(); }

// Shapes, frames and pictures anchored in text: at its paragraphs, and at
// or as characters in them (frame portions). The draw page would list a
// header's shape once for every page it shows on.
std::vector<Reference<lang::XComponent>> AnchoredIn(const Reference<text::XText>& text) {
  std::vector<Reference<lang::XComponent>> out;
  auto collect = [&](const Reference<uno::XInterface>& owner) {
    Reference<container::XContentEnumerationAccess> cea(owner, UNO_QUERY);
    if (!cea.is()) return;
    const auto en = cea->createContentEnumeration(Ascii("com.sun.star.text.TextContent"));
    while (en.is() && en->hasMoreElements()) {
      Reference<lang::XComponent> c(en->nextElement(), UNO_QUERY);
      // An object can turn up both at its paragraph and in a portion; the comparison is by object
      // identity, so it is listed once.
      if (c.is() && std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
    }
  };
  for (const auto& e : Elements(text)) {
    // Tables are passed over, so objects anchored inside table cells are not in the result.
    if (IsTable(e)) continue;
    collect(e);
    Reference<container::XEnumerationAccess> portions(e, UNO_QUERY);
    if (!portions.is()) continue;
    const auto en = portions->createEnumeration();
    while (en->hasMoreElements()) {
      Reference<beans::XPropertySet> portion(en->nextElement(), UNO_QUERY);
      // Objects that stand in the line of text show up as portions of type "Frame"; the portion
      // itself then lists what it holds.
      if (portion.is() && PropOr<OUString>(portion, "TextPortionType", OUString()) == "Frame") collect(portion);
    }
  }
  return out;
}

// Each paragraph and each table cell ends with a carriage return, Word's paragraph mark:
// paragraphs "a" and "b" give "a\rb\r". Paragraph breaks inside a cell stay as getString returns
// them.
QString WordText(const Reference<text::XText>& text) {
  QString out;
  for (const auto& e : Elements(text)) {
    if (IsTable(e)) {
      Reference<text::XTextTable> table(e, UNO_QUERY);
      for (const OUString& name : table->getCellNames()) {
        Reference<text::XText> cell(table->getCellByName(name), UNO_QUERY);
        if (cell.is()) out += FromOU(cell->getString()) + QLatin1Char('\r');
      }
    } else {
      Reference<text::XTextRange> para(e, UNO_QUERY);
      if (para.is()) out += FromOU(para->getString()) + QLatin1Char('\r');
    }
  }
  // Even an empty Word range holds one paragraph mark.
  if (out.isEmpty()) out = QStringLiteral("\r");
  return out;
}

// Leaves one empty paragraph: the last one, so its format stays.
void EmptyText(const Reference<lang::XComponent>& doc, const Reference<text::XText>& text) {
  (void)doc;
  // The anchored objects go first, while the paragraphs they hang on still exist. The elements are
  // listed after that, so the list shows the text without them.
  for (const auto& shape : AnchoredIn(text)) shape->dispose();
  auto elements = Elements(text);
  // Written as i + 1 < size() because size() - 1 would wrap around to a huge number for an empty
  // list.
  for (size_t i = 0; i + 1 < elements.size(); ++i) {
    Reference<lang::XComponent> c(elements[i], UNO_QUERY);
    if (c.is()) c->dispose();
  }
  if (!elements.empty()) {
    Reference<text::XTextRange> last(elements.back(), UNO_QUERY);
    // The last paragraph is cleared rather than disposed, since a text needs at least one
    // paragraph.
    if (last.is()) last->setString(OUString());
  }
}

uno::Reference<frame::XComponentLoader> Loader(const Reference<uno::XComponentContext>& ctx) {
  return Reference<frame::XComponentLoader>(frame::Desktop::create(ctx), UNO_QUERY_THROW);
}

QString ReadableName(const QString& path) { return QFileInfo(path).fileName(); }

// A document the office would read: the sniffed filter and a hidden
// read-only load; the answer is kept while the file stays the same.
struct Checked {
  // The time of change and the size together decide whether an earlier answer still holds. Both
  // refusals and accepted files are remembered.
  QDateTime modified;
  qint64 size = -1;
  FilterChoice filter;
  QString refusal;  // empty: fine
};
// Lives as long as the process and is shared by all documents in it. There is no lock here, so
// calls must not overlap.
std::map<QString, Checked>& CheckedFiles() {
  static std::map<QString, Checked> files;
  return files;
}

// Returns the filter to insert the file with, or throws: kErrFileNotFound when there is no such
// file, kErrCannotOpen when it cannot be used. InsertFile calls it before it empties the header,
// because a bad file found later would have cost the old content.
FilterChoice CheckInsertable(const Reference<uno::XComponentContext>& ctx, const QString& path) {
  const QFileInfo fi(path);
  if (!fi.isFile())
    throw WordError(kErrFileNotFound, QStringLiteral("The document %1 to insert was not found.").arg(path));
  auto& cache = CheckedFiles();
  auto it = cache.find(fi.absoluteFilePath());
  // A file refused before is refused again with the same message and no new load. If its time or
  // size differs, the check below runs again and replaces the entry.
  if (it != cache.end() && it->second.modified == fi.lastModified() && it->second.size == fi.size()) {
    if (!it->second.refusal.isEmpty()) throw WordError(kErrCannotOpen, it->second.refusal);
    return it->second.filter;
  }
  Checked c;
  c.modified = fi.lastModified();
  c.size = fi.size();
  QFile file(path);
  QByteArray bytes;
  QByteArray tail;
  if (file.open(QIODevice::ReadOnly)) {
    bytes = file.read(64 * 1024);
    if (SniffContent(bytes) == Sniffed::Zip) {
      // A zip keeps its directory at the end, so the tail is read as well, at most 1 MiB. For a
      // 300 KiB file, want is the whole file and the seek goes to 0; for a 5 MiB file it goes to 4
      // MiB.
      const qint64 want = qMin<qint64>(file.size(), 1024 * 1024);
      if (file.seek(file.size() - want)) tail = file.read(want);
    }
  } else {
    c.refusal = QStringLiteral("The document %1 to insert cannot be read.").arg(path);
  }
  if (c.refusal.isEmpty()) {
    c.filter = ChooseLoadFilter(path, bytes);
    // Any zip looks alike at its start. One without a Word part in its tail loses the chosen
    // filter here, ahead of the refusal test that follows.
    if (!c.filter.refused() && SniffContent(bytes) == Sniffed::Zip && !ZipHasWordPart(tail)) c.filter = FilterChoice{};
    if (c.filter.refused())
      c.refusal = QStringLiteral("The document %1 to insert is damaged or is not a document.").arg(ReadableName(path));
  }
  if (c.refusal.isEmpty()) {
    const auto url = FileUrl(fi.absoluteFilePath());
    // Held in a variable of its own, because after a failed load it is asked whether the office
    // wanted a password.
    rtl::Reference<RefusingInteractionHandler> handler(new RefusingInteractionHandler);
    std::vector<beans::PropertyValue> props = {
        Prop("Hidden", Bool(true)),
        Prop("ReadOnly", Bool(true)),
        Prop("MacroExecutionMode", uno::Any(document::MacroExecMode::NEVER_EXECUTE)),
        Prop("FilterName", uno::Any(ToOU(c.filter.filterName))),
        Prop("InteractionHandler", uno::Any(Reference<task::XInteractionHandler>(handler.get()))),
    };
    if (!c.filter.filterOptions.isEmpty())
      props.push_back(Prop("FilterOptions", uno::Any(ToOU(c.filter.filterOptions))));
    Reference<lang::XComponent> loaded;
    // With no URL for the path nothing is loaded, and the file is refused below like a damaged
    // one.
    try {
      if (url)
        loaded = Loader(ctx)->loadComponentFromURL(*url, "_blank", 0,
                                                   uno::Sequence<beans::PropertyValue>(props.data(), props.size()));
    } catch (const uno::RuntimeException&) {
      // RuntimeException derives from Exception, so this handler has to come first. It passes on
      // trouble with the office itself, which skips the cache entry below; other load errors are
      // put down to the file and leave loaded null.
      throw;
    } catch (const uno::Exception&) {
    }
    if (!loaded.is()) {
      c.refusal =
          handler->PasswordRequested()
              ? QStringLiteral("The document %1 to insert is protected by a password.").arg(ReadableName(path))
              : QStringLiteral("The document %1 to insert is damaged or is not a document.").arg(ReadableName(path));
    } else {
      Reference<util::XCloseable> closeable(loaded, UNO_QUERY);
      // The trial copy has done its work and must not stay open. close(true) hands ownership to
      // whoever objects to the closing, who then has to close it. A failure here says nothing
      // about the file, so it is ignored.
      try {
        if (closeable.is())
          closeable->close(true);
        else
          loaded->dispose();
      } catch (const uno::Exception&) {
      }
    }
  }
  // Stored before the throw, so that refusals are remembered as well.
  cache[fi.absoluteFilePath()] = c;
  if (!c.refusal.isEmpty()) throw WordError(kErrCannotOpen, c.refusal);
  return c.filter;
}

// Returns a graphic that is not null, or throws. It changes nothing in the document, so AddPicture
// can call it before it clears the old content.
Reference<graphic::XGraphic> ReadPicture(const Reference<uno::XComponentContext>& ctx, const QString& path) {
  const QFileInfo fi(path);
  // A path that is not a file gets no URL, skips the query and ends as "not found" below.
  const auto url = fi.isFile() ? FileUrl(fi.absoluteFilePath()) : std::nullopt;
  Reference<graphic::XGraphic> g;
  if (url) {
    Reference<graphic::XGraphicProvider> provider = graphic::GraphicProvider::create(ctx);
    try {
      g = provider->queryGraphic(Props({Prop("URL", uno::Any(*url))}));
    } catch (const uno::RuntimeException&) {
      // Failures of the office pass through; other errors leave g null and are reported as an
      // unreadable picture.
      throw;
    } catch (const uno::Exception&) {
    }
  }
  if (!g.is()) {
    if (!fi.isFile()) throw WordError(kErrFileNotFound, QStringLiteral("The picture %1 was not found.").arg(path));
    throw WordError(
        kErrCannotOpen,
        QStringLiteral("The picture %1 cannot be read: it is damaged or not a picture.").arg(ReadableName(path)));
  }
  return g;
}

// Takes the list by value because it sorts it. Objects with XMultiPropertySet get the values in
// one call, the others one by one in the same order.
void SetProps(const Reference<uno::XInterface>& object, std::vector<std::pair<const char*, uno::Any>> values) {
  // Names in order: some objects want them sorted.
  std::sort(values.begin(), values.end(),
            [](const auto& a, const auto& b) { return std::strcmp(a.first, b.first) < 0; });
  Reference<beans::XMultiPropertySet> mp(object, UNO_QUERY);
  if (mp.is()) {
    uno::Sequence<OUString> names(sal_Int32(values.size()));
    // The two sequences run in parallel: the value at a position belongs to the name at that
    // position.
    uno::Sequence<uno::Any> anys(sal_Int32(values.size()));
    for (size_t i = 0; i < values.size(); ++i) {
      names.getArray()[i] = Ascii(values[i].first);
      anys.getArray()[i] = values[i].second;
    }
    mp->setPropertyValues(names, anys);
    return;
  }
  // An object with neither interface throws here.
  Reference<beans::XPropertySet> ps(object, UNO_QUERY_THROW);
  for (const auto& [name, value] : values) ps->setPropertyValue(Ascii(name), value);
}

class LoSections;

// One header or footer kind of one section; everything is looked up anew
// at each call, as Word's objects are.
struct KindRef {
  // Not owned: the document must outlive the objects that carry this reference.
  LoDocument* doc = nullptr;
  // Counts from 1, as in Word.
  int section = 1;
  bool header = true;
  int kind = wdHeaderFooterPrimary;
};

// Declared ahead because StylesOf needs it, while its definition needs Walk further down.
OUString SectionStyleName(LoDocument& doc, int section);

SectionStyles StylesOf(const KindRef& k) { return Resolve(k.doc->Component(), SectionStyleName(*k.doc, k.section)); }

// The kind's text; null when its side is off (and on is false).
Reference<text::XText> TextOf(const KindRef& k, bool switchOn) {
  // A kind the section does not have throws in both modes. With switchOn the result is not null,
  // so callers that write use it without a test.
  const SectionStyles s = StylesOf(k);
  const auto place = Place(s, k.header, k.kind);
  if (!place) NoMember();
  if (!PropOr<bool>(place->style, place->onProp, false)) {
    if (!switchOn) return {};
    // The side is switched on before its text is fetched, since a page style has no header text
    // while its header is off.
    place->style->setPropertyValue(Ascii(place->onProp), Bool(true));
  }
  Reference<text::XText> text(place->style->getPropertyValue(Ascii(place->textProp)), UNO_QUERY);
  if (!text.is()) {
    if (!switchOn) return {};
    throw WordError(kErrGeneric, QStringLiteral("This header or footer cannot be written."));
  }
  return text;
}

// The text of one kind. Reading methods leave a switched-off side off and answer as for an empty
// text; methods that write switch it on.
class LoRange final : public WordRange {
 public:
  explicit LoRange(KindRef k) : k_(k) {}

  QString Text() override {
    return Uno([&] {
      const auto text = TextOf(k_, false);
      // A side that is off reads like an empty one, the same answer WordText gives for a text
      // without content.
      return text.is() ? WordText(text) : QStringLiteral("\r");
    });
  }
  void SetText(const QString& value) override {
    // Replaces the whole content of the kind.
    Uno([&] { TextOf(k_, true)->setString(ToOU(value)); });
  }
  void Delete() override {
    Uno([&] {
      // Deleting must not switch a side on: where it is off there is nothing to remove.
      const auto text = TextOf(k_, false);
      if (text.is()) EmptyText(k_.doc->Component(), text);
    });
  }
  int InlineShapesCount() override {
    return Uno([&] {
      const auto text = TextOf(k_, false);
      if (!text.is()) return 0;
      // Counts whatever AnchoredIn finds, so text frames count too, among them those
      // AddNumberFrame puts in.
      return int(AnchoredIn(text).size());
    });
  }
  void InsertFile(const QString& path) override {
    Uno([&] {
      // Everything that can be known to fail is tried before the old content is emptied. The file
      // itself and then its URL come first.
      const FilterChoice filter = CheckInsertable(k_.doc->Context(), path);
      const auto url = FileUrl(QFileInfo(path).absoluteFilePath());
      if (!url) throw WordError(kErrFileNotFound, QStringLiteral("The path %1 is not valid.").arg(path));
      const auto text = TextOf(k_, true);
      // Emptying leaves one paragraph; the cursor is made after it, at the start of that
      // paragraph.
      EmptyText(k_.doc->Component(), text);
      Reference<text::XTextCursor> cursor = text->createTextCursor();
      cursor->gotoStart(false);
      Reference<document::XDocumentInsertable> ins(cursor, UNO_QUERY_THROW);
      // The same filter and options the trial load succeeded with.
      std::vector<beans::PropertyValue> props = {Prop("FilterName", uno::Any(ToOU(filter.filterName)))};
      if (!filter.filterOptions.isEmpty()) props.push_back(Prop("FilterOptions", uno::Any(ToOU(filter.filterOptions))));
      ins->insertDocumentFromURL(*url, uno::Sequence<beans::PropertyValue>(props.data(), props.size()));
      // The insertion leaves an empty paragraph before and after the body.
      auto elements = Elements(text);
      auto emptyPara = [](const Reference<uno::XInterface>& e) {
        Reference<text::XTextRange> r(e, UNO_QUERY);
        return !IsTable(e) && r.is() && r->getString().isEmpty();
      };
      // At least two elements are required, so the text keeps one even if the inserted document
      // was empty. Erasing the entry keeps the list in step with the text for the next test.
      if (elements.size() >= 2 && emptyPara(elements.front())) {
        Reference<lang::XComponent>(elements.front(), UNO_QUERY_THROW)->dispose();
        elements.erase(elements.begin());
      }
      // An empty last paragraph stays when a table stands before it, because a Writer text cannot
      // end with a table.
      if (elements.size() >= 2 && emptyPara(elements.back()) && !IsTable(elements[elements.size() - 2])) {
        // The content is already in place, so a last paragraph that cannot be removed is left as
        // it is instead of failing the insertion.
        try {
          Reference<lang::XComponent>(elements.back(), UNO_QUERY_THROW)->dispose();
        } catch (const uno::RuntimeException&) {
        }
      }
    });
  }
  void AddPicture(const QString& path) override {
    Uno([&] {
      const auto ctx = k_.doc->Context();
      // Read first: a missing or damaged picture throws while the old content is still there.
      const Reference<graphic::XGraphic> g = ReadPicture(ctx, path);
      Reference<beans::XPropertySet> gp(g, UNO_QUERY_THROW);
      awt::Size size = PropOr<awt::Size>(gp, "Size100thMM", awt::Size());
      if (size.Width <= 0 || size.Height <= 0) {
        const awt::Size px = PropOr<awt::Size>(gp, "SizePixel", awt::Size());
        // Pictures that carry no physical size are taken at 96 pixels per inch, in hundredths of a
        // millimetre: 192 pixels become 192 * 2540 / 96 = 5080, that is 50.8 mm.
        size = awt::Size(sal_Int32(px.Width * 2540.0 / 96.0), sal_Int32(px.Height * 2540.0 / 96.0));
      }
      const SectionStyles s = StylesOf(k_);
      const auto place = Place(s, k_.header, k_.kind);
      if (!place) NoMember();
      // The space between the page margins. A width of 21000 with two margins of 2000 leaves
      // 17000. If the properties are missing, the result is not positive and no scaling takes
      // place.
      const sal_Int32 textWidth = PropOr<sal_Int32>(place->style, "Width", 0) -
                                  PropOr<sal_Int32>(place->style, "LeftMargin", 0) -
                                  PropOr<sal_Int32>(place->style, "RightMargin", 0);
      if (textWidth > 0 && size.Width > textWidth) {
        // The height is computed first because it needs the old width: 34000 by 10000 in a space
        // of 17000 becomes 17000 by 5000. The product is formed as a double, as it can exceed 32
        // bits. Smaller pictures are not enlarged.
        size.Height = sal_Int32(double(size.Height) * textWidth / size.Width);
        size.Width = textWidth;
      }
      // Stands after the scaling, so it also catches a very flat picture whose height was cut down
      // to 0, as well as one with no known size. Either gets a square of 10 mm.
      if (size.Width <= 0 || size.Height <= 0) size = awt::Size(1000, 1000);
      const auto text = TextOf(k_, true);
      EmptyText(k_.doc->Component(), text);
      Reference<lang::XMultiServiceFactory> factory(k_.doc->Component(), UNO_QUERY_THROW);
      Reference<uno::XInterface> object = factory->createInstance(Ascii("com.sun.star.text.TextGraphicObject"));
      // Anchored as a character, the picture stands in the line and follows the paragraph's
      // alignment.
      SetProps(object, {{"AnchorType", uno::Any(text::TextContentAnchorType_AS_CHARACTER)},
                        {"Graphic", uno::Any(g)},
                        {"Height", uno::Any(size.Height)},
                        {"Width", uno::Any(size.Width)}});
      Reference<text::XTextContent> content(object, UNO_QUERY_THROW);
      text->insertTextContent(text->getStart(), content, false);
      // Some objects take their size only once they stand in the text.
      SetProps(object, {{"Height", uno::Any(size.Height)}, {"Width", uno::Any(size.Width)}});
    });
  }
  // Gives one answer for all paragraphs, or wdUndefined when they differ. Tables are left out, and
  // a text that is off or has no paragraphs counts as left-aligned.
  int ParagraphAlignment() override {
    return Uno([&] {
      const auto text = TextOf(k_, false);
      if (!text.is()) return int(wdAlignParagraphLeft);
      std::optional<int> value;
      for (const auto& e : Elements(text)) {
        if (IsTable(e)) continue;
        Reference<beans::XPropertySet> p(e, UNO_QUERY);
        if (!p.is()) continue;
        sal_Int32 adjust = 0;
        uno::Any a = p->getPropertyValue(Ascii("ParaAdjust"));
        // The value can arrive as the enum or as a plain number. Extracting into the enum fails
        // for a number, which is then read as an integer.
        style::ParagraphAdjust e2;
        if (a >>= e2)
          adjust = sal_Int32(e2);
        else
          a >>= adjust;
        // Alignments without a case of their own count as left.
        const int word = adjust == style::ParagraphAdjust_RIGHT    ? int(wdAlignParagraphRight)
                         : adjust == style::ParagraphAdjust_CENTER ? int(wdAlignParagraphCenter)
                         : adjust == style::ParagraphAdjust_BLOCK  ? 3
                                                                   : int(wdAlignParagraphLeft);
        // The first paragraph that differs settles the answer.
        if (value && *value != word) return int(wdUndefined);
        value = word;
      }
      return value.value_or(int(wdAlignParagraphLeft));
    });
  }
  void SetParagraphAlignment(int alignment) override {
    Uno([&] {
      style::ParagraphAdjust adjust = style::ParagraphAdjust_LEFT;
      // The value is checked before TextOf, so a wrong one throws without switching the header or
      // footer on.
      switch (alignment) {
        case wdAlignParagraphLeft:
          adjust = style::ParagraphAdjust_LEFT;
          break;
        case wdAlignParagraphCenter:
          adjust = style::ParagraphAdjust_CENTER;
          break;
        case wdAlignParagraphRight:
          adjust = style::ParagraphAdjust_RIGHT;
          break;
        default:
          throw WordError(kErrBadArgument, QStringLiteral("The alignment %1 is not valid.").arg(alignment));
      }
      const auto text = TextOf(k_, true);
      // Set on each paragraph itself, not on its style, so other text using the same style is
      // unaffected. Tables are passed over.
      for (const auto& e : Elements(text)) {
        if (IsTable(e)) continue;
        Reference<beans::XPropertySet> p(e, UNO_QUERY);
        if (p.is()) p->setPropertyValue(Ascii("ParaAdjust"), uno::Any(adjust));
      }
    });
  }

 private:
  KindRef k_;
};

// The frame Word's PageNumbers.Add makes: no border, no fill, a page field.
void AddNumberFrame(const Reference<lang::XComponent>& doc, const Reference<text::XText>& text, int alignment) {
  sal_Int16 hori = text::HoriOrientation::RIGHT;
  // Decided before the frame is created, so a wrong alignment leaves no half-made frame behind.
  switch (alignment) {
    case wdAlignPageNumberLeft:
      hori = text::HoriOrientation::LEFT;
      break;
    case wdAlignPageNumberCenter:
      hori = text::HoriOrientation::CENTER;
      break;
    case wdAlignPageNumberRight:
      hori = text::HoriOrientation::RIGHT;
      break;
    case wdAlignPageNumberInside:
      hori = text::HoriOrientation::INSIDE;
      break;
    case wdAlignPageNumberOutside:
      hori = text::HoriOrientation::OUTSIDE;
      break;
    default:
      throw WordError(kErrBadArgument, QStringLiteral("The page-number alignment %1 is not valid.").arg(alignment));
  }
  Reference<lang::XMultiServiceFactory> factory(doc, UNO_QUERY_THROW);
  Reference<uno::XInterface> frame = factory->createInstance(Ascii("com.sun.star.text.TextFrame"));
  const table::BorderLine2 none;
  // The frame hangs on the paragraph but is placed across the page's text area, so indents of the
  // paragraph do not move the number. The height follows the content, while the width is fixed.
  SetProps(frame, {{"AnchorType", uno::Any(text::TextContentAnchorType_AT_PARAGRAPH)},
                   {"BackTransparent", Bool(true)},
                   {"BottomBorder", uno::Any(none)},
                   {"BottomBorderDistance", uno::Any(sal_Int32(0))},
                   {"FillStyle", uno::Any(drawing::FillStyle_NONE)},
                   {"FrameIsAutomaticHeight", Bool(true)},
                   {"HoriOrient", uno::Any(hori)},
                   {"HoriOrientRelation", uno::Any(text::RelOrientation::PAGE_PRINT_AREA)},
                   {"LeftBorder", uno::Any(none)},
                   {"LeftBorderDistance", uno::Any(sal_Int32(0))},
                   {"RightBorder", uno::Any(none)},
                   {"RightBorderDistance", uno::Any(sal_Int32(0))},
                   {"SizeType", uno::Any(text::SizeType::MIN)},
                   {"TextWrap", uno::Any(text::WrapTextMode_PARALLEL)},
                   {"TopBorder", uno::Any(none)},
                   {"TopBorderDistance", uno::Any(sal_Int32(0))},
                   {"VertOrient", uno::Any(text::VertOrientation::TOP)},
                   {"VertOrientRelation", uno::Any(text::RelOrientation::FRAME)},
                   // Four digits wide: a box sized to its text exports too narrow.
                   {"Width", uno::Any(sal_Int32(1000))},
                   {"WidthType", uno::Any(text::SizeType::FIX)}});
  Reference<text::XTextContent> content(frame, UNO_QUERY_THROW);
  // The frame is inserted before it is filled: its own text is then part of the document and can
  // take the field.
  text->insertTextContent(text->getStart(), content, false);
  Reference<text::XText> inner(frame, UNO_QUERY_THROW);
  Reference<uno::XInterface> field = factory->createInstance(Ascii("com.sun.star.text.TextField.PageNumber"));
  SetProps(field, {{"NumberingType", uno::Any(style::NumberingType::ARABIC)},
                   {"SubType", uno::Any(text::PageNumberType_CURRENT)}});
  // A field, not a digit: the one frame shows the right number on each page the header appears on.
  inner->insertTextContent(inner->getStart(), Reference<text::XTextContent>(field, UNO_QUERY_THROW), false);
  Reference<beans::XPropertySet> fp(frame, UNO_QUERY);
  if (fp.is()) {
    // The number's paragraph takes the frame's alignment, as Word's does.
    style::ParagraphAdjust adjust = hori == text::HoriOrientation::CENTER  ? style::ParagraphAdjust_CENTER
                                    : hori == text::HoriOrientation::RIGHT ? style::ParagraphAdjust_RIGHT
                                                                           : style::ParagraphAdjust_LEFT;
    // Inside and outside are positions of the frame; the paragraph in it is then aligned left.
    for (const auto& e : Elements(inner)) {
      Reference<beans::XPropertySet> p(e, UNO_QUERY);
      if (p.is()) p->setPropertyValue(Ascii("ParaAdjust"), uno::Any(adjust));
    }
  }
}

class LoHeaderFooter final : public WordHeaderFooter {
 public:
  explicit LoHeaderFooter(KindRef k) : k_(k) {}

  bool Exists() override {
    // Says whether the section has this kind, not whether it is on: a primary header that is
    // switched off exists too.
    return Uno([&] { return bool(Place(StylesOf(k_), k_.header, k_.kind)); });
  }
  std::shared_ptr<WordRange> Range() override {
    // Asked right away, so a missing kind fails here and not at the first use of the range.
    Uno([&] {
      if (!Place(StylesOf(k_), k_.header, k_.kind)) NoMember();
    });
    return std::make_shared<LoRange>(k_);
  }
  // Works on the whole side of the section, whatever kind this object stands for: the other pages,
  // the even pages where they are separate, and the first page if asked for.
  void PageNumbersAdd(int alignment, bool firstPage) override {
    Uno([&] {
      // Checked up front, before the side is switched on or the first page is split off.
      if (alignment < wdAlignPageNumberLeft || alignment > wdAlignPageNumberOutside)
        throw WordError(kErrBadArgument, QStringLiteral("The page-number alignment %1 is not valid.").arg(alignment));
      const auto doc = k_.doc->Component();
      SectionStyles s = StylesOf(k_);
      auto& walk = *k_.doc->sectionWalk_;
      // Built from the main style, not from the section number: sections sharing that style share
      // its header, and a second frame there would show the number twice.
      const OUString key = s.mainName + (k_.header ? OUString("|H") : OUString("|F"));
      const bool done = walk.numbered.count(key) > 0;
      const char* on = k_.header ? "HeaderIsOn" : "FooterIsOn";
      if (!PropOr<bool>(s.main, on, false)) s.main->setPropertyValue(Ascii(on), Bool(true));
      // While the first page is shared it shows the main text, number included, so it has to be
      // split off before the number is added.
      if (!firstPage && !s.ownFirst) {
        // The first page keeps its header and footer, only without a number.
        s.main->setPropertyValue(Ascii("FirstIsShared"), Bool(false));
        // Resolved again, because the style has just changed and s still describes the shared
        // first page.
        s = StylesOf(k_);
      }
      if (!done) {
        // Place gives nothing for even pages that are not separate; those show the primary text
        // and need no frame of their own.
        for (int kind : {int(wdHeaderFooterPrimary), int(wdHeaderFooterEvenPages)}) {
          const auto place = Place(s, k_.header, kind);
          if (!place) continue;
          Reference<text::XText> text(place->style->getPropertyValue(Ascii(place->textProp)), UNO_QUERY_THROW);
          AddNumberFrame(doc, text, alignment);
        }
        // Recorded after the frames are in, so a call that throws on the way does not count as
        // done.
        walk.numbered.insert(key);
      }
      // The first page has a key of its own, so it can be added later. Add without the first page
      // records "Standard|H"; a following Add with it skips that part and only adds
      // "Standard|H|1". A first page that is shared needs nothing here, as it shows the primary
      // number.
      if (firstPage && s.ownFirst) {
        const OUString firstKey = key + OUString("|1");
        if (!walk.numbered.count(firstKey)) {
          const auto place = Place(s, k_.header, wdHeaderFooterFirstPage);
          if (place) {
            // A chained first-page style has its own switch, which the one for the main style
            // above does not touch.
            if (!PropOr<bool>(place->style, place->onProp, false))
              place->style->setPropertyValue(Ascii(place->onProp), Bool(true));
            Reference<text::XText> text(place->style->getPropertyValue(Ascii(place->textProp)), UNO_QUERY_THROW);
            AddNumberFrame(doc, text, alignment);
          }
          walk.numbered.insert(firstKey);
        }
      }
    });
  }

 private:
  KindRef k_;
};

// Knows just the document and its number; the style is looked up at each call, so the answers
// follow changes made through other objects.
class LoSection final : public WordSection {
 public:
  LoSection(LoDocument* doc, int index) : doc_(doc), index_(index) {}
  std::shared_ptr<WordHeaderFooter> Headers(int index) override { return Make(true, index); }
  std::shared_ptr<WordHeaderFooter> Footers(int index) override { return Make(false, index); }
  int DifferentFirstPageHeaderFooter() override {
    return Uno([&] { return Resolve(doc_->Component(), SectionStyleName(*doc_, index_)).ownFirst ? kOn : 0; });
  }
  int OddAndEvenPagesHeaderFooter() override {
    return Uno([&] { return SectionEven(Resolve(doc_->Component(), SectionStyleName(*doc_, index_))) ? kOn : 0; });
  }

 private:
  std::shared_ptr<WordHeaderFooter> Make(bool header, int index) {
    // Checks the number alone. A kind this section does not have still gives an object, whose
    // Exists() is then false.
    if (index < wdHeaderFooterPrimary || index > wdHeaderFooterEvenPages) NoMember();
    return std::make_shared<LoHeaderFooter>(KindRef{doc_, index_, header, index});
  }
  LoDocument* doc_;
  int index_;
};

class LoSections final : public WordSections {
 public:
  explicit LoSections(LoDocument* doc) : doc_(doc) {}
  // Reads the walk directly, which must have been made already; Sections() does that before it
  // creates this object.
  int Count() override { return int(doc_->sectionWalk_->styles.size()); }
  std::shared_ptr<WordSection> Item(int index) override {
    if (index < 1 || index > Count()) NoMember();
    return std::make_shared<LoSection>(doc_, index);
  }
  int DifferentFirstPageHeaderFooter() override {
    return Over([](const SectionStyles& s) { return s.ownFirst; });
  }
  int OddAndEvenPagesHeaderFooter() override {
    return Over([](const SectionStyles& s) { return SectionEven(s); });
  }

 private:
  // Word's three-way answer for several sections. Of three sections, none with the feature gives
  // 0, all three give -1, and one or two give wdUndefined.
  template <class F>
  int Over(F has) {
    return Uno([&] {
      const auto doc = doc_->Component();
      int on = 0;
      const auto& styles = doc_->sectionWalk_->styles;
      // Remembers the answer per style, so a style used by several sections is resolved once. It
      // is still counted for each of them, since the total is compared with the number of
      // sections.
      std::map<OUString, bool> seen;
      for (const OUString& name : styles) {
        auto it = seen.find(name);
        if (it == seen.end()) it = seen.emplace(name, has(Resolve(doc, name))).first;
        if (it->second) ++on;
      }
      return on == 0 ? 0 : on == int(styles.size()) ? kOn : wdUndefined;
    });
  }
  LoDocument* doc_;
};

// Runs through the body once and keeps the result on the document; while that is set, later calls
// return at once. The record of numbered styles lives in the same object and lasts as long.
void Walk(LoDocument& doc) {
  if (doc.sectionWalk_) return;
  auto walk = std::make_shared<LoDocument::SectionWalk>();
  Uno([&] {
    const auto body = BodyText(doc.Component());
    Reference<text::XTextCursor> cursor = body->createTextCursor();
    cursor->gotoStart(false);
    // Asked of the cursor because the first paragraph need not name a style, though its page has
    // one. The list thus has at least one entry.
    walk->styles.push_back(GetProp<OUString>(cursor, "PageStyleName"));
    Reference<container::XEnumerationAccess> ea(body, UNO_QUERY_THROW);
    const auto en = ea->createEnumeration();
    bool first = true;
    while (en->hasMoreElements()) {
      Reference<beans::XPropertySet> ps(en->nextElement(), UNO_QUERY);
      OUString desc;
      if (ps.is()) {
        try {
          // A paragraph that names no style leaves desc empty and starts no section. Elements that
          // do not know the property are treated alike.
          ps->getPropertyValue(Ascii("PageDescName")) >>= desc;
        } catch (const beans::UnknownPropertyException&) {
        }
      }
      // The first element is skipped, as its style is already in the list. A body starting in
      // "First Page" whose fifth paragraph names "Landscape" gives two sections, First Page and
      // Landscape.
      if (!first && !desc.isEmpty()) walk->styles.push_back(desc);
      first = false;
    }
  });
  // Assigned at the very end: if the walk throws, the document keeps no partial list and the next
  // call starts over.
  doc.sectionWalk_ = walk;
}

OUString SectionStyleName(LoDocument& doc, int section) {
  // Makes the list if needed, so callers need no order of their own. Section 1 is entry 0; numbers
  // outside the list throw.
  Walk(doc);
  const auto& styles = doc.sectionWalk_->styles;
  if (section < 1 || section > int(styles.size())) NoMember();
  return styles[size_t(section - 1)];
}

}  // namespace

std::shared_ptr<WordSections> LoDocument::Sections() {
  Component();
  // The object returned reads the walk without making it, so it has to exist by now. It also holds
  // a bare pointer to this document, which must outlive it.
  Walk(*this);
  return std::make_shared<LoSections>(this);
}

int LoDocument::SectionsCount() {
  Component();
  Walk(*this);
  return int(sectionWalk_->styles.size());
}

// The office lays a hidden document out as pages and keeps no normal view
// of its own; no view is read from or written to the file.
int LoDocument::ViewType() {
  Component();
  return wdPrintView;
}

void LoDocument::SetViewType(int type) {
  Component();
  // Word's four accepted types pass and change nothing, so ViewType() goes on answering
  // wdPrintView; other numbers throw.
  if (type != wdNormalView && type != wdOutlineView && type != wdPrintView && type != wdWebView)
    throw WordError(kErrBadArgument, QStringLiteral("The view type %1 is not valid.").arg(type));
}

}  // namespace automation::lo
