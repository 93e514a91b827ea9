/*
 * Turns a file's extension and bytes, or a save format number, into the filter name and options
 * the office is called with. On loading, a text file goes by its extension and has its charset and
 * line end worked out from the bytes, while a Word or RTF extension only admits the file and its
 * content picks the filter. An empty filter name means refusal. The check for a word/ part stands
 * apart: it needs the end of the file, not its start, so the caller has to run it. Nothing is kept
 * between calls.
 */
#include "automation/lo/lo_filters.h"

#include "base/text/codepage.h"

#include <QFileInfo>
#include <QStringDecoder>

#include <cstring>

namespace automation::lo {

namespace {

// The size test comes first, so memcmp never reads past a file shorter than the signature.
bool StartsWith(const QByteArray& b, const char* magic, int n) {
  return b.size() >= n && std::memcmp(b.constData(), magic, n) == 0;
}

// The cast matters where char is signed: byte 0x80 would be -128 and pass as below 0x80. Empty
// input counts as ASCII.
bool IsAscii(const QByteArray& b) {
  for (char c : b)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// Stateless makes a sequence cut off at the end an error instead of one awaiting more bytes, so a
// text cut in the middle of a character is reported as not UTF-8.
bool IsValidUtf8(const QByteArray& b) {
  QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString decoded = dec.decode(b);  // the decoder only runs when the result is taken
  (void)decoded;
  return !dec.hasError();
}

}  // namespace

Sniffed SniffContent(const QByteArray& head) {
  if (head.isEmpty()) return Sniffed::Empty;
  if (StartsWith(head, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)) return Sniffed::Ole;
  if (StartsWith(head, "PK\x03\x04", 4)) return Sniffed::Zip;
  // Text formats may follow a byte-order mark and blank space, so both are dropped before
  // comparing: "\n <HTML>" is still Html. An XML declaration alone is not enough; "<html" must
  // follow within these 512 bytes.
  QByteArray t = head.left(512);
  if (t.startsWith("\xEF\xBB\xBF")) t = t.mid(3);
  t = t.trimmed();
  if (t.startsWith("{\\rtf")) return Sniffed::Rtf;
  const QByteArray lower = t.toLower();
  if (lower.startsWith("<!doctype html") || lower.startsWith("<html") ||
      (lower.startsWith("<?xml") && lower.contains("<html")))
    return Sniffed::Html;
  return Sniffed::Other;
}

QString LocaleTextCharset() {
  const QByteArray cs = text::SystemCodePage();
  if (cs == "UTF-8") return QStringLiteral("UTF8");
  if (cs == "GB18030") return QStringLiteral("GB_18030");
  if (cs == "GBK") return QStringLiteral("GBK");
  if (cs == "BIG5") return QStringLiteral("BIG5");
  if (cs == "ISO-8859-1") return QStringLiteral("ISO_8859_1");
  if (cs == "ISO-8859-15") return QStringLiteral("ISO_8859_15");
  if (cs == "CP1252") return QStringLiteral("MS_1252");
  return QStringLiteral("GBK");
}

QString DetectTextCharset(const QByteArray& bytes) {
  if (bytes.startsWith("\xEF\xBB\xBF")) return QStringLiteral("UTF8");
  // Notepad's "Unicode": UTF-16 with its byte-order mark.
  if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) return QStringLiteral("UNICODE");
  const QString locale = LocaleTextCharset();
  // ASCII bytes read the same in each charset LocaleTextCharset can return, so the locale decides.
  if (IsAscii(bytes)) return locale;
  // Chinese text in GBK rarely passes this test: C4 E3 fails because E3 cannot continue a UTF-8
  // sequence.
  if (IsValidUtf8(bytes)) return QStringLiteral("UTF8");
  // Not UTF-8: the locale's own code page, or the Chinese one when the
  // locale is UTF-8 itself.
  return locale == QLatin1String("UTF8") ? QStringLiteral("GBK") : locale;
}

QString DetectLineEnd(const QByteArray& bytes) {
  if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
    const bool le = bytes.startsWith("\xFF\xFE");
    for (qsizetype i = 2; i + 1 < bytes.size(); i += 2) {
      const char c = le ? bytes[i] : bytes[i + 1];
      const char z = le ? bytes[i + 1] : bytes[i];
      // The other byte must be zero, or a character such as U+010A, whose low byte is 0x0A, would
      // pass for a line feed. In FF FE 41 00 0D 00 0A 00 the loop stops at offset 4 and finds the
      // line feed at 6: CRLF.
      if (z != 0) continue;
      if (c == '\r') {
        const qsizetype j = i + 2;
        const bool lf =
            j + 1 < bytes.size() && (le ? bytes[j] : bytes[j + 1]) == '\n' && (le ? bytes[j + 1] : bytes[j]) == 0;
        return lf ? QStringLiteral("CRLF") : QStringLiteral("CR");
      }
      if (c == '\n') return QStringLiteral("LF");
    }
    return QStringLiteral("CRLF");
  }
  // Looking at single bytes is enough here, as 0x0D and 0x0A are never part of a longer character
  // in UTF-8, GBK or Big5.
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r')
      return (i + 1 < bytes.size() && bytes[i + 1] == '\n') ? QStringLiteral("CRLF") : QStringLiteral("CR");
    if (bytes[i] == '\n') return QStringLiteral("LF");
  }
  return QStringLiteral("CRLF");
}

