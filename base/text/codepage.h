#pragma once
// The system code page: on Linux the character set of the locale
// (nl_langinfo(CODESET)). Text files the program writes for the user (the
// failure log, the statistics report, the office's .txt output) use it.

#include <QByteArray>
#include <QString>

namespace text {

// The locale's character set, upper-case with '-' ("UTF-8", "GBK", "BIG5",
// "ISO-8859-1"...); GBK for an ASCII-only locale (C, POSIX), the code page
// the documents come from.
QByteArray SystemCodePage();

// Text in the system code page; characters it cannot hold come out as the
// converter gives them.
QByteArray ToSystemCodePage(const QString& text);

}  // namespace text
