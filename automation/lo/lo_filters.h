#pragma once
// Which office filter reads and writes a file: chosen from the extension and
// checked against the first bytes, so garbage never reaches the office. No
// UNO types here, so the choice can be tested without an office.

#include <QByteArray>
#include <QString>

#include <optional>

namespace automation::lo {

struct FilterChoice {
  QString filterName;     // empty: refuse the file
  QString filterOptions;  // "Text (encoded)": charset,lineend,,,
  bool refused() const { return filterName.isEmpty(); }
};

// What the leading bytes of a file are.
enum class Sniffed { Empty, Ole, Zip, Rtf, Html, Other };
Sniffed SniffContent(const QByteArray& head);

// The locale's text charset in the office's spelling (UTF8, GBK, ...);
// GBK for an ASCII-only locale, the code page the documents come from.
QString LocaleTextCharset();
// The charset for the bytes of a .txt file: UTF8 when the bytes are valid
// UTF-8, else the locale's charset, else GBK.
QString DetectTextCharset(const QByteArray& bytes);
// "CRLF", "LF" or "CR" as the file's first line end; CRLF when it has none.
QString DetectLineEnd(const QByteArray& bytes);
// Options for "Text (encoded)": the BOM field is spelled out so UTF-8 never
// gains or loses one.
QString TextFilterOptions(const QString& charset, const QString& lineEnd, bool bom);

// The filter to load path with, given its leading bytes (whole file for .txt).
FilterChoice ChooseLoadFilter(const QString& path, const QByteArray& bytes);

// Whether the end of a zip file (its central directory) lists a word/ part:
// a package without one is no word-processing document.
bool ZipHasWordPart(const QByteArray& tail);

// Filter and options for a Word save format; nullopt for an unknown number
// (9, the web archive, is not an office filter either).
std::optional<FilterChoice> FilterForSaveFormat(int fileFormat);

}  // namespace automation::lo
