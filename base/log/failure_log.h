#pragma once
// The failure log: one line per failed document, appended in the locale's
// code page with CR LF, the file opened and closed for every line.

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace logging {

// Appends "date time TAB action TAB 处理<file>处错： TAB error CR LF" to logFile.
// A line that cannot be written is lost silently.
void WriteError(const QString& logFile, const QString& StrAction, const QString& StrFile, const QString& StrErr);

// The locale's general date form: short date, a blank, the time with the
// locale's hour field and AM/PM text; the date alone at exactly midnight.
QString GeneralDate(const QDateTime& when, const QLocale& locale = QLocale::system());

}  // namespace logging
