// Chinese conversion of the main text: body paragraphs and those of its
// tables, nested ones too. A paragraph whose text the conversion leaves
// alone is not touched; in one that changes, only its plain text portions
// are converted, in stretches between fields, note anchors, comment marks
// and bookmarks, so no phrase runs across one of them and they all stay.
#include "automation/chinese_text.h"
#include "automation/lo/lo_document.h"
#include "automation/lo/lo_uno.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextCursor.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/text/XTextTable.hpp>

#include <QByteArray>

#include <iconv.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace automation::lo {

using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;
using ::rtl::OUString;

namespace {

qsizetype CodePoints(const QString& s) {
  qsizetype n = 0;
  for (qsizetype i = 0; i < s.size(); ++i, ++n)
    if (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) ++i;
  return n;
}

// The cursor moves by characters, a character outside the Basic
// Multilingual Plane counting once.
void Move(const Reference<css::text::XTextCursor>& cur, qsizetype count, bool expand) {
  for (qsizetype left = count; left > 0; left -= 0x7FFF)
    cur->goRight(static_cast<sal_Int16>(std::min<qsizetype>(left, 0x7FFF)), expand);
}

// The characters a text file's own encoding can hold: LibreOffice writes
// "?" for any other one, so such a conversion is not made.
class Encoding {
 public:
  explicit Encoding(const QString& charset) {
    if (charset.isEmpty()) return;
    cd_ = iconv_open(charset.toLatin1().constData(), "UTF-8");
  }
  ~Encoding() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  Encoding(const Encoding&) = delete;
  Encoding& operator=(const Encoding&) = delete;

  bool Holds(const QString& text) const {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) return true;
    QByteArray in = text.toUtf8();
    QByteArray out(in.size() * 4 + 16, '\0');
    char* inp = in.data();
    size_t inLeft = size_t(in.size());
    char* outp = out.data();
    size_t outLeft = size_t(out.size());
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    return iconv(cd_, &inp, &inLeft, &outp, &outLeft) != size_t(-1) && inLeft == 0;
  }

 private:
  iconv_t cd_ = reinterpret_cast<iconv_t>(-1);
};

// The iconv name of a text filter's character set; empty when it holds
// every character.
QString IconvCharset(const QString& filterName, const QString& filterOptions) {
  if (filterName != QLatin1String("Text (encoded)")) return {};
  const QString cs = filterOptions.section(u',', 0, 0).trimmed().toUpper();
  if (cs.isEmpty() || cs == QLatin1String("UTF8") || cs == QLatin1String("UNICODE") ||
      cs == QLatin1String("GB_18030") || cs == QLatin1String("UTF-8"))
    return {};
  if (cs == QLatin1String("MS_936")) return QStringLiteral("CP936");
  if (cs.startsWith(QLatin1String("MS_"))) return QStringLiteral("CP") + cs.mid(3);
  QString name = cs;
  return name.replace(u'_', u'-');
}

struct Conversion {
  int direction;
  bool commonTerms;
  bool useVariants;
  const Encoding* encoding;
  QString Convert(const QString& s) const { return ConvertChinese(s, direction, commonTerms, useVariants); }
};

struct Piece {
  qsizetype from;  // code points from the stretch's start
  qsizetype length;
};

// Replaces length characters at offset from start with `with`, keeping what
// they are part of: the new text goes in after the first old character,
// taking its attributes (and its hyperlink), then the old ones go, the
// first one last: a range at a deleted character next to a field no longer
// finds its place.
void ReplaceAt(const Reference<css::text::XText>& text, const Reference<css::text::XTextRange>& start, qsizetype offset,
               qsizetype length, const QString& with) {
  Reference<css::text::XTextCursor> at = text->createTextCursorByRange(start);
  Move(at, offset + 1, false);
  text->insertString(Reference<css::text::XTextRange>(at, UNO_QUERY_THROW), ToOU(with), false);
  if (length > 1) {
    Reference<css::text::XTextCursor> rest = text->createTextCursorByRange(start);
    Move(rest, offset + 1 + CodePoints(with), false);
    Move(rest, length - 1, true);
    rest->setString(OUString());
  }
  Reference<css::text::XTextCursor> first = text->createTextCursorByRange(start);
  Move(first, offset, false);
  Move(first, 1, true);
  first->setString(OUString());
}

