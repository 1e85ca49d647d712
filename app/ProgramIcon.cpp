/*
 * Paints the icon from vector shapes on a 64-unit grid scaled to the requested size, so one
 * drawing serves each size. Shapes go down back to front, tile, chip, pins, then notes, later ones
 * covering earlier. ProgramIcon runs the painter once per size and gathers the results in one
 * QIcon.
 */
#include "app/ProgramIcon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace orvanex {

QImage PaintProgramIcon(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds uninitialised pixels; clearing them also leaves the area outside the tile's
  // rounded corners see-through.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  // Drawn on a 64 x 64 grid.
  painter.scale(size / 64.0, size / 64.0);

  QLinearGradient tile(0, 0, 0, 64);
  tile.setColorAt(0, QColor(0x3a, 0x7b, 0xd5));
  tile.setColorAt(1, QColor(0x1d, 0x3f, 0x8a));
  painter.setPen(Qt::NoPen);
  painter.setBrush(tile);
  painter.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);

  // The chip: a dark body with four pins on each side.
  painter.setBrush(QColor(0x12, 0x1a, 0x2e));
  painter.drawRoundedRect(QRectF(34, 36, 20, 18), 2, 2);
  painter.setBrush(QColor(0xc8, 0xd2, 0xe0));
  for (int pin = 0; pin < 4; ++pin) {
    // Pin tops fall at 38.5, 42.5, 46.5 and 50.5; the last pin ends at 52.3, within the body's 36
    // to 54.
    const double y = 38.5 + pin * 4;
    painter.drawRect(QRectF(30.5, y, 3.5, 1.8));
    painter.drawRect(QRectF(54, y, 3.5, 1.8));
  }

  // Two eighth notes joined by a beam.
  painter.setBrush(Qt::white);
  painter.drawEllipse(QRectF(9, 40, 11, 8.5));
  painter.drawEllipse(QRectF(23, 34, 11, 8.5));
  painter.drawRect(QRectF(17.5, 16, 2.6, 28));
  painter.drawRect(QRectF(31.5, 10, 2.6, 28));
  QPainterPath beam;
  beam.moveTo(17.5, 16);
  // 34.1 is the right stem's outer edge, 31.5 + 2.6.
  beam.lineTo(34.1, 10);
  beam.lineTo(34.1, 16);
  beam.lineTo(17.5, 22);
  beam.closeSubpath();
  painter.drawPath(beam);
  painter.end();
  return image;
}

QIcon ProgramIcon() {
  QIcon icon;
  for (int size : {16, 24, 32, 48, 64, 128}) icon.addPixmap(QPixmap::fromImage(PaintProgramIcon(size)));
  return icon;
}

}  // namespace orvanex
