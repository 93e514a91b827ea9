// Find and replace over Writer: main text only, literal find text, optional
// width folding; text boxes and groups; hyperlink addresses.
#include "automation/find_codes.h"
#include "automation/lo/lo_document.h"

#include <com/sun/star/beans/PropertyState.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/beans/XPropertySetInfo.hpp>
#include <com/sun/star/beans/XPropertyState.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/drawing/XDrawPageSupplier.hpp>
#include <com/sun/star/drawing/XShape.hpp>
#include <com/sun/star/drawing/XShapes.hpp>
#include <com/sun/star/lang/IllegalArgumentException.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/style/BreakType.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/text/ControlCharacter.hpp>
#include <com/sun/star/text/TextContentAnchorType.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextContent.hpp>
#include <com/sun/star/text/XTextCursor.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/text/XTextFrame.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/text/XTextRangeCompare.hpp>
#include <com/sun/star/text/XTextTable.hpp>
#include <com/sun/star/text/XTextTablesSupplier.hpp>
#include <com/sun/star/util/XReplaceDescriptor.hpp>
#include <com/sun/star/util/XReplaceable.hpp>
#include <com/sun/star/util/XSearchDescriptor.hpp>

#include <QChar>
#include <QHash>
#include <QList>

#include <algorithm>
#include <vector>

