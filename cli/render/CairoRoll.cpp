/*
 * Draws a laid-out roll with cairo and gives the picture as PNG, SVG or PDF bytes. DrawPicture
 * picks the surface, PaintRoll paints the scene's items on it in list order, and AppendBytes
 * collects what cairo writes into the caller's vector. SVG and PDF surfaces write to that vector
 * while they live, so it has to outlive them; a PNG is encoded in one go after painting. Cairo
 * keeps errors in its context or surface, so they are looked up after the painting, not after each
 * call.
 */
#include "cli/render/CairoRoll.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cmath>
#include <memory>

#include "cli/TextOption.h"

namespace orvanex {

namespace {

constexpr double kTextEndMargin = 8;  // between a shortened text and the picture's edge

void SetColour(cairo_t* cr, RollColour c) {
  cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
}

double Advance(cairo_t* cr, const std::string& text) {
  cairo_text_extents_t extents;
  cairo_text_extents(cr, text.c_str(), &extents);
  return extents.x_advance;
}

}  // namespace

// Measures with the font selected on cr, so the face and size must be set first. When not even one
// character fits beside the ellipsis, the ellipsis comes back alone.
std::string FitText(cairo_t* cr, const std::string& text, double room) {
  if (Advance(cr, text) <= room) return text;
  static const std::string kEllipsis = "\xE2\x80\xA6";  // U+2026
  // The longest start, cut between UTF-8 characters, that fits with the
  // ellipsis after it.
  std::size_t low = 0, high = text.size();
  // Steps back over continuation bytes (10xxxxxx): in "aé", bytes 61 C3 A9, boundary(2) is 1. The
  // end of the text counts as a boundary and is not read.
  const auto boundary = [&text](std::size_t n) {
    while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    return n;
  };
  while (low < high) {
    const std::size_t middle = boundary((low + high + 1) / 2);
    if (middle <= low) break;
    if (Advance(cr, text.substr(0, middle) + kEllipsis) <= room) low = middle;
    else high = middle - 1;
  }
  return text.substr(0, boundary(low)) + kEllipsis;
}

namespace {

void PaintText(cairo_t* cr, const RollItem& item, double pictureWidth) {
  std::string text = item.cp932 ? Cp932ToUtf8(item.text) : item.text;
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL,
                         item.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, item.textSize);
  // The title and the legend lines end in "…" where the picture ends.
  if ((item.layer == RollLayer::kTitle || item.layer == RollLayer::kLegend) && item.anchor == RollAnchor::kLeft)
    text = FitText(cr, text, pictureWidth - item.rect.x - kTextEndMargin);
  // rect.x is the anchor point: text 40 wide at x = 100 starts at 60 when anchored right and at 80
  // when centred. rect.y is the baseline.
  double x = item.rect.x;
  if (item.anchor != RollAnchor::kLeft) {
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    x -= item.anchor == RollAnchor::kRight ? extents.x_advance : extents.x_advance / 2;
  }
  SetColour(cr, item.colour);
  cairo_move_to(cr, x, item.rect.y);
  cairo_show_text(cr, text.c_str());
}

// Its tint, the outline one pixel inside the edge (so that it covers the
// edge pixels exactly) in the opaque colour, and the cross-hatch in one
// stroke of the hatching's colour.
void PaintLeftOut(cairo_t* cr, const RollItem& item) {
  const RollRect& r = item.rect;
  // Too small to hatch: the hatching's colour alone.
  SetColour(cr, r.w < 2 || r.h < 2 ? item.hatch : item.colour);
  cairo_rectangle(cr, r.x, r.y, r.w, r.h);
  cairo_fill(cr);
  if (r.w < 2 || r.h < 2) return;
  cairo_set_line_width(cr, 1);
  // Gathers the segments into one path: a single stroke lays a translucent colour once where lines
  // cross, while separate strokes would build up at the crossings.
  for (const RollSegment& s : CrossHatch(r)) {
    cairo_move_to(cr, s.x0, s.y0);
    cairo_line_to(cr, s.x1, s.y1);
  }
  SetColour(cr, item.hatch);
  cairo_stroke(cr);
  // With x = 10 and w = 20 the line runs from 10.5 to 29.5, so its one pixel of width falls
  // exactly on columns 10 and 29.
  cairo_rectangle(cr, r.x + 0.5, r.y + 0.5, r.w - 1, r.h - 1);
  SetColour(cr, Opaque(item.colour));
  cairo_stroke(cr);
}

struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};

cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
  // An exception must not travel through cairo's C code, so a failed allocation becomes a status
  // that cairo keeps for the checks in DrawPicture.
  try {
    out->insert(out->end(), data, data + length);
  } catch (...) {
    return CAIRO_STATUS_NO_MEMORY;
  }
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

void PaintRoll(cairo_t* cr, const RollScene& scene) {
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  for (const RollItem& item : scene.items) {
    switch (item.shape) {
      case RollShape::kFill:
        SetColour(cr, item.colour);
        cairo_rectangle(cr, item.rect.x, item.rect.y, item.rect.w, item.rect.h);
        cairo_fill(cr);
        break;
      case RollShape::kLeftOut: PaintLeftOut(cr, item); break;
      case RollShape::kLine:
        SetColour(cr, item.colour);
        cairo_set_line_width(cr, item.lineWidth);
        // For a line, rect.w and rect.h are the offset to its other end, not a size.
        cairo_move_to(cr, item.rect.x, item.rect.y);
        cairo_line_to(cr, item.rect.x + item.rect.w, item.rect.y + item.rect.h);
        cairo_stroke(cr);
        break;
      case RollShape::kText: PaintText(cr, item, scene.width); break;
    }
  }
}

bool DrawPicture(const RollScene& scene, PictureFormat format, std::vector<std::uint8_t>& out, std::string& error) {
  if (!scene.refusal.empty()) {
    error = scene.refusal;
    return false;
  }
  out.clear();
  // Rounded up so that a last fraction of a pixel is kept: 800.2 gives 801.
  const double width = std::ceil(scene.width), height = std::ceil(scene.height);
  std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface;
  switch (format) {
    case PictureFormat::kPng:
      if (width > kMaxPngSide || height > kMaxPngSide) {
        error = "the picture would be " + std::to_string(static_cast<long>(width)) + " x " +
                std::to_string(static_cast<long>(height)) + " pixels, more than a PNG here can have (" +
                std::to_string(static_cast<long>(kMaxPngSide)) + "); use .svg or .pdf";
        return false;
      }
      surface.reset(cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(width), static_cast<int>(height)));
      break;
    case PictureFormat::kSvg:
      surface.reset(cairo_svg_surface_create_for_stream(AppendBytes, &out, width, height));
      break;
    case PictureFormat::kPdf:
      surface.reset(cairo_pdf_surface_create_for_stream(AppendBytes, &out, width, height));
      break;
  }
  // Cairo hands back an error surface rather than null, so the status has to be asked.
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
    error = cairo_status_to_string(cairo_surface_status(surface.get()));
    return false;
  }
  {
    // This scope ends the context before the surface is finished or encoded.
    std::unique_ptr<cairo_t, ContextDeleter> cr(cairo_create(surface.get()));
    PaintRoll(cr.get(), scene);
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) {
      error = cairo_status_to_string(cairo_status(cr.get()));
      return false;
    }
  }
  cairo_status_t status = CAIRO_STATUS_SUCCESS;
  if (format == PictureFormat::kPng) {
    status = cairo_surface_write_to_png_stream(surface.get(), AppendBytes, &out);
  } else {
    cairo_surface_finish(surface.get());  // the vector formats write their last bytes here
    status = cairo_surface_status(surface.get());
  }
  if (status != CAIRO_STATUS_SUCCESS) {
    error = cairo_status_to_string(status);
    return false;
  }
  return true;
}

}  // namespace orvanex
