#pragma once

#include <QRectF>
#include <QString>
#include <optional>

#include "roll/RollLayout.h"

class QPainter;

namespace orvanex {

// Paints the items of a laid-out roll that meet `exposed` (scene pixels)
// with QPainter, as the cairo painter of the command line paints them all;
// with `layer`, only the items of that layer. A title or legend text longer
// than the room up to the right edge of `exposed` ends in "…".
// The text of a text item as painted within `room` pixels from its x: whole,
// or shortened to end in "…" (title and legend texts only).
[[nodiscard]] QString FittedText(const RollItem& item, double room);

void PaintRoll(QPainter& painter, const RollScene& scene, const QRectF& exposed,
               std::optional<RollLayer> layer = std::nullopt);

}  // namespace orvanex
