/*
 * Turns a roll model into a flat list of drawing items, or into a refusal text when the picture
 * would be too large. LayOutRoll fixes the key range first, then the time scale and rows, then the
 * estimated item count, and only after that creates items, because the positions depend on all the
 * earlier results. The helpers share one RollScene and add to it as they go. Items are appended
 * from back to front: background, headings, row grids, context notes, converted notes, legend.
 * NoteAt relies on that order, since it searches from the end.
 */
#include "roll/RollLayout.h"

#include <algorithm>
#include <cmath>

#include "base/ClockTime.h"
#include "base/KeyName.h"

namespace orvanex {

namespace {

// Must stay in ascending order, because GridStep takes the first entry that is wide enough.
constexpr std::array<int, 10> kGridSteps = {1, 2, 5, 10, 15, 30, 60, 120, 300, 600};  // seconds

RollItem Fill(const RollRect& rect, RollColour colour) {
  RollItem item;
  item.shape = RollShape::kFill;
  item.rect = rect;
  item.colour = colour;
  return item;
}

// The rectangle holds the start point and the signed distance to the end point, so w or h may be
// zero or negative here, unlike in a fill.
RollItem Line(double x0, double y0, double x1, double y1, RollColour colour) {
  RollItem item;
  item.shape = RollShape::kLine;
  item.rect = {x0, y0, x1 - x0, y1 - y0};
  item.colour = colour;
  return item;
}

// The rectangle only carries the anchor point: x is read according to the anchor, y is the
// baseline, and the size stays zero because the text is not measured here.
RollItem Text(double x, double baseline, std::string text, double size, RollAnchor anchor, RollColour colour,
              RollLayer layer) {
  RollItem item;
  item.layer = layer;
  item.shape = RollShape::kText;
  item.rect = {x, baseline, 0, 0};
  item.text = std::move(text);
  item.textSize = size;
  item.anchor = anchor;
  item.colour = colour;
  return item;
}

// The key range: every note, context note and window, widened to whole
// octaves from a C to a B.
void ChooseKeys(const RollModel& model, const RollLayoutOptions& options, RollScene& scene) {
  // Start values outside the key range, so that the first key taken replaces both; high stays at
  // -1 if nothing was taken.
  int low = 128, high = -1;
  auto take = [&](int key) {
    low = std::min(low, key);
    high = std::max(high, key);
  };
  for (const RollNote& n : model.notes) take(n.key);
  for (const RollNote& n : model.context) take(n.key);
  for (const RollChannel& c : model.channels) {
    if (!c.used || !c.window) continue;
    take(c.window->lowestKey);
    take(c.window->highestKey);
  }
  // With no notes and no windows the roll shows the single octave 60 to 71.
  if (high < 0) low = high = 60;
  // Keys 50 to 75, for example, give 48 to 83. The top octave starts at 120 and would end at 131,
  // hence the cap at 127.
  scene.lowKey = low / 12 * 12;
  scene.highKey = std::min(127, high / 12 * 12 + 11);
  const int keys = scene.highKey - scene.lowKey + 1;
  // A requested key height is only clamped. Otherwise the height is the row's pixel budget divided
  // by the number of keys, rounded down to whole pixels before its own limits apply.
  scene.keyHeight = options.keyHeight > 0 ? std::clamp(options.keyHeight, 1.0, kMaxZoomedKeyHeight)
                                          : std::clamp(std::floor(kRowKeyPixels / keys), kMinKeyHeight, kMaxKeyHeight);
}

// Rows and scale. At least one second is laid out, so that an empty or very
// short song still gets a readable axis.
// False, with the scene's refusal, past a ceiling.
bool ChooseRows(const RollModel& model, const RollLayoutOptions& options, RollScene& scene) {
  const std::uint64_t length = std::max<std::uint64_t>(model.lengthMs, 1000);
  if (length > kRollMaxSongMs) {
    scene.refusal = "the song lasts " + DurationText(length) + ", longer than a roll can show (" +
                    DurationText(kRollMaxSongMs) + "); shorten the song to draw it";
    return false;
  }
  // A requested scale puts the whole song in one row and lets the picture grow as wide as needed;
  // options.width is ignored. Row tops are 0 for now in every branch, and LayOutRoll sets them
  // once the heading height is known.
  if (options.pixelsPerSecond > 0) {
    scene.pixelsPerSecond = options.pixelsPerSecond;
    scene.plotWidth = std::ceil(length * scene.pixelsPerSecond / 1000.0);
    scene.width = kMarginLeft + scene.plotWidth + kMarginRight;
    scene.rows.push_back({0, length, 0});
    return true;
  }
  scene.width = std::clamp(options.width, kRollMinWidth, kRollMaxWidth);
  scene.plotWidth = scene.width - kMarginLeft - kMarginRight;
  // The scale at which the whole song would fill one row exactly. If the maximum scale caps it, a
  // short song ends before the right edge.
  const double fitted = scene.plotWidth * 1000.0 / length;
  if (fitted >= kMinPixelsPerSecond) {
    scene.pixelsPerSecond = std::min(fitted, kMaxPixelsPerSecond);
    scene.rows.push_back({0, length, 0});
    return true;
  }
  scene.pixelsPerSecond = kMinPixelsPerSecond;
  // Rounded down, so that a full row is never wider than the plot. The row count below is rounded
  // up: 10000 ms in rows of 4000 ms needs 3 rows.
  const auto rowMs = static_cast<std::uint64_t>(scene.plotWidth * 1000.0 / kMinPixelsPerSecond);
  const std::uint64_t rows = (length + rowMs - 1) / rowMs;
  if (rows > kRollMaxRows) {
    scene.refusal = "the picture would need " + std::to_string(rows) + " rows, more than " +
                    std::to_string(kRollMaxRows) + "; give a larger width";
    return false;
  }
  // The last row ends where the song does.
  for (std::uint64_t from = 0; from < length; from += rowMs)
    scene.rows.push_back({from, std::min(length, from + rowMs), 0});
  return true;
}

// The rows of one length (the last may be shorter): that length.
std::uint64_t RowLength(const RollScene& scene) { return scene.rows.front().toMs - scene.rows.front().fromMs; }

// The items a note needs: one per row it reaches.
std::uint64_t RowsReached(const RollScene& scene, const RollNote& note) {
  if (scene.rows.size() == 1) return 1;
  const std::uint64_t rowMs = RowLength(scene);
  // With rows of 1000 ms, a note from 900 to 1100 gives 1 - 0 + 1 = 2. A note that ends exactly on
  // a row boundary counts one row more than PlaceNote draws, which is harmless for an estimate.
  return (std::uint64_t{note.startMs} + note.lengthMs) / rowMs - note.startMs / rowMs + 1;
}

// The items the scene will hold, counted before any is made: per row the
// window bands and lines, the grid lines and labels, the octave lines and
// labels and the axis; the notes' parts; the texts.
std::uint64_t ItemCount(const RollModel& model, const RollScene& scene, int gridStep) {
  // Per channel one strip and two edge lines; a line and a label for each grid step, with two
  // steps to spare for rounding; a line and a label for each octave; one axis. Keep this in step
  // with PlaceRow when it draws more.
  const std::uint64_t perRow = 3 * model.channels.size() +
                               2 * (RowLength(scene) / (std::uint64_t(gridStep) * 1000) + 2) +
                               2 * static_cast<std::uint64_t>((scene.highKey - scene.lowKey) / 12 + 1) + 1;
  std::uint64_t count = 16 + model.channels.size() * 2 + scene.rows.size() * perRow;
  for (const RollNote& n : model.notes) count += RowsReached(scene, n);
  for (const RollNote& n : model.context) count += RowsReached(scene, n);
  return count;
}

// Picks the smallest step whose lines stand at least kMinGridPixels apart; at very small scales
// the largest step is used even if its lines are closer.
int GridStep(double pixelsPerSecond) {
  for (const int step : kGridSteps)
    if (step * pixelsPerSecond >= kMinGridPixels) return step;
  return kGridSteps.back();
}

// One item per row that the note reaches, snapped to whole pixels and at
// least one pixel wide.
template <typename Emit>
void PlaceNote(const RollScene& scene, const RollNote& note, Emit emit) {
  // Widened to 64 bits before adding, so that a late start plus a long length cannot wrap around.
  const std::uint64_t end = std::uint64_t{note.startMs} + note.lengthMs;
  // The note's first row is found, not searched.
  const std::uint64_t rowMs = RowLength(scene);
  // Starts one row before the computed one and lets the tests below skip it: a start at 2500 ms
  // with rows of 1000 ms begins at row 1, which is passed over, and draws from row 2. The minimum
  // keeps the index valid for a start beyond the last row.
  const std::size_t first =
      std::min<std::size_t>(scene.rows.size() - 1, note.startMs / rowMs == 0 ? 0 : note.startMs / rowMs - 1);
  for (std::size_t r = first; r < scene.rows.size(); ++r) {
    const RollRow& row = scene.rows[r];
    if (row.fromMs > end) break;
    // The last row also holds its end: a note of no length at the song's end.
    const bool last = &row == &scene.rows.back();
    // A start on a boundary belongs to the later row.
    if (note.startMs > row.toMs || (note.startMs == row.toMs && !last)) continue;
    // A note that ends exactly where this row begins is not continued here, but a note of no
    // length that starts there still is.
    if (end <= row.fromMs && note.startMs < row.fromMs) continue;
    const double rowRight = scene.plotLeft + scene.plotWidth;
    // Both edges are rounded down in the same way, so a note that begins when another ends shares
    // its edge, without a gap or an overlap.
    const double left = std::floor(scene.X(row, std::max<std::uint64_t>(note.startMs, row.fromMs)));
    const double right = std::min(rowRight, std::floor(scene.X(row, std::min<std::uint64_t>(end, row.toMs))));
    const double width = std::max(1.0, right - left);  // may reach one pixel past the plot
    emit(RollRect{left, scene.KeyTop(row, note.key), width, scene.keyHeight});
  }
}

// "12 s" in a song shorter than a minute, else "1:05".
std::string TimeLabel(std::uint32_t ms, bool clock) { return clock ? ClockTime(ms) : std::to_string(ms / 1000) + " s"; }

// Needs row.top to be set already. The width is worked out per row because the last row may be
// shorter, and its lines should stop with the song.
void PlaceRow(const RollModel& model, RollScene& scene, const RollRow& row) {
  const double rowWidth = std::min(scene.plotWidth, std::ceil((row.toMs - row.fromMs) * scene.pixelsPerSecond / 1000));
  const double bottom = row.top + scene.RowHeight();
  auto& items = scene.items;

  // Each channel's QB-1 window: a strip of its colour beside the key labels
  // and a line of its pale colour along each edge, drawn opaque so that the
  // windows of several channels cover one another and never blend.
  for (std::size_t c = 0; c < model.channels.size(); ++c) {
    const RollChannel& channel = model.channels[c];
    if (!channel.used || !channel.window) continue;
    // The key range already includes the windows of used channels, so only the cap at key 127 can
    // cut one off; a window wholly above it is skipped.
    const int high = std::min<int>(channel.window->highestKey, scene.highKey);
    const int low = std::max<int>(channel.window->lowestKey, scene.lowKey);
    if (low > high) continue;
    const double top = scene.KeyTop(row, high), height = (high - low + 1) * scene.keyHeight;
    // The strip's place depends on the channel's index, so unused channels leave a gap and a
    // channel keeps its place.
    RollItem strip =
        Fill({2 + kWindowStripPitch * static_cast<double>(c), top, kWindowStripWidth, height}, kChannelColours[c]);
    strip.layer = RollLayer::kKeyAxis;
    items.push_back(strip);
    const RollColour pale = Pale(kChannelColours[c], kWindowLineWeight);
    for (const double y : {top + 0.5, top + height - 0.5})
      items.push_back(Line(scene.plotLeft, y, scene.plotLeft + rowWidth, y, pale));
  }

  const int step = GridStep(scene.pixelsPerSecond);
  const std::uint64_t stepMs = static_cast<std::uint64_t>(step) * 1000;
  // Decided by the whole song, not by the row, so that the labels of all rows have one form.
  const bool clock = model.lengthMs >= 60000;
  // Starts at the first multiple of the step at or after the row's start: 12500 ms with a step of
  // 5000 gives 17499 / 5000 = 3, so 15000.
  for (std::uint64_t t = (row.fromMs + stepMs - 1) / stepMs * stepMs; t <= row.toMs; t += stepMs) {
    const double x = std::floor(scene.X(row, t)) + 0.5;
    // The half-pixel shift can push a line at the row's end past the right edge; it is then
    // dropped together with its label.
    if (x > scene.plotLeft + rowWidth) break;
    items.push_back(Line(x, row.top, x, bottom, kGridColour));
    items.push_back(Text(x, bottom + 12, TimeLabel(static_cast<std::uint32_t>(t), clock), kLabelTextSize,
                         RollAnchor::kCentre, kTextColour, RollLayer::kTimeAxis));
  }
  for (int key = scene.lowKey; key <= scene.highKey; ++key) {
    if (key % 12 != 0) continue;
    const double y = scene.KeyTop(row, key) + scene.keyHeight - 0.5;  // under the C
    items.push_back(Line(scene.plotLeft, y, scene.plotLeft + rowWidth, y, kOctaveLineColour));
    items.push_back(Text(scene.plotLeft - 4, scene.KeyTop(row, key) + scene.keyHeight / 2 + 3.5, KeyName(key),
                         kLabelTextSize, RollAnchor::kRight, kTextColour, RollLayer::kKeyAxis));
  }
  RollItem axis = Line(scene.plotLeft - 0.5, row.top, scene.plotLeft - 0.5, bottom, kOctaveLineColour);
  axis.layer = RollLayer::kKeyAxis;
  items.push_back(axis);
}

}  // namespace

// A time on a row boundary is placed at the start of the later row; only the last row includes its
// own end. Times past the song, and scenes without rows, give no point.
std::optional<RollScene::Point> RollScene::PointAt(std::uint64_t ms) const {
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const bool last = r + 1 == rows.size();
    if (ms >= rows[r].fromMs && (ms < rows[r].toMs || (last && ms == rows[r].toMs))) return Point{r, X(rows[r], ms)};
  }
  return std::nullopt;
}