namespace automation::lo {

namespace {

using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

// --- literal matching with Word's width rule ------------------------------

// Full-width and half-width forms of a character share one key: the form the
// Unicode <wide>/<narrow> compatibility mapping points to.
char32_t WidthKey(char32_t c) {
  if (c > 0xFFFF) return c;
  const QChar ch(static_cast<char16_t>(c));
  const QChar::Decomposition tag = ch.decompositionTag();
  if (tag != QChar::Wide && tag != QChar::Narrow) return c;
  const QString d = ch.decomposition();
  return d.size() == 1 ? d.at(0).unicode() : c;
}

// Every width form per key, for the characters that have more than one.
const QHash<char32_t, QList<char32_t>>& WidthForms() {
  static const QHash<char32_t, QList<char32_t>> forms = [] {
    QHash<char32_t, QList<char32_t>> all;
    for (char32_t c = 1; c <= 0xFFFF; ++c) {
      const char32_t key = WidthKey(c);
      if (key == c) continue;
      QList<char32_t>& list = all[key];
      if (list.isEmpty()) list.push_back(key);
      list.push_back(c);
    }
    return all;
  }();
  return forms;
}

QString Hex(char32_t c) { return QStringLiteral("\\x{%1}").arg(static_cast<uint>(c), 0, 16); }

// A regular expression that matches the find text literally: every
// character is written as a code point, so nothing keeps a special meaning;
// without matchByte each character that has other width forms becomes a set.
QString LiteralPattern(const FindReplace& spec) {
  QString out;
  const auto& forms = WidthForms();
  for (char32_t c : spec.findText.toUcs4()) {
    if (!spec.matchByte) {
      const auto it = forms.constFind(WidthKey(c));
      if (it != forms.constEnd()) {
        out += QLatin1Char('[');
        for (char32_t f : *it) out += Hex(f);
        out += QLatin1Char(']');
        continue;
      }
    }
    out += Hex(c);
  }
  return out;
}

// The same rule over plain text, for shape text outside Writer's search.
QList<char32_t> Folded(const QString& s, const FindReplace& spec) {
  QList<char32_t> out;
  for (char32_t c : s.toUcs4()) {
    if (!spec.matchByte) c = WidthKey(c);
    if (!spec.matchCase) c = QChar::toCaseFolded(c);
    out.push_back(c);
  }
  return out;
}

struct Hit {
  int start;  // in UTF-16 units
  int length;
};

// Non-overlapping hits from left to right, as a replace-all would take them.
std::vector<Hit> FindLiteral(const QString& text, const FindReplace& spec) {
  std::vector<Hit> hits;
  const QList<char32_t> needle = Folded(spec.findText, spec);
  if (needle.isEmpty()) return hits;
  const QList<char32_t> hay = Folded(text, spec);
  // UTF-16 offset of each code point.
  std::vector<int> offset;
  offset.reserve(hay.size() + 1);
  int pos = 0;
  for (char32_t c : text.toUcs4()) {
    offset.push_back(pos);
    pos += c > 0xFFFF ? 2 : 1;
  }
  offset.push_back(pos);
  for (qsizetype i = 0; i + needle.size() <= hay.size();) {
    if (std::equal(needle.begin(), needle.end(), hay.begin() + i)) {
      hits.push_back({offset[i], offset[i + needle.size()] - offset[i]});
      i += needle.size();
    } else {
      ++i;
    }
  }
  return hits;
}

// --- Writer text ------------------------------------------------------------

bool Contains(const Reference<css::text::XText>& text, const Reference<css::text::XTextRange>& range) {
  Reference<css::text::XTextRangeCompare> cmp(text, UNO_QUERY);
  if (!cmp.is()) return false;
  try {
    cmp->compareRegionStarts(text->getStart(), range);
    return true;
  } catch (const css::lang::IllegalArgumentException&) {
    return false;  // another story: header, footer, note, frame
  }
}

void Move(const Reference<css::text::XTextCursor>& cur, qsizetype count, bool expand) {
  for (qsizetype left = count; left > 0; left -= 0x7FFF)
    cur->goRight(static_cast<sal_Int16>(std::min<qsizetype>(left, 0x7FFF)), expand);
}

// Replaces the text of hit keeping what it was part of: setString over a
// range that is exactly a hyperlink's text drops the hyperlink, so the new
// text goes in after the first old character (taking its attributes) and the
// old characters are removed around it.
void ReplaceRange(const Reference<css::text::XTextRange>& hit, const QString& with) {
  const qsizetype oldLength = FromOU(hit->getString()).size();
  if (with.isEmpty() || oldLength == 0) {
    hit->setString(ToOU(with));
    return;
  }
  Reference<css::text::XText> text = hit->getText();
  Reference<css::text::XTextCursor> cur = text->createTextCursorByRange(hit->getStart());
  Move(cur, 1, false);
  text->insertString(Reference<css::text::XTextRange>(cur.get()), ToOU(with), false);
  Reference<css::text::XTextCursor> rest = text->createTextCursorByRange(hit->getStart());
  Move(rest, 1 + with.size(), false);
  Move(rest, oldLength - 1, true);
  if (oldLength > 1) rest->setString(::rtl::OUString());
  Reference<css::text::XTextCursor> first = text->createTextCursorByRange(hit->getStart());
  Move(first, 1, true);
  first->setString(::rtl::OUString());
}

bool HasWidthForms(const QString& find) {
  const auto& forms = WidthForms();
  for (char32_t c : find.toUcs4())
    if (forms.contains(WidthKey(c))) return true;
  return false;
}

// --- Word's special characters ----------------------------------------------

// Writer's search cannot match across a paragraph end: a text's paragraphs
// are joined with '\r' and matched here. Each run of paragraphs between
// tables is one piece; the cells of a table are texts of their own.
struct Piece {
  std::vector<Reference<css::text::XTextRange>> paragraphs;
};

void CollectPieces(const Reference<css::text::XText>& text, std::vector<std::pair<Reference<css::text::XText>, Piece>>& out,
                   int depth) {
  Reference<css::container::XEnumerationAccess> access(text, UNO_QUERY);
  if (!access.is() || depth > 16) return;
  Piece current;
  Reference<css::container::XEnumeration> e = access->createEnumeration();
  while (e->hasMoreElements()) {
    const css::uno::Any element = e->nextElement();
    Reference<css::text::XTextTable> table(element, UNO_QUERY);
    if (table.is()) {
      if (!current.paragraphs.empty()) out.push_back({text, std::move(current)});
      current = Piece{};
      for (const ::rtl::OUString& name : table->getCellNames())
        CollectPieces(Reference<css::text::XText>(table->getCellByName(name), UNO_QUERY), out, depth + 1);
      continue;
    }
    Reference<css::text::XTextRange> paragraph(element, UNO_QUERY);
    if (paragraph.is()) current.paragraphs.push_back(paragraph);
  }
  if (!current.paragraphs.empty()) out.push_back({text, std::move(current)});
}

// Writes the replacement at the (collapsed) cursor, piece after piece.
void InsertTokens(const Reference<css::text::XText>& text, const Reference<css::text::XTextCursor>& cur,
                  const std::vector<ReplaceToken>& tokens) {
  const Reference<css::text::XTextRange> at(cur.get());
  for (const ReplaceToken& t : tokens) {
    switch (t.kind) {
      case ReplaceToken::Text:
        text->insertString(at, ToOU(t.text), false);
        break;
      case ReplaceToken::ParagraphEnd:
        text->insertControlCharacter(at, css::text::ControlCharacter::PARAGRAPH_BREAK, false);
        break;
      case ReplaceToken::LineBreak:
        text->insertControlCharacter(at, css::text::ControlCharacter::LINE_BREAK, false);
        break;
      case ReplaceToken::PageBreak:
      case ReplaceToken::ColumnBreak: {
        // Writer keeps these breaks on the paragraph that follows them.
        text->insertControlCharacter(at, css::text::ControlCharacter::PARAGRAPH_BREAK, false);
        Reference<css::beans::XPropertySet> props(cur, UNO_QUERY);
        if (props.is())
          props->setPropertyValue("BreakType", css::uno::Any(t.kind == ReplaceToken::PageBreak
                                                                 ? css::style::BreakType_PAGE_BEFORE
                                                                 : css::style::BreakType_COLUMN_BEFORE));
        break;
      }
      case ReplaceToken::Found:
        break;  // resolved before
    }
  }
}

// Replaces every hit of Word's codes in text; the hits are all found before
// the first change and replaced from the last back, so offsets stay valid.
int ReplaceCodes(const Reference<css::text::XText>& text, const FindReplace& spec) {
  const std::vector<FindToken> find = ParseFindText(spec.findText);
  const std::vector<ReplaceToken> with = ParseReplacement(spec.replaceWith);
  if (find.empty() || !text.is()) return 0;
  std::vector<std::pair<Reference<css::text::XText>, Piece>> pieces;
  CollectPieces(text, pieces, 0);
  int count = 0;
  for (const auto& [owner, piece] : pieces) {
    QString joined;
    std::vector<int> starts;  // offset of each paragraph in joined
    for (const auto& p : piece.paragraphs) {
      if (!starts.empty()) joined += QLatin1Char('\r');
      starts.push_back(int(joined.size()));
      joined += FromOU(p->getString());
    }
    const std::vector<CodeHit> hits = MatchCodes(find, joined, spec.matchCase, spec.matchByte);
    auto cursorAt = [&](int offset) {
      const auto it = std::upper_bound(starts.begin(), starts.end(), offset) - 1;
      const size_t index = size_t(it - starts.begin());
      Reference<css::text::XTextCursor> cur = owner->createTextCursorByRange(piece.paragraphs[index]->getStart());
      Move(cur, offset - *it, false);
      return cur;
    };
    for (auto hit = hits.rbegin(); hit != hits.rend(); ++hit) {
      const QString found = joined.mid(hit->start, hit->length);
      std::vector<ReplaceToken> tokens = ResolveFound(with, found);
      // What the hit and its replacement have alike stays as it is, with its
      // formatting. A paragraph end they both end with is kept, so "^p^p" to
      // "^p" removes the first: the paragraph before takes in the empty one
      // and the paragraph after keeps its own formatting.
      int keep = 0, keepEnd = 0;
      if (!tokens.empty() && tokens.back().kind == ReplaceToken::ParagraphEnd && found.endsWith(QLatin1Char('\r'))) {
        keepEnd = 1;
        tokens.pop_back();
      }
      if (!tokens.empty() && tokens.front().kind == ReplaceToken::Text) {
        const QString& first = tokens.front().text;
        while (keep < first.size() && keep < found.size() - keepEnd && first[keep] == found[keep] &&
               found[keep] != QLatin1Char('\r'))
          ++keep;
        if (keep > 0) {
          tokens.front().text.remove(0, keep);
          if (tokens.front().text.isEmpty()) tokens.erase(tokens.begin());
        }
      }
      const int from = hit->start + keep;
      const int to = hit->start + hit->length - keepEnd;
      Reference<css::text::XTextCursor> cur = cursorAt(from);
      if (to > from) cur->gotoRange(Reference<css::text::XTextRange>(cursorAt(to).get()), true);
      // A paragraph whose text the office shows otherwise than it counts
      // (a field, say) would put the cursor elsewhere: such a hit is left.
      QString selected = FromOU(cur->getString());
      selected.replace(QLatin1Char('\n'), QLatin1Char('\r'));
      QString expected = found.mid(keep, to - from);
      expected.replace(QLatin1Char('\n'), QLatin1Char('\r'));
      if (selected != expected) continue;
      if (to > from) cur->setString(::rtl::OUString());
      InsertTokens(owner, cur, tokens);
      ++count;
    }
  }
  return count;
}

// Writer's search runs over the whole document; only the hits inside text
// (its tables included) are replaced. Hits are all taken before the first
// change, so inserted text is never searched again.
int ReplaceInWriterText(const Reference<css::lang::XComponent>& doc, const Reference<css::text::XText>& text,
                        const FindReplace& spec) {
  if (spec.findText.isEmpty() || !text.is()) return 0;
  if (HasCodes(spec.findText) || HasCodes(spec.replaceWith)) return ReplaceCodes(text, spec);
  // Writer's plain search is literal already; a pattern is needed only for
  // the width alternatives.
  const bool plain = spec.matchByte || !HasWidthForms(spec.findText);
  Reference<css::util::XReplaceable> replaceable(doc, UNO_QUERY_THROW);
  Reference<css::util::XReplaceDescriptor> desc = replaceable->createReplaceDescriptor();
  desc->setSearchString(ToOU(plain ? spec.findText : LiteralPattern(spec)));
  Reference<css::beans::XPropertySet> props(desc, UNO_QUERY_THROW);
  props->setPropertyValue("SearchRegularExpression", css::uno::Any(!plain));
  props->setPropertyValue("SearchCaseSensitive", css::uno::Any(spec.matchCase));
  props->setPropertyValue("SearchWords", css::uno::Any(false));
  props->setPropertyValue("SearchSimilarity", css::uno::Any(false));
  const Reference<css::util::XSearchDescriptor> search(desc.get());
  Reference<css::container::XIndexAccess> found = replaceable->findAll(search);
  if (!found.is()) return 0;
  std::vector<Reference<css::text::XTextRange>> inside;
  const sal_Int32 n = found->getCount();
  for (sal_Int32 i = 0; i < n; ++i) {
    Reference<css::text::XTextRange> hit(found->getByIndex(i), UNO_QUERY);
    if (hit.is() && Contains(text, hit)) inside.push_back(hit);
  }
  // Every hit is ours: Writer's own replace-all does the same in one call
  // (its replacement text is literal outside pattern mode).
  if (plain && n > 0 && static_cast<sal_Int32>(inside.size()) == n) {
    desc->setReplaceString(ToOU(spec.replaceWith));
    return static_cast<int>(replaceable->replaceAll(search));
  }
  for (const auto& hit : inside) ReplaceRange(hit, spec.replaceWith);
  return static_cast<int>(inside.size());
}

// Shape text kept by the drawing layer: paragraph by paragraph with our own
// matcher, from the last hit back so earlier offsets stay valid.
int ReplaceInDrawText(const Reference<css::text::XText>& text, const FindReplace& spec) {
  if (HasCodes(spec.findText) || HasCodes(spec.replaceWith)) return ReplaceCodes(text, spec);
  Reference<css::container::XEnumerationAccess> access(text, UNO_QUERY);
  if (!access.is()) return 0;
  std::vector<Reference<css::text::XTextRange>> paragraphs;
  Reference<css::container::XEnumeration> e = access->createEnumeration();
  while (e->hasMoreElements()) {
    Reference<css::text::XTextRange> p(e->nextElement(), UNO_QUERY);
    if (p.is()) paragraphs.push_back(p);
  }
  const ::rtl::OUString with = ToOU(spec.replaceWith);
  int count = 0;
  for (const auto& p : paragraphs) {
    const std::vector<Hit> hits = FindLiteral(FromOU(p->getString()), spec);
    for (auto it = hits.rbegin(); it != hits.rend(); ++it) {
      Reference<css::text::XTextCursor> cur = text->createTextCursorByRange(p->getStart());
      Move(cur, it->start, false);
      Move(cur, it->length, true);
      cur->setString(with);
    }
    count += static_cast<int>(hits.size());
  }
  return count;
}

bool Supports(const Reference<css::uno::XInterface>& x, const char* service) {
  Reference<css::lang::XServiceInfo> info(x, UNO_QUERY);
  return info.is() && info->supportsService(::rtl::OUString::createFromAscii(service));
}

template <class T>
T Prop(const Reference<css::beans::XPropertySet>& props, const char* name, T fallback) {
  if (!props.is()) return fallback;
  const ::rtl::OUString n = ::rtl::OUString::createFromAscii(name);
  Reference<css::beans::XPropertySetInfo> info = props->getPropertySetInfo();
  if (info.is() && !info->hasPropertyByName(n)) return fallback;
  T out = fallback;
  props->getPropertyValue(n) >>= out;
  return out;
}

// --- shapes -----------------------------------------------------------------

constexpr int msoAutoShape = 1;
constexpr int msoPicture = 13;
constexpr int msoTextBox = 17;

class LoShape : public WordShape {
 public:
  LoShape(Reference<css::lang::XComponent> doc, Reference<css::uno::XInterface> shape)
      : doc_(std::move(doc)), shape_(std::move(shape)) {}

