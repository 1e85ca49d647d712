#pragma once

#include <QRectF>

#include "roll/RollLayout.h"

class QPainter;

namespace orvanex {

// Paints the items of a laid-out roll that meet `exposed` (scene pixels)
// with QPainter, as the cairo painter of the command line paints them all.
void PaintRoll(QPainter& painter, const RollScene& scene, const QRectF& exposed);

}  // namespace orvanex
