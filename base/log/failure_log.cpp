#include "base/log/failure_log.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>

namespace logging {

namespace {

// The locale's long time without the time-zone name Qt adds to it: the log
// shows wall-clock time as a desktop's long time format does.
QString LongTimeFormat(const QLocale& locale) {
  static const QRegularExpression zone(QStringLiteral("\\s*\\bt+\\b\\s*"));
  QString format = locale.timeFormat(QLocale::LongFormat);
  format.replace(zone, QStringLiteral(" "));
  return format.trimmed();
}

}  // namespace

QString GeneralDate(const QDateTime& when) {
  const QLocale locale = QLocale::system();
  const QTime t = when.time();
  const QString date = locale.toString(when.date(), locale.dateFormat(QLocale::ShortFormat));
  if (t.hour() == 0 && t.minute() == 0 && t.second() == 0) return date;
  return date + QLatin1Char(' ') + locale.toString(t, LongTimeFormat(locale));
}

void WriteError(const QString& logFile, const QString& StrAction, const QString& StrFile, const QString& StrErr) {
  const QString line = GeneralDate(QDateTime::currentDateTime()) + QLatin1Char('\t') + StrAction + QLatin1Char('\t') +
                       QStringLiteral("处理") + StrFile + QStringLiteral("处错：") + QLatin1Char('\t') + StrErr +
                       QStringLiteral("\r\n");
  if (logFile.isEmpty()) return;
  QFile file(logFile);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return;  // the line is lost, silently
  file.write(line.toLocal8Bit());
  file.close();
}

}  // namespace logging
