#pragma once
// The failure log: one line per failed document, appended in the locale's
// encoding with CR LF, the file opened and closed for every line.

#include <QDateTime>
#include <QString>

namespace logging {

// Appends "date time TAB action TAB 处理<file>处错： TAB error CR LF" to logFile.
// A line that cannot be written is lost silently.
void WriteError(const QString& logFile, const QString& StrAction, const QString& StrFile, const QString& StrErr);

// The locale's general date form: short date, a blank, long time; the date
// alone at exactly midnight.
QString GeneralDate(const QDateTime& when);

}  // namespace logging