// Searches backwards so that the item added last, which lies on top, wins where notes overlap. The
// pointer refers into items and becomes invalid when that list is changed.
const RollItem* RollScene::NoteAt(double x, double y) const {
  for (auto it = items.rbegin(); it != items.rend(); ++it)
    if (it->note >= 0 && it->rect.Contains(x, y)) return &*it;
  return nullptr;
}

// Channel numbers are stored from 0 and shown from 1. Bank 0 is left unsaid, and a channel with
// notes lacking an outcome shows their number in place of the kept and left-out counts.
std::string LegendText(const RollChannel& channel, int index) {
  std::string text = "Channel " + std::to_string(index + 1);
  if (channel.midiChannel >= 0) text += " (MIDI channel " + std::to_string(channel.midiChannel + 1) + ")";
  text += " - ";
  if (channel.bank != 0) text += "bank " + std::to_string(channel.bank) + ", ";
  text += "program " + std::to_string(channel.program);
  if (!channel.voiceName.empty()) text += " " + channel.voiceName;
  if (channel.noOutcome > 0) text += " - " + std::to_string(channel.noOutcome) + " notes, no QB-1 outcome";
  else text += " - " + std::to_string(channel.kept) + " kept, " + std::to_string(channel.leftOut) + " left out";
  if (channel.window)
    text += " - window " + KeyName(channel.window->lowestKey) + " to " + KeyName(channel.window->highestKey);
  return text;
}

