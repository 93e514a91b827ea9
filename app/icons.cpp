#include "app/icons.h"

#include <QImageReader>
#include <QPainter>
#include <QPixmap>

namespace app {
namespace {

// Without the SVG image plugin the bundled pictures cannot be read: draw a
// tile with the picture's initial instead.
QIcon DrawnIcon(const QString& name) {
  QPixmap pm(32, 32);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const uint hue = qHash(name) % 360;
  p.setBrush(QColor::fromHsv(int(hue), 150, 200));
  p.setPen(QColor::fromHsv(int(hue), 200, 120));
  p.drawRoundedRect(QRectF(2.5, 2.5, 27, 27), 5, 5);
  QFont f = p.font();
  f.setBold(true);
  f.setPixelSize(16);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, name.left(1).toUpper());
  return QIcon(pm);
}

}  // namespace

QIcon ToolbarIcon(const QString& theme, const QString& name) {
  QIcon bundled;
  if (QImageReader::supportedImageFormats().contains("svg"))
    bundled = QIcon(QStringLiteral(":/toolbar/%1.svg").arg(name));
  if (bundled.isNull() || bundled.pixmap(32, 32).isNull()) bundled = DrawnIcon(name);
  if (theme.isEmpty() || !QIcon::hasThemeIcon(theme)) return bundled;
  return QIcon::fromTheme(theme, bundled);
}

}  // namespace app
