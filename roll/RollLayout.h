#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "roll/RollModel.h"

namespace orvanex {

// The layout rules of the roll, in pixels. Both painters (cairo for the
// command line, QPainter for the desktop) paint the scene laid out here and
// decide nothing themselves.
//
// Time runs left to right, keys bottom to top. A picture fits a short song
// into one row (between kMinPixelsPerSecond and kMaxPixelsPerSecond) and
// wraps a longer one into rows at kMinPixelsPerSecond; the window lays the
// song out as one row at the scale its zoom gives.
inline constexpr int kRollDefaultWidth = 1200;
inline constexpr int kRollMinWidth = 320;
inline constexpr int kRollMaxWidth = 20000;
inline constexpr double kMarginLeft = 48;  // room for the key labels
inline constexpr double kMarginRight = 16;
inline constexpr double kMarginBottom = 12;
inline constexpr double kTitleHeight = 34;  // title baseline at 24
inline constexpr double kProblemLineHeight = 16;
inline constexpr int kProblemLinesShown = 3;
inline constexpr double kTimeLabelHeight = 16;  // below each row
inline constexpr double kRowGap = 10;
inline constexpr double kLegendLineHeight = 18;
inline constexpr double kSwatchSize = 12;
inline constexpr double kMinPixelsPerSecond = 20;
inline constexpr double kMaxPixelsPerSecond = 200;
inline constexpr double kRowKeyPixels = 320;  // a row's key area aims at this height
inline constexpr double kMinKeyHeight = 3;
inline constexpr double kMaxKeyHeight = 12;
inline constexpr double kMaxZoomedKeyHeight = 48;  // the window's vertical zoom
inline constexpr double kHatchSpacing = 4;
inline constexpr double kMinGridPixels = 50;  // between two time grid lines
inline constexpr double kTitleTextSize = 16;
inline constexpr double kLabelTextSize = 10;
inline constexpr double kLegendTextSize = 11;

// Ceilings of the roll, so that the work and the memory of a layout stay
// bounded whatever the file claims. A scene beyond one holds no items and
// says why in `refusal`; nothing is drawn. Songs of several hours fit: a
// day at the narrowest width is 6,750 rows.
inline constexpr std::uint64_t kRollMaxSongMs = 24ull * 60 * 60 * 1000;  // 24 hours
inline constexpr std::size_t kRollMaxRows = 8192;
inline constexpr std::size_t kRollMaxItems = 1'000'000;  // shapes and texts, about 100 MB

struct RollColour {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
  friend bool operator==(const RollColour&, const RollColour&) = default;
};

inline constexpr std::array<RollColour, kRollChannels> kChannelColours = {{
    {31, 119, 180, 255},   // blue
    {255, 127, 14, 255},   // orange
    {44, 160, 44, 255},    // green
    {148, 103, 189, 255},  // purple
}};
inline constexpr RollColour kWarningColour = {214, 39, 40, 255};    // left-out notes, problems
inline constexpr RollColour kContextColour = {190, 190, 190, 255};  // MIDI notes not chosen
inline constexpr RollColour kBackgroundColour = {255, 255, 255, 255};
inline constexpr RollColour kGridColour = {228, 228, 228, 255};
inline constexpr RollColour kOctaveLineColour = {200, 200, 200, 255};
inline constexpr RollColour kTextColour = {32, 32, 32, 255};
inline constexpr std::uint8_t kLeftOutTintAlpha = 110;  // of a channel colour, under a left-out note's hatching
inline constexpr double kWindowStripWidth = 4;          // a channel's window beside the key labels
inline constexpr double kWindowStripPitch = 6;

// The opaque mix of a colour with the background, `weight` of 255 of the
// colour: window lines of several channels cover one another, never blend.
[[nodiscard]] constexpr RollColour Pale(RollColour c, int weight) {
  auto mix = [weight](int v) { return static_cast<std::uint8_t>((v * weight + 255 * (255 - weight)) / 255); };
  return {mix(c.r), mix(c.g), mix(c.b), 255};
}
inline constexpr int kWindowLineWeight = 150;

[[nodiscard]] constexpr RollColour Opaque(RollColour c) { return {c.r, c.g, c.b, 255}; }

struct RollRect {
  double x = 0, y = 0, w = 0, h = 0;
  [[nodiscard]] bool Contains(double px, double py) const { return px >= x && px < x + w && py >= y && py < y + h; }
  [[nodiscard]] bool Intersects(const RollRect& o) const {
    return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
  }
};

struct RollSegment {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

enum class RollShape : std::uint8_t {
  kFill,     // a filled rectangle
  kLeftOut,  // filled with `colour`, the cross-hatch of CrossHatch() in `hatch`, then its outline (one
             // pixel inside its edge) in Opaque(`colour`)
  kLine,     // from (rect.x, rect.y) to (rect.x + rect.w, rect.y + rect.h)
  kText,     // `text` with its baseline at rect.y, anchored at rect.x
};

enum class RollAnchor : std::uint8_t { kLeft, kCentre, kRight };

// Which part of the roll an item belongs to. A picture paints every item in
// place; the window keeps the title and the legend still, the key axis still
// across time and the time axis still across keys, while the body scrolls.
enum class RollLayer : std::uint8_t {
  kBackground,  // the picture's white ground
  kBody,        // notes, bands and grid lines: scroll with time and keys
  kKeyAxis,     // key labels and the axis line: scroll with keys only
  kTimeAxis,    // time labels under a row: scroll with time only
  kTitle,       // title and problems, above the rows
  kLegend,      // below the rows
};

// One thing to paint. Items are painted in order.
struct RollItem {
  RollShape shape = RollShape::kFill;
  RollRect rect;
  RollColour colour;
  RollColour hatch;  // kLeftOut: the outline and the hatching
  double lineWidth = 1;
  std::string text;  // UTF-8, or CP932 when `cp932` (the song title)
  bool cp932 = false;
  bool bold = false;
  double textSize = kLabelTextSize;
  RollAnchor anchor = RollAnchor::kLeft;
  int note = -1;  // index into the model's notes (or context when `context`)
  bool context = false;
  RollLayer layer = RollLayer::kBody;
};

// One row of the roll: a stretch of time over the whole key range.
struct RollRow {
  std::uint64_t fromMs = 0;
  std::uint64_t toMs = 0;  // exclusive
  double top = 0;          // of the key area
};

struct RollLayoutOptions {
  int width = kRollDefaultWidth;  // of a picture
  double pixelsPerSecond = 0;     // > 0: one row at this scale (the window)
  bool problems = true;           // the model's problems under the title (the window lists them itself)
  double keyHeight = 0;           // > 0: pixels per key (the window's vertical zoom), else chosen to fit
};

struct RollScene {
  double width = 0, height = 0;
  double pixelsPerSecond = 0;
  double keyHeight = 0;
  double plotLeft = kMarginLeft;
  double plotWidth = 0;
  double legendTop = 0;           // below the last row's time labels and gap
  int lowKey = 60, highKey = 71;  // a whole number of octaves, C to B
  std::vector<RollRow> rows;
  std::vector<RollItem> items;
  // Empty, or why the song is not laid out (a ceiling passed, with what to
  // do instead); then `rows` and `items` are empty.
  std::string refusal;