RollScene LayOutRoll(const RollModel& model, const RollLayoutOptions& options) {
  RollScene scene;
  ChooseKeys(model, options, scene);
  if (!ChooseRows(model, options, scene)) return scene;
  // Checked before any item is allocated. The rows are cleared so that this refusal, like those of
  // ChooseRows, returns a scene without rows.
  if (const std::uint64_t count = ItemCount(model, scene, GridStep(scene.pixelsPerSecond)); count > kRollMaxItems) {
    scene.rows.clear();
    scene.refusal = "the picture would hold about " + std::to_string(count) + " shapes, more than " +
                    std::to_string(kRollMaxItems) + "; give a larger width or render it to sound";
    return scene;
  }

  const std::size_t problemCount = options.problems ? model.problems.size() : 0;
  const std::size_t problemsShown = std::min<std::size_t>(problemCount, kProblemLinesShown);
  const bool moreProblems = problemCount > problemsShown;
  // Reserves one extra line for the "more problems" text when some are not shown, so the first row
  // starts below it.
  double y = kTitleHeight + static_cast<double>(problemsShown + (moreProblems ? 1 : 0)) * kProblemLineHeight;
  for (RollRow& row : scene.rows) {
    row.top = y;
    y += scene.RowHeight() + kTimeLabelHeight + kRowGap;
  }
  const double legendTop = y;
  scene.legendTop = legendTop;
  // Must match the number of legendLine calls below, since the scene's height is computed from it
  // before the legend is made.
  int legendLines = 1;  // the left-out key
  for (const RollChannel& c : model.channels) legendLines += c.used ? 1 : 0;
  if (!model.context.empty()) ++legendLines;
  scene.height = legendTop + legendLines * kLegendLineHeight + kMarginBottom;

  auto& items = scene.items;
  items.reserve(model.notes.size() + model.context.size() + scene.rows.size() * 40 + 16);
  items.push_back(Fill({0, 0, scene.width, scene.height}, kBackgroundColour));
  items.back().layer = RollLayer::kBackground;
  RollItem title = Text(12, 24, model.title.empty() ? model.fileName : model.title, kTitleTextSize, RollAnchor::kLeft,
                        kTextColour, RollLayer::kTitle);
  // Only the song's own title is marked as code page 932 text; the file name that replaces an
  // empty title is not.
  title.cp932 = !model.title.empty();
  title.bold = true;
  items.push_back(std::move(title));
  for (std::size_t p = 0; p < problemsShown; ++p)
    items.push_back(Text(12, kTitleHeight + (p + 1) * kProblemLineHeight - 4, model.problems[p], kLabelTextSize,
                         RollAnchor::kLeft, kWarningColour, RollLayer::kTitle));
  if (moreProblems)
    items.push_back(Text(12, kTitleHeight + (problemsShown + 1) * kProblemLineHeight - 4,
                         "and " + std::to_string(problemCount - problemsShown) + " more problems", kLabelTextSize,
                         RollAnchor::kLeft, kWarningColour, RollLayer::kTitle));

  for (const RollRow& row : scene.rows) PlaceRow(model, scene, row);

  for (std::size_t i = 0; i < model.context.size(); ++i) {
    PlaceNote(scene, model.context[i], [&](const RollRect& rect) {
      RollItem item = Fill(rect, kContextColour);
      // The index counts in model.context when the context flag is set, otherwise in model.notes.
      // A note that spans several rows yields several items with the same index.
      item.note = static_cast<int>(i);
      item.context = true;
      items.push_back(std::move(item));
    });
  }
  for (std::size_t i = 0; i < model.notes.size(); ++i) {
    const RollNote& note = model.notes[i];
    PlaceNote(scene, note, [&](const RollRect& rect) {
      // The remainder keeps the colour lookup within kRollChannels, whatever channel number the
      // note carries.
      const RollColour colour = kChannelColours[note.channel % kRollChannels];
      RollItem item = Fill(rect, colour);
      if (!note.kept) {
        // Its channel's colour, paler, under the hatching.
        item.shape = RollShape::kLeftOut;
        item.colour.a = kLeftOutTintAlpha;
        item.hatch = kWarningColour;
      }
      item.note = static_cast<int>(i);
      items.push_back(std::move(item));
    });
  }

  // The legend: one line per channel in use, then the keys of the marks.
  double line = legendTop;
  // Sets the swatch's position and size itself, which is why callers pass an empty rectangle, and
  // moves down one line after each call.
  auto legendLine = [&](RollItem swatch, std::string text) {
    swatch.rect = {scene.plotLeft, line + 3, kSwatchSize, kSwatchSize};
    swatch.layer = RollLayer::kLegend;
    items.push_back(std::move(swatch));
    items.push_back(Text(scene.plotLeft + kSwatchSize + 6, line + 13, std::move(text), kLegendTextSize,
                         RollAnchor::kLeft, kTextColour, RollLayer::kLegend));
    line += kLegendLineHeight;
  };
  for (std::size_t c = 0; c < model.channels.size(); ++c) {
    if (model.channels[c].used)
      legendLine(Fill({}, kChannelColours[c]), LegendText(model.channels[c], static_cast<int>(c)));
  }
  RollItem leftOut = Fill({}, {kContextColour.r, kContextColour.g, kContextColour.b, kLeftOutTintAlpha});
  leftOut.shape = RollShape::kLeftOut;
  leftOut.hatch = kWarningColour;
  legendLine(std::move(leftOut), "Outlined and hatched: left out by the QB-1 (" + std::to_string(model.LeftOutCount()) +
                                     " notes), over their channel's colour; strips at the left and pale lines: each "
                                     "channel's QB-1 window");
  if (!model.context.empty())
    legendLine(Fill({}, kContextColour),
               "Grey: MIDI notes of the channels not chosen (" + std::to_string(model.context.size()) + " notes)");
  return scene;
}