// One stretch of neighbouring text portions. Within a portion every
// character has the same attributes, so the changes inside one portion are
// made as one replacement; a change across portions takes the attributes
// of its first character.
bool ConvertStretch(const Reference<css::text::XText>& text, const Reference<css::text::XTextRange>& start,
                    const QString& source, const std::vector<Piece>& portions, const Conversion& c) {
  const QString converted = c.Convert(source);
  if (converted == source) return false;
  std::vector<ChineseSpan> spans = AlignConversion(source, converted);
  const QList<uint> src = source.toUcs4();
  // A change that keeps its length keeps each character's attributes: it
  // is made character by character where it runs across portions.
  std::vector<ChineseSpan> split;
  for (const ChineseSpan& s : spans) {
    const QList<uint> with = s.with.toUcs4();
    if (s.length > 1 && with.size() == s.length) {
      for (qsizetype i = 0; i < s.length; ++i)
        if (src[s.from + i] != with[i])
          split.push_back(
              {s.from + i, 1, QString::fromUcs4(reinterpret_cast<const char32_t*>(with.constData()) + i, 1)});
    } else {
      split.push_back(s);
    }
  }
  spans.swap(split);
  if (c.encoding)
    spans.erase(
        std::remove_if(spans.begin(), spans.end(), [&](const ChineseSpan& s) { return !c.encoding->Holds(s.with); }),
        spans.end());
  if (spans.empty()) return false;

  struct Edit {
    qsizetype from;
    qsizetype length;
    QString with;
  };
  std::vector<Edit> edits;
  size_t k = 0;
  for (const Piece& p : portions) {
    const qsizetype end = p.from + p.length;
    std::optional<Edit> merged;
    for (; k < spans.size() && spans[k].from + spans[k].length <= end && spans[k].from >= p.from; ++k) {
      const ChineseSpan& s = spans[k];
      if (!merged) {
        merged = Edit{s.from, 0, QString()};
      } else {
        const qsizetype gap = s.from - (merged->from + merged->length);
        merged->with +=
            QString::fromUcs4(reinterpret_cast<const char32_t*>(src.constData()) + merged->from + merged->length, gap);
        merged->length += gap;
      }
      merged->with += s.with;
      merged->length += s.length;
    }
    if (merged) edits.push_back(*merged);
    // A change that starts here and ends in a later portion.
    if (k < spans.size() && spans[k].from < end && spans[k].from >= p.from) {
      edits.push_back({spans[k].from, spans[k].length, spans[k].with});
      ++k;
    }
  }
  for (auto it = edits.rbegin(); it != edits.rend(); ++it) {
    ReplaceAt(text, start, it->from, it->length, it->with);
  }
  return !edits.empty();
}

bool ConvertParagraph(const Reference<css::text::XText>& text, const Reference<css::text::XTextRange>& paragraph,
                      const Conversion& c) {
  const QString all = FromOU(paragraph->getString());
  if (all.isEmpty() || c.Convert(all) == all) return false;
  Reference<css::container::XEnumerationAccess> access(paragraph, UNO_QUERY);
  if (!access.is()) return false;
  bool changed = false;
  Reference<css::container::XEnumeration> e = access->createEnumeration();
  Reference<css::text::XTextRange> start;
  QString source;
  std::vector<Piece> portions;
  auto flush = [&] {
    if (start.is() && !source.isEmpty()) changed = ConvertStretch(text, start, source, portions, c) || changed;
    start.clear();
    source.clear();
    portions.clear();
  };
  // The portions are all read before the first change, which would
  // invalidate the enumeration.
  struct Portion {
    Reference<css::text::XTextRange> range;
    bool isText;
  };
  std::vector<Portion> list;
  while (e->hasMoreElements()) {
    Reference<css::text::XTextRange> portion(e->nextElement(), UNO_QUERY);
    if (!portion.is()) continue;
    Reference<css::beans::XPropertySet> props(portion, UNO_QUERY);
    OUString type;
    if (props.is()) props->getPropertyValue(OUString::fromUtf8("TextPortionType")) >>= type;
    list.push_back({portion, type == "Text"});
  }
  for (const Portion& p : list) {
    if (!p.isText) {
      flush();
      continue;
    }
    const QString s = FromOU(p.range->getString());
    if (s.isEmpty()) continue;
    if (!start.is()) start = p.range->getStart();
    const qsizetype from = CodePoints(source);
    source += s;
    portions.push_back({from, CodePoints(s)});
  }
  flush();
  return changed;
}

bool Supports(const Reference<css::uno::XInterface>& x, const char* service) {
  Reference<css::lang::XServiceInfo> info(x, UNO_QUERY);
  return info.is() && info->supportsService(OUString::createFromAscii(service));
}

bool ConvertText(const Reference<css::text::XText>& text, const Conversion& c) {
  Reference<css::container::XEnumerationAccess> access(text, UNO_QUERY_THROW);
  Reference<css::container::XEnumeration> e = access->createEnumeration();
  std::vector<Reference<css::uno::XInterface>> elements;
  while (e->hasMoreElements()) elements.emplace_back(e->nextElement(), UNO_QUERY);
  bool changed = false;
  for (const auto& x : elements) {
    if (Supports(x, "com.sun.star.text.TextTable")) {
      Reference<css::text::XTextTable> table(x, UNO_QUERY_THROW);
      for (const OUString& name : table->getCellNames()) {
        Reference<css::text::XText> cell(table->getCellByName(name), UNO_QUERY);
        if (cell.is()) changed = ConvertText(cell, c) || changed;
      }
    } else if (Supports(x, "com.sun.star.text.Paragraph")) {
      Reference<css::text::XTextRange> paragraph(x, UNO_QUERY);
      if (paragraph.is()) changed = ConvertParagraph(text, paragraph, c) || changed;
    }
  }
  return changed;
}

}  // namespace

bool LoDocument::ContentTCSCConverter(int direction, bool commonTerms, bool useVariants) {
  const auto component = Component();
  // Fails before the first change when the table is missing.
  ConvertChinese(QStringLiteral("中"), direction, commonTerms, useVariants);
  const QString charset = IconvCharset(filterName_, filterOptions_);
  Encoding encoding(charset);
  const Conversion c{direction, commonTerms, useVariants, charset.isEmpty() ? nullptr : &encoding};
  return Uno([&] { return ConvertText(BodyText(component), c); });
}

}  // namespace automation::lo