  [[nodiscard]] double RowHeight() const { return (highKey - lowKey + 1) * keyHeight; }
  // The x of a time inside a row, before snapping to whole pixels.
  [[nodiscard]] double X(const RollRow& row, std::uint64_t ms) const {
    return plotLeft + (static_cast<double>(ms) - static_cast<double>(row.fromMs)) * pixelsPerSecond / 1000.0;
  }
  // The top edge of a key's line in a row.
  [[nodiscard]] double KeyTop(const RollRow& row, int key) const { return row.top + (highKey - key) * keyHeight; }
  // The row and x of a time, for a playhead; none past the last row.
  struct Point {
    std::size_t row = 0;
    double x = 0;
  };
  [[nodiscard]] std::optional<Point> PointAt(std::uint64_t ms) const;
  // The topmost note item under a point, or null.
  [[nodiscard]] const RollItem* NoteAt(double x, double y) const;
};

[[nodiscard]] RollScene LayOutRoll(const RollModel& model, const RollLayoutOptions& options = {});

// The lines of a cross-hatch inside `rect`: lines of slope +1 and -1,
// `spacing` pixels apart along each edge, cut to the rectangle.
[[nodiscard]] std::vector<RollSegment> CrossHatch(const RollRect& rect, double spacing = kHatchSpacing);

// "Channel 2 (MIDI channel 5) - program 24 Nylon Gt - 310 kept, 12 left out -
// window C#3 to C6"
[[nodiscard]] std::string LegendText(const RollChannel& channel, int index);

}  // namespace orvanex
