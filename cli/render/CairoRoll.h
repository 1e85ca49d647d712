#pragma once

#include <cairo.h>
#include <cstdint>
#include <string>
#include <vector>

#include "roll/RollLayout.h"

namespace orvanex {

// Paints a laid-out roll on a cairo context, item by item, in the scene's
// pixels. Every note item becomes one fill, and a left-out note one stroke
// of its outline and cross-hatch over it. The title and legend lines end in
// "…" where the picture ends.
void PaintRoll(cairo_t* cr, const RollScene& scene);

// `text` (UTF-8) in the context's font as it is, or shortened to end in "…",
// so that it is at most `room` wide.
[[nodiscard]] std::string FitText(cairo_t* cr, const std::string& text, double room);

enum class PictureFormat { kPng, kSvg, kPdf };

// The largest width or height cairo's image surfaces take.
inline constexpr double kMaxPngSide = 32767;

// Draws the scene into a picture held in memory (cairo's stream functions,
// no file written). False with a reason in `error` when cairo cannot.
[[nodiscard]] bool DrawPicture(const RollScene& scene, PictureFormat format, std::vector<std::uint8_t>& out,
                               std::string& error);

}  // namespace orvanex