  int Type() override {
    return Uno([&] {
      if (IsGroup()) return msoGroup;
      if (Supports(shape_, "com.sun.star.text.TextFrame") || TextBoxFrame().is()) return msoTextBox;
      if (Supports(shape_, "com.sun.star.text.TextGraphicObject")) return msoPicture;
      return msoAutoShape;
    });
  }

  bool HasText() override {
    return Uno([&] {
      if (IsGroup() || Supports(shape_, "com.sun.star.drawing.ControlShape")) return false;
      try {
        Reference<css::text::XText> text = WriterText();
        if (!text.is()) text = DrawText();
        return text.is() && !text->getString().isEmpty();
      } catch (const css::lang::DisposedException&) {
        throw;
      } catch (const css::uno::RuntimeException&) {
        // Some imported objects offer a text interface without any text
        // ("no text available"): nothing there to replace.
        return false;
      }
    });
  }

  int GroupItemsCount() override { return static_cast<int>(Members().size()); }

  std::shared_ptr<WordShape> GroupItem(int j) override {
    const auto& members = Members();
    if (j < 1 || j > static_cast<int>(members.size()))
      throw WordError(kErrBadArgument, QStringLiteral("The requested member of the group does not exist."));
    return members[j - 1];
  }

  int ReplaceAll(const FindReplace& spec) override {
    return Uno([&] {
      if (Reference<css::text::XText> text = WriterText(); text.is()) return ReplaceInWriterText(doc_, text, spec);
      if (Reference<css::text::XText> text = DrawText(); text.is()) return ReplaceInDrawText(text, spec);
      throw WordError(kErrGeneric, QStringLiteral("This shape holds no text."));
    });
  }

