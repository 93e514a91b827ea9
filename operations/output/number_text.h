#pragma once
// The number forms the print page accepts: digits with an optional sign and
// at most one decimal separator, '.' or the locale's.

#include <QLocale>
#include <QRegularExpression>
#include <QString>

#include <optional>

namespace output {

inline std::optional<double> ReadDecimal(const QString& text) {
  const QString point = QLocale().decimalPoint();
  // "[\.," and not "[.," : a class opening with '.' reads as a collating element.
  const QString cls = QStringLiteral("[\\.") +
                      (point == QLatin1String(".") ? QString() : QRegularExpression::escape(point)) + QLatin1Char(']');
  const QRegularExpression number(QStringLiteral("^[+-]?(\\d+(?:%1\\d*)?|%1\\d+)$").arg(cls));
  if (!number.match(text).hasMatch()) return std::nullopt;
  QString plain = text;
  if (point != QLatin1String(".")) plain.replace(point, QStringLiteral("."));
  bool ok = false;
  const double value = plain.toDouble(&ok);
  if (!ok) return std::nullopt;
  return value;
}

}  // namespace output
