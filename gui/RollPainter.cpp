/*
 * Draws a scene's items in list order, so later ones cover earlier ones, and skips those that miss
 * the exposed rectangle. The item's shape picks the drawing: fills and lines go straight to the
 * painter, left-out notes and texts through helpers. Text is shortened by the same code whether it
 * is painted or only asked for. The painter's pen, brush and font may stay changed afterwards;
 * only the opacity is put back, to 1.
 */
#include "gui/RollPainter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "gui/Cp932Text.h"

namespace orvanex {

namespace {

QColor ColourOf(RollColour c) { return QColor(c.r, c.g, c.b, c.a); }

QRectF RectOf(const RollRect& r) { return QRectF(r.x, r.y, r.w, r.h); }

constexpr double kEndMargin = 8;  // between a shortened text and the edge

// The room a text item may take, for skipping those outside the exposed
// part: generous, since the painter alone measures text.
QRectF TextBounds(const RollItem& item) {
  // With x 100 and text size 10, the box runs from -1900 to 2100 across, and from 15 above the
  // baseline to 5 below it.
  const double reach = 2000;
  return QRectF(item.rect.x - reach, item.rect.y - item.textSize * 1.5, 2 * reach, item.textSize * 2);
}

QFont FontOf(const RollItem& item, QFont font) {
  font.setPixelSize(static_cast<int>(item.textSize));
  font.setBold(item.bold);
  return font;
}

QString FittedText(const RollItem& item, double room, const QFont& font) {
  const QString text = item.cp932 ? DecodeCp932(item.text) : QString::fromStdString(item.text);
  // The room is measured rightwards from x, so only left-anchored text can be shortened against
  // it.
  if ((item.layer != RollLayer::kTitle && item.layer != RollLayer::kLegend) || item.anchor != RollAnchor::kLeft)
    return text;
  // The room can be smaller than the margin, or negative when x lies past the edge: a room of 5
  // gives -3, raised to 0.
  return QFontMetricsF(font).elidedText(text, Qt::ElideRight, std::max(0.0, room - kEndMargin));
}

void PaintText(QPainter& painter, const RollItem& item, const QRectF& exposed) {
  // Only size and weight are replaced, so the family comes from the font the painter already has.
  const QFont font = FontOf(item, painter.font());
  painter.setFont(font);
  const QString text = FittedText(item, exposed.right() - item.rect.x, font);
  // Qt draws from the left end of the baseline, so other anchors move x back: at x 100 with a
  // width of 40, right-anchored text starts at 60 and centred text at 80.
  double x = item.rect.x;
  if (item.anchor != RollAnchor::kLeft) {
    const double advance = QFontMetricsF(font).horizontalAdvance(text);
    x -= item.anchor == RollAnchor::kRight ? advance : advance / 2;
  }
  painter.setPen(ColourOf(item.colour));
  painter.drawText(QPointF(x, item.rect.y), text);
}

void PaintLeftOut(QPainter& painter, const RollItem& item) {
  const RollRect& r = item.rect;
  // Too small to hatch: the hatching's colour alone.
  if (r.w < 2 || r.h < 2) {
    painter.fillRect(RectOf(r), ColourOf(item.hatch));
    return;
  }
  painter.fillRect(RectOf(r), ColourOf(item.colour));
  QPainterPath hatch;
  for (const RollSegment& s : CrossHatch(r)) {
    hatch.moveTo(s.x0, s.y0);
    hatch.lineTo(s.x1, s.y1);
  }
  // The painter may still hold a brush, which would fill both the hatch path and the outline
  // rectangle below.
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(ColourOf(item.hatch), 1));
  painter.drawPath(hatch);
  painter.setPen(QPen(ColourOf(Opaque(item.colour)), 1));
  // Aliased, a one-pixel pen covers x to x + w: the edge pixels exactly.
  painter.drawRect(QRectF(r.x, r.y, r.w - 1, r.h - 1));
}

}  // namespace

// Measures with the application's default font, so the result matches the painted text when the
// painter uses that family too.
QString FittedText(const RollItem& item, double room) { return FittedText(item, room, FontOf(item, QFont())); }

void PaintRoll(QPainter& painter, const RollScene& scene, const QRectF& exposed, std::optional<RollLayer> layer,
               RollDim dim) {
  for (const RollItem& item : scene.items) {
    if (layer && item.layer != *layer) continue;
    // Context items and items without a note index are never dimmed, whatever the mode.
    const bool note = item.note >= 0 && !item.context;
    const bool faint = note && ((dim == RollDim::kLeftOut && item.shape == RollShape::kLeftOut) ||
                                (dim == RollDim::kKept && item.shape != RollShape::kLeftOut));
    painter.setOpacity(faint ? kDimmedOpacity : 1.0);
    switch (item.shape) {
      case RollShape::kFill:
        if (RectOf(item.rect).intersects(exposed)) painter.fillRect(RectOf(item.rect), ColourOf(item.colour));
        break;
      case RollShape::kLeftOut:
        if (RectOf(item.rect).intersects(exposed)) PaintLeftOut(painter, item);
        break;
      case RollShape::kLine: {
        const QLineF line(item.rect.x, item.rect.y, item.rect.x + item.rect.w, item.rect.y + item.rect.h);
        // A level or upright line has a rectangle without area, which intersects nothing, so it is
        // widened by one pixel on each side; normalizing first handles negative widths and
        // heights.
        if (!QRectF(line.p1(), line.p2()).normalized().adjusted(-1, -1, 1, 1).intersects(exposed)) break;
        painter.setPen(QPen(ColourOf(item.colour), item.lineWidth));
        painter.drawLine(line);
        break;
      }
      case RollShape::kText:
        if (TextBounds(item).intersects(exposed)) PaintText(painter, item, exposed);
        break;
    }
  }
  painter.setOpacity(1.0);
}

}  // namespace orvanex