 private:
  bool IsGroup() {
    return Reference<css::drawing::XShapes>(shape_, UNO_QUERY).is() && !Supports(shape_, "com.sun.star.text.TextFrame");
  }

  // A Word text box imported as a shape keeps its text in a Writer frame.
  Reference<css::text::XText> TextBoxFrame() {
    Reference<css::beans::XPropertySet> props(shape_, UNO_QUERY);
    if (!Prop<bool>(props, "TextBox", false)) return {};
    Reference<css::text::XTextFrame> frame;
    if (props->getPropertySetInfo()->hasPropertyByName("TextBoxContent"))
      props->getPropertyValue("TextBoxContent") >>= frame;
    return frame.is() ? frame->getText() : Reference<css::text::XText>();
  }

  // Text that Writer's search covers: a text frame or a text box's frame.
  Reference<css::text::XText> WriterText() {
    if (Reference<css::text::XTextFrame> frame(shape_, UNO_QUERY); frame.is()) return frame->getText();
    return TextBoxFrame();
  }

  // Text of a drawing shape (kept by the drawing layer, not by Writer).
  Reference<css::text::XText> DrawText() { return Reference<css::text::XText>(shape_, UNO_QUERY); }

  // Word's GroupItems: every shape of the group, nested groups flattened.
  const std::vector<std::shared_ptr<WordShape>>& Members() {
    if (!membersRead_) {
      Uno([&] {
        Collect(Reference<css::drawing::XShapes>(shape_, UNO_QUERY));
        return 0;
      });
      membersRead_ = true;
    }
    return members_;
  }
  void Collect(const Reference<css::drawing::XShapes>& group) {
    if (!group.is()) return;
    const sal_Int32 n = group->getCount();
    for (sal_Int32 i = 0; i < n; ++i) {
      Reference<css::uno::XInterface> member(group->getByIndex(i), UNO_QUERY);
      if (!member.is()) continue;
      Reference<css::drawing::XShapes> inner(member, UNO_QUERY);
      if (inner.is() && !Supports(member, "com.sun.star.text.TextFrame"))
        Collect(inner);
      else
        members_.push_back(std::make_shared<LoShape>(doc_, member));
    }
  }

