#include "base/log/failure_log.h"

#include "base/text/codepage.h"

#include <QFile>
#include <QLocale>

namespace logging {

namespace {

// The locale's time fields in a format of our own: its hour field (12 or 24
// hours, padded or not), minutes, seconds, and its AM/PM text where it keeps
// one, before or after the time as the locale places it. Zone names and
// fields Qt cannot write (such as CLDR's day period "B") never appear.
QString TimeFormat(const QLocale& locale) {
  const QString f = locale.timeFormat(QLocale::LongFormat);
  QString hour;
  qsizetype hourAt = -1, periodAt = -1, periodEnd = -1;
  bool quoted = false;
  for (qsizetype i = 0; i < f.size(); ++i) {
    const QChar c = f[i];
    if (c == u'\'') {
      quoted = !quoted;
      continue;
    }
    if (quoted) continue;
    if ((c == u'h' || c == u'H') && hourAt < 0) {
      hourAt = i;
      while (i < f.size() && f[i] == c) hour += f[i++];
      --i;
    } else if ((c == u'A' || c == u'a' || c == u'B') && periodAt < 0) {
      periodAt = i;
      while (i + 1 < f.size() && (f[i + 1] == u'P' || f[i + 1] == u'p')) ++i;
      periodEnd = i + 1;
    }
  }
  if (hour.isEmpty()) hour = QStringLiteral("HH");
  if (hour.size() > 2) hour.truncate(2);
  const QString time = hour + QStringLiteral(":mm:ss");
  const bool twelve = hour[0] == u'h';
  if (!twelve) return time;
  if (periodAt >= 0 && periodAt < hourAt) {
    const bool blank = periodEnd < f.size() && f[periodEnd].isSpace();
    return QStringLiteral("Ap") + (blank ? QStringLiteral(" ") : QString()) + time;
  }
  return time + QStringLiteral(" Ap");
}

}  // namespace

QString GeneralDate(const QDateTime& when, const QLocale& locale) {
  const QTime t = when.time();
  const QString date = locale.toString(when.date(), locale.dateFormat(QLocale::ShortFormat));
  if (t.hour() == 0 && t.minute() == 0 && t.second() == 0) return date;
  return date + QLatin1Char(' ') + locale.toString(t, TimeFormat(locale));
}

void WriteError(const QString& logFile, const QString& StrAction, const QString& StrFile, const QString& StrErr) {
  const QString line = GeneralDate(QDateTime::currentDateTime(), QLocale::system()) + QLatin1Char('\t') + StrAction + QLatin1Char('\t') +
                       QStringLiteral("处理") + StrFile + QStringLiteral("处错：") + QLatin1Char('\t') + StrErr +
                       QStringLiteral("\r\n");
  if (logFile.isEmpty()) return;
  QFile file(logFile);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return;  // the line is lost, silently
  file.write(text::ToSystemCodePage(line));
  file.close();
}

}  // namespace logging