QString TextFilterOptions(const QString& charset, const QString& lineEnd, bool bom) {
  // The empty fields hold the flag in fifth place, as in "UTF8,CRLF,,,true".
  return QStringLiteral("%1,%2,,,%3").arg(charset, lineEnd, bom ? QStringLiteral("true") : QStringLiteral("false"));
}

FilterChoice ChooseLoadFilter(const QString& path, const QByteArray& bytes) {
  const QString ext = QFileInfo(path).suffix().toLower();
  const Sniffed kind = SniffContent(bytes);
  const QString kDoc = QStringLiteral("MS Word 97");
  const QString kDocx = QStringLiteral("MS Word 2007 XML");
  const QString kRtf = QStringLiteral("Rich Text Format");
  const QString kHtml = QStringLiteral("HTML (StarWriter)");

  // Decided before the sniffed kind is used, so an empty .txt or one starting with "{\\rtf" still
  // loads as text.
  if (ext == QLatin1String("txt")) {
    return {QStringLiteral("Text (encoded)"),
            TextFilterOptions(
                DetectTextCharset(bytes), DetectLineEnd(bytes),
                bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))};
  }
  if (ext == QLatin1String("htm") || ext == QLatin1String("html")) return {kHtml, {}};
  if (ext != QLatin1String("doc") && ext != QLatin1String("docx") && ext != QLatin1String("rtf")) return {};

  // Word opens a document by what it is, not by its name: an RTF or a web
  // page saved as .doc, a .docx renamed .doc. Anything else is refused
  // before the office sees it.
  switch (kind) {
    case Sniffed::Rtf:
      return {kRtf, {}};
    case Sniffed::Html:
      return {kHtml, {}};
    case Sniffed::Zip:
      return {kDocx, {}};
    // An encrypted .docx is an OLE container too.
    case Sniffed::Ole:
      // The container does not tell the two apart, so here the extension decides; a .rtf holding
      // OLE data is read as a .doc.
      return {ext == QLatin1String("docx") ? kDocx : kDoc, {}};
    case Sniffed::Empty:
    case Sniffed::Other:
      return {};
  }
  return {};
}

bool ZipHasWordPart(const QByteArray& tail) {
  // Central directory entries: signature, fixed fields, then the name.
  for (qsizetype i = tail.indexOf("PK\x01\x02"); i >= 0; i = tail.indexOf("PK\x01\x02", i + 4)) {
    // An entry has 46 fixed bytes before its name, with the name's length at offset 28, low byte
    // first: 11 00 is 17, the length of "word/document.xml". An entry cut off by the end of the
    // data stops the search.
    if (i + 46 > tail.size()) break;
    const int nameLen = static_cast<unsigned char>(tail[i + 28]) | (static_cast<unsigned char>(tail[i + 29]) << 8);
    if (i + 46 + nameLen > tail.size()) break;
    if (tail.mid(i + 46, nameLen).startsWith("word/")) return true;
  }
  return false;
}

std::optional<FilterChoice> FilterForSaveFormat(int fileFormat) {
  switch (fileFormat) {
    case 0:
      return FilterChoice{QStringLiteral("MS Word 97"), {}};
    case 16:
      return FilterChoice{QStringLiteral("MS Word 2007 XML"), {}};
    case 6:
      return FilterChoice{QStringLiteral("Rich Text Format"), {}};
    case 8:
      return FilterChoice{QStringLiteral("HTML (StarWriter)"), {}};
    case 2:
      // Plain text is written in the locale's charset with CRLF and no byte-order mark, whatever
      // the document was read with.
      return FilterChoice{QStringLiteral("Text (encoded)"),
                          TextFilterOptions(LocaleTextCharset(), QStringLiteral("CRLF"), false)};
    default:
      return std::nullopt;
  }
}

}  // namespace automation::lo