  Reference<css::lang::XComponent> doc_;
  Reference<css::uno::XInterface> shape_;
  bool membersRead_ = false;
  std::vector<std::shared_ptr<WordShape>> members_;
};

// --- hyperlinks -------------------------------------------------------------

// One hyperlink: the run of adjacent text portions of a paragraph that carry
// the same URL.
struct Link {
  ::rtl::OUString url;
  std::vector<Reference<css::beans::XPropertySet>> portions;
};

void CollectLinks(const Reference<css::text::XText>& text, std::vector<Link>& links);

void CollectParagraphLinks(const Reference<css::container::XEnumerationAccess>& paragraph, std::vector<Link>& links) {
  Reference<css::container::XEnumeration> portions = paragraph->createEnumeration();
  bool open = false;  // the last portion belongs to links.back()
  while (portions->hasMoreElements()) {
    Reference<css::beans::XPropertySet> portion(portions->nextElement(), UNO_QUERY);
    ::rtl::OUString url;
    if (portion.is()) portion->getPropertyValue("HyperLinkURL") >>= url;
    if (url.isEmpty()) {
      open = false;
      continue;
    }
    if (open && links.back().url == url) {
      links.back().portions.push_back(portion);
    } else {
      links.push_back({url, {portion}});
      open = true;
    }
  }
}

void CollectTableLinks(const Reference<css::text::XTextTable>& table, std::vector<Link>& links) {
  const css::uno::Sequence<::rtl::OUString> names = table->getCellNames();
  for (const ::rtl::OUString& name : names) {
    Reference<css::text::XText> cell(table->getCellByName(name), UNO_QUERY);
    if (cell.is()) CollectLinks(cell, links);
  }
}

void CollectLinks(const Reference<css::text::XText>& text, std::vector<Link>& links) {
  Reference<css::container::XEnumerationAccess> access(text, UNO_QUERY);
  if (!access.is()) return;
  Reference<css::container::XEnumeration> e = access->createEnumeration();
  while (e->hasMoreElements()) {
    Reference<css::uno::XInterface> element(e->nextElement(), UNO_QUERY);
    if (Reference<css::text::XTextTable> table(element, UNO_QUERY); table.is()) {
      CollectTableLinks(table, links);
    } else if (Reference<css::container::XEnumerationAccess> paragraph(element, UNO_QUERY); paragraph.is()) {
      CollectParagraphLinks(paragraph, links);
    }
  }
}

// Walking every portion costs a call each; a document whose body holds no
// hyperlink attribute at all (and no table, which the check may not see
// into) is answered by one question.
bool MayHaveLinks(const Reference<css::lang::XComponent>& doc, const Reference<css::text::XText>& body) {
  Reference<css::text::XTextTablesSupplier> tables(doc, UNO_QUERY);
  if (!tables.is() || tables->getTextTables()->hasElements()) return true;
  Reference<css::text::XTextCursor> all = body->createTextCursor();
  all->gotoStart(false);
  all->gotoEnd(true);
  Reference<css::beans::XPropertyState> state(all, UNO_QUERY);
  return !state.is() || state->getPropertyState("HyperLinkURL") != css::beans::PropertyState_DEFAULT_VALUE;
}

// The hyperlinks of the document read last. Made once and never destroyed,
// so no office reference outlives the bridge at exit.
struct LinkCache {
  const LoDocument* doc = nullptr;
  css::uno::XInterface* component = nullptr;
  std::vector<Link> links;
};
LinkCache& Cache() {
  // One a thread: offices of a pool are driven from their own threads.
  thread_local LinkCache* cache = new LinkCache;
  return *cache;
}

std::vector<Link>& Links(const LoDocument& doc, bool reread) {
  LinkCache& cache = Cache();
  Reference<css::lang::XComponent> comp = doc.Component();
  Reference<css::uno::XInterface> id(comp, UNO_QUERY);
  if (reread || cache.doc != &doc || cache.component != id.get()) {
    cache.links.clear();
    cache.doc = &doc;
    cache.component = id.get();
    Uno([&] {
      const Reference<css::text::XText> body = BodyText(comp);
      if (MayHaveLinks(comp, body)) CollectLinks(body, cache.links);
      return 0;
    });
  }
  return cache.links;
}

Link& LinkAt(const LoDocument& doc, int k) {
  std::vector<Link>& links = Links(doc, false);
  if (k < 1 || k > static_cast<int>(links.size()))
    throw WordError(kErrBadArgument, QStringLiteral("The requested hyperlink does not exist."));
  return links[k - 1];
}

// Word keeps the part after "#" as the sub-address, apart from the address.
int SubAddressStart(const QString& url) { return static_cast<int>(url.indexOf(QLatin1Char('#'))); }

}  // namespace

int LoDocument::ReplaceAllInMainText(const FindReplace& spec) {
  Reference<css::lang::XComponent> comp = Component();
  return Uno([&] { return ReplaceInWriterText(comp, BodyText(comp), spec); });
}

std::vector<std::shared_ptr<WordShape>> LoDocument::Shapes() {
  Reference<css::lang::XComponent> comp = Component();
  return Uno([&] {
    std::vector<std::shared_ptr<WordShape>> out;
    Reference<css::drawing::XDrawPageSupplier> supplier(comp, UNO_QUERY);
    if (!supplier.is()) return out;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    // Writer has one draw page and no other way to reach it.
    Reference<css::drawing::XDrawPage> page = supplier->getDrawPage();
#pragma GCC diagnostic pop
    Reference<css::text::XText> body = BodyText(comp);
    const sal_Int32 n = page->getCount();
    for (sal_Int32 i = 0; i < n; ++i) {
      Reference<css::uno::XInterface> shape(page->getByIndex(i), UNO_QUERY);
      if (!shape.is()) continue;
      Reference<css::beans::XPropertySet> props(shape, UNO_QUERY);
      // Word's Shapes are the floating shapes of the main text: shapes in
      // headers and footers belong to those, as-character ones are inline.
      css::text::TextContentAnchorType anchorType = css::text::TextContentAnchorType_AT_PARAGRAPH;
      if (props.is() && props->getPropertySetInfo()->hasPropertyByName("AnchorType"))
        props->getPropertyValue("AnchorType") >>= anchorType;
      if (anchorType == css::text::TextContentAnchorType_AS_CHARACTER) continue;
      Reference<css::text::XTextContent> content(shape, UNO_QUERY);
      Reference<css::text::XTextRange> anchor;
      if (content.is()) {
        try {
          anchor = content->getAnchor();
        } catch (const css::uno::RuntimeException&) {
        }
      }
      if (anchor.is() && !Contains(body, anchor)) continue;
      out.push_back(std::make_shared<LoShape>(comp, shape));
    }
    return out;
  });
}

int LoDocument::HyperlinksCount() { return static_cast<int>(Links(*this, true).size()); }

QString LoDocument::HyperlinkAddress(int k) {
  const QString url = FromOU(LinkAt(*this, k).url);
  const int hash = SubAddressStart(url);
  return hash < 0 ? url : url.left(hash);
}

void LoDocument::SetHyperlinkAddress(int k, const QString& address) {
  Link& link = LinkAt(*this, k);
  const QString url = FromOU(link.url);
  const int hash = SubAddressStart(url);
  const QString next = hash < 0 ? address : address + url.mid(hash);
  if (next == url) return;
  const ::rtl::OUString value = ToOU(next);
  Uno([&] {
    for (const auto& portion : link.portions) portion->setPropertyValue("HyperLinkURL", css::uno::Any(value));
    return 0;
  });
  link.url = value;
}

}  // namespace automation::lo
