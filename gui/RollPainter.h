#pragma once

#include <QRectF>
#include <QString>
#include <cstdint>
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

//
// `dim`: the notes that are not played in a playing mode are drawn faint (0
// none, 1 the left-out notes, 2 the kept notes).
enum class RollDim : std::uint8_t { kNone, kLeftOut, kKept };
void PaintRoll(QPainter& painter, const RollScene& scene, const QRectF& exposed,
               std::optional<RollLayer> layer = std::nullopt, RollDim dim = RollDim::kNone);
inline constexpr double kDimmedOpacity = 0.2;

}  // namespace orvanex