// Returns two families of diagonals clipped to the rectangle. A spacing of zero or less must be
// turned away first, because the loops would never reach their end.
std::vector<RollSegment> CrossHatch(const RollRect& r, double spacing) {
  std::vector<RollSegment> lines;
  if (r.w <= 0 || r.h <= 0 || spacing <= 0) return lines;
  const double x0 = r.x, y0 = r.y, x1 = r.x + r.w, y1 = r.y + r.h;
  // x + y = k, falling to the right.
  for (double k = x0 + y0 + spacing / 2; k < x1 + y1; k += spacing) {
    // On this diagonal y is k - x, so keeping y between y0 and y1 limits x to k - y1 up to k - y0.
    // For a 10 by 4 rectangle at the origin with spacing 4, k = 6 gives x from 2 to 6: the segment
    // (2, 4) to (6, 0).
    const double a = std::max(x0, k - y1), b = std::min(x1, k - y0);
    if (a < b) lines.push_back({a, k - a, b, k - b});
  }
  // y - x = k, rising to the right.
  for (double k = y0 - x1 + spacing / 2; k < y1 - x0; k += spacing) {
    // Here y is x + k, so the limits for x become y0 - k and y1 - k. In the same rectangle the
    // first k is -8, giving (8, 0) to (10, 2).
    const double a = std::max(x0, y0 - k), b = std::min(x1, y1 - k);
    if (a < b) lines.push_back({a, a + k, b, b + k});
  }
  return lines;
}

}  // namespace orvanex
