#include "roll/RollLayout.h"

#include <gtest/gtest.h>
#include <set>

#include "tests/support/RollNotes.h"

namespace orvanex {
namespace {

RollNote Note(std::uint32_t start, std::uint32_t length, int key, int channel, bool kept = true) {
  return test::RollNoteAt(start, length, key, channel, kept);
}

RollModel Song(std::uint32_t lengthMs, std::vector<RollNote> notes) {
  return test::RollSong(lengthMs, std::move(notes));
}

std::vector<const RollItem*> NoteItems(const RollScene& scene, int note) {
  std::vector<const RollItem*> found;
  for (const RollItem& item : scene.items)
    if (item.note == note && !item.context) found.push_back(&item);
  return found;
}

TEST(RollLayoutTest, AShortSongFillsOneRowUpToTheLargestScale) {
  struct Case {
    const char* name;
    std::uint32_t lengthMs;
    int width;
    double pixelsPerSecond;
  };
  // The plot is the width less 48 + 16 pixels of margin.
  const Case cases[] = {
      {"two seconds are capped at 200 px/s", 2000, 1200, 200},
      {"twenty seconds fill 1136 px", 20000, 1200, 1136.0 / 20},
      {"under one second counts as one", 10, 1200, 200},
      {"56.8 s are the longest at 20 px/s", 56800, 1200, 20},
      {"a narrow picture", 10000, 400, 336.0 / 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RollScene scene = LayOutRoll(Song(c.lengthMs, {}), {c.width, 0});
    EXPECT_DOUBLE_EQ(scene.pixelsPerSecond, c.pixelsPerSecond);
    ASSERT_EQ(scene.rows.size(), 1u);
    EXPECT_EQ(scene.width, c.width);
  }
}

TEST(RollLayoutTest, ALongSongWrapsIntoRowsAtTheSmallestScale) {
  // 1136 px at 20 px/s hold 56.8 s; ten minutes need 11 rows.
  const RollScene scene = LayOutRoll(Song(600000, {}), {});
  EXPECT_DOUBLE_EQ(scene.pixelsPerSecond, 20);
  ASSERT_EQ(scene.rows.size(), 11u);
  EXPECT_EQ(scene.rows[1].fromMs, 56800u);
  // The last row ends with the song, and so do its lines: 32 s at 20 px/s.
  EXPECT_EQ(scene.rows[10].toMs, 600000u);
  for (const RollItem& item : scene.items) {
    if (item.shape != RollShape::kLine || item.rect.h != 0 || item.rect.y < scene.rows[10].top) continue;
    EXPECT_DOUBLE_EQ(item.rect.w, 640) << item.rect.y;
  }
  EXPECT_DOUBLE_EQ(scene.rows[1].top - scene.rows[0].top, scene.RowHeight() + kTimeLabelHeight + kRowGap);
  // The width is clamped.
  EXPECT_EQ(LayOutRoll(Song(1000, {}), {100, 0}).width, kRollMinWidth);
  EXPECT_EQ(LayOutRoll(Song(1000, {}), {100000, 0}).width, kRollMaxWidth);
}

TEST(RollLayoutTest, KeysSpanWholeOctavesOfNotesContextAndWindows) {
  struct Case {
    const char* name;
    std::vector<int> keys;
    std::optional<RollWindow> window;
    int low, high;
    double keyHeight;
  };
  const Case cases[] = {
      {"no notes: the octave of C4", {}, std::nullopt, 60, 71, 12},
      {"one octave", {61, 70}, std::nullopt, 60, 71, 12},
      {"three octaves", {48, 83}, std::nullopt, 48, 83, 8},                // 320 / 36
      {"a window widens the range", {60}, RollWindow{37, 72}, 36, 83, 6},  // 320 / 48
      {"all keys", {0, 127}, std::nullopt, 0, 127, 3},                     // 320 / 128 = 2.5, at least 3
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<RollNote> notes;
    for (int key : c.keys) notes.push_back(Note(0, 100, key, 0));
    RollModel model = Song(1000, notes);
    model.channels[0].used = true;
    model.channels[0].window = c.window;
    const RollScene scene = LayOutRoll(model);
    EXPECT_EQ(scene.lowKey, c.low);
    EXPECT_EQ(scene.highKey, c.high);
    EXPECT_DOUBLE_EQ(scene.keyHeight, c.keyHeight);
  }
}

TEST(RollLayoutTest, NotesArePlacedOnWholePixelsInTheirChannelColourOrAsLeftOut) {
  // 10 s on 1136 px: 113.6 px/s. Keys 60 to 71 at 12 px.
  const RollModel model = Song(10000, {Note(1000, 500, 64, 1), Note(5000, 5, 67, 2, false)});
  const RollScene scene = LayOutRoll(model);
  const RollRow& row = scene.rows[0];
  const double top = row.top;
  auto kept = NoteItems(scene, 0);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0]->shape, RollShape::kFill);
  EXPECT_EQ(kept[0]->colour, kChannelColours[1]);
  EXPECT_DOUBLE_EQ(kept[0]->rect.x, 48 + 113);   // floor(48 + 113.6)
  EXPECT_DOUBLE_EQ(kept[0]->rect.w, 218 - 161);  // floor(48 + 170.4) - 161
  EXPECT_DOUBLE_EQ(kept[0]->rect.y, top + (71 - 64) * 12);
  EXPECT_DOUBLE_EQ(kept[0]->rect.h, 12);
  auto leftOut = NoteItems(scene, 1);
  ASSERT_EQ(leftOut.size(), 1u);
  EXPECT_EQ(leftOut[0]->shape, RollShape::kLeftOut);
  // Its channel's colour, paler, under the hatching of the warning colour.
  EXPECT_EQ(leftOut[0]->hatch, kWarningColour);
  EXPECT_EQ(leftOut[0]->colour,
            (RollColour{kChannelColours[2].r, kChannelColours[2].g, kChannelColours[2].b, kLeftOutTintAlpha}));
  EXPECT_DOUBLE_EQ(leftOut[0]->rect.x, 48 + 568);
  EXPECT_DOUBLE_EQ(leftOut[0]->rect.w, 1);  // 0.568 px are widened to one
}

TEST(RollLayoutTest, ANoteAcrossARowEndIsDrawnInBothRows) {
  // Rows of 56.8 s; the note runs from 56 s to 58 s.
  const RollScene scene = LayOutRoll(Song(120000, {Note(56000, 2000, 60, 0)}));
  const auto parts = NoteItems(scene, 0);
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_DOUBLE_EQ(parts[0]->rect.x, 48 + 1120);    // 56 s at 20 px/s
  EXPECT_DOUBLE_EQ(parts[0]->rect.w, 1136 - 1120);  // to the row's end
  EXPECT_DOUBLE_EQ(parts[1]->rect.x, 48);
  EXPECT_DOUBLE_EQ(parts[1]->rect.w, 24);  // 1.2 s more
  EXPECT_DOUBLE_EQ(parts[1]->rect.y, scene.rows[1].top + 11 * scene.keyHeight);
}

TEST(RollLayoutTest, ANoteOfNoLengthAtTheEndIsStillDrawn) {
  // Rows of 56.8 s: 113.6 s end the second row, which is the last.
  const RollScene scene = LayOutRoll(Song(113600, {Note(56800, 0, 60, 0), Note(113600, 0, 62, 0)}));
  ASSERT_EQ(scene.rows.size(), 2u);
  const auto atRowStart = NoteItems(scene, 0);
  ASSERT_EQ(atRowStart.size(), 1u);  // in the second row only
  EXPECT_DOUBLE_EQ(atRowStart[0]->rect.y, scene.rows[1].top + 11 * scene.keyHeight);
  const auto atEnd = NoteItems(scene, 1);
  ASSERT_EQ(atEnd.size(), 1u);
  EXPECT_DOUBLE_EQ(atEnd[0]->rect.x, 48 + 1136);
  EXPECT_DOUBLE_EQ(atEnd[0]->rect.w, 1);
}

TEST(RollLayoutTest, TheWindowLaysOutOneRowAtItsScale) {
  const RollScene scene = LayOutRoll(Song(600000, {Note(300000, 1000, 60, 0)}), {0, 100});
  ASSERT_EQ(scene.rows.size(), 1u);
  EXPECT_DOUBLE_EQ(scene.width, 48 + 60000 + 16);
  EXPECT_DOUBLE_EQ(NoteItems(scene, 0)[0]->rect.x, 48 + 30000);
  const auto point = scene.PointAt(300000);
  ASSERT_TRUE(point);
  EXPECT_DOUBLE_EQ(point->x, 48 + 30000);
  EXPECT_FALSE(scene.PointAt(600001));
}

TEST(RollLayoutTest, NoteAtFindsTheTopmostNoteUnderAPoint) {
  const RollModel model = Song(10000, {Note(1000, 2000, 64, 0), Note(1500, 2000, 64, 1)});
  const RollScene scene = LayOutRoll(model);
  const RollRect first = NoteItems(scene, 0)[0]->rect;
  const RollRect second = NoteItems(scene, 1)[0]->rect;
  EXPECT_EQ(scene.NoteAt(first.x + 1, first.y + 1)->note, 0);
  EXPECT_EQ(scene.NoteAt(second.x + 1, second.y + 1)->note, 1);  // both lie here; the later one is on top
  EXPECT_EQ(scene.NoteAt(first.x - 1, first.y + 1), nullptr);
}

TEST(RollLayoutTest, TheLegendHasALineForEachChannelInUseAndTheMarks) {
  RollModel model = Song(1000, {Note(0, 100, 60, 0), Note(0, 100, 60, 2)});
  model.channels[0].program = 24;
  model.channels[0].voiceName = "Nylon Gt";
  model.channels[0].midiChannel = 4;
  model.channels[0].kept = 310;
  model.channels[0].leftOut = 12;
  EXPECT_EQ(LegendText(model.channels[0], 0),
            "Channel 1 (MIDI channel 5) - program 24 Nylon Gt - 310 kept, 12 left out");
  model.channels[2].bank = 1;
  EXPECT_EQ(LegendText(model.channels[2], 2), "Channel 3 - bank 1, program 0 - 1 kept, 0 left out");
  RollChannel refused = model.channels[2];  // of a file the QB-1 cannot convert
  refused.kept = 0;
  refused.noOutcome = 7;
  EXPECT_EQ(LegendText(refused, 2), "Channel 3 - bank 1, program 0 - 7 notes, no QB-1 outcome");
  std::set<std::string> texts;
  for (const RollItem& item : LayOutRoll(model).items)
    if (item.shape == RollShape::kText) texts.insert(item.text);
  EXPECT_TRUE(texts.count(LegendText(model.channels[0], 0)));
  EXPECT_TRUE(texts.count(LegendText(model.channels[2], 2)));
  EXPECT_FALSE(texts.count(LegendText(model.channels[1], 1)));
  EXPECT_TRUE(texts.count("song.vlm"));  // no title: the file name
  EXPECT_TRUE(texts.count("C4"));
  EXPECT_TRUE(texts.count("0 s"));
}

// Channels 1 and 2 share the keys C#3 to C5: each window is a strip of its
// own colour beside the key labels and opaque pale lines at its edges, so
// no two windows blend, and the legend names each channel's window.
TEST(RollLayoutTest, WindowsAreDrawnPerChannelAndNeverBlend) {
  RollModel model = Song(10000, {Note(0, 100, 60, 0), Note(0, 100, 60, 1)});
  model.channels[0].window = RollWindow{49, 84};
  model.channels[1].window = RollWindow{37, 72};
  const RollScene scene = LayOutRoll(model);
  const RollRow& row = scene.rows[0];
  for (int c = 0; c < 2; ++c) {
    SCOPED_TRACE(c);
    const RollWindow& w = *model.channels[static_cast<std::size_t>(c)].window;
    int strips = 0, edges = 0;
    for (const RollItem& item : scene.items) {
      if (item.layer == RollLayer::kKeyAxis && item.shape == RollShape::kFill &&
          item.colour == kChannelColours[static_cast<std::size_t>(c)]) {
        ++strips;
        EXPECT_DOUBLE_EQ(item.rect.y, scene.KeyTop(row, w.highestKey));
        EXPECT_DOUBLE_EQ(item.rect.h, (w.highestKey - w.lowestKey + 1) * scene.keyHeight);
        EXPECT_LT(item.rect.x + item.rect.w, scene.plotLeft - 20);  // clear of the key labels
      }
      if (item.shape == RollShape::kLine &&
          item.colour == Pale(kChannelColours[static_cast<std::size_t>(c)], kWindowLineWeight))
        ++edges;
    }
    EXPECT_EQ(strips, 1);
    EXPECT_EQ(edges, 2);
  }
  // Nothing in the body is see-through but the left-out notes' tint.
  for (const RollItem& item : scene.items)
    if (item.layer == RollLayer::kBody && item.shape == RollShape::kFill) {
      EXPECT_EQ(item.colour.a, 255);
    }
  EXPECT_EQ(LegendText(model.channels[0], 0), "Channel 1 - program 0 - 1 kept, 0 left out - window C#3 to C6");
}

TEST(RollLayoutTest, TimesPastAMinuteAreMinutesAndSeconds) {
  std::set<std::string> labels;
  for (const RollItem& item : LayOutRoll(Song(25 * 60000, {})).items)
    if (item.layer == RollLayer::kTimeAxis) labels.insert(item.text);
  EXPECT_TRUE(labels.count("0:00"));
  EXPECT_TRUE(labels.count("1:00"));
  EXPECT_TRUE(labels.count("22:45") || labels.count("22:40") || labels.count("22:30"));
  for (const std::string& label : labels) EXPECT_EQ(label.find(" s"), std::string::npos) << label;
  // A song shorter than a minute keeps its seconds.
  labels.clear();
  for (const RollItem& item : LayOutRoll(Song(20000, {})).items)
    if (item.layer == RollLayer::kTimeAxis) labels.insert(item.text);
  EXPECT_TRUE(labels.count("5 s"));
}

TEST(RollLayoutTest, CrossHatchLinesStayInsideTheRectangle) {
  const RollRect r{10, 20, 12, 8};
  const auto lines = CrossHatch(r, 4);
  // (12 + 8) / 4 = 5 lines in each direction.
  EXPECT_EQ(lines.size(), 10u);
  for (const RollSegment& s : lines) {
    for (const auto& [x, y] : {std::pair{s.x0, s.y0}, std::pair{s.x1, s.y1}}) {
      EXPECT_GE(x, r.x);
      EXPECT_LE(x, r.x + r.w);
      EXPECT_GE(y, r.y);
      EXPECT_LE(y, r.y + r.h);
    }
    EXPECT_DOUBLE_EQ(std::abs(s.x1 - s.x0), std::abs(s.y1 - s.y0));  // 45 degrees
  }
  EXPECT_TRUE(CrossHatch({0, 0, 0, 5}).empty());
}

// The ceilings: a day fits (1,522 rows of 56.8 s, times past 2^31 ms
// within a row's 64-bit bounds never wrap), a day and a millisecond is
// refused before any item is made, as is a song of 49 days, whose row loop
// once wrapped at 2^32 ms and never ended; the window's one row has the
// same length ceiling. Too many shapes (long notes over many rows) are
// refused too.
TEST(RollLayoutTest, CeilingsRefuseBeforeAnyItemIsMade) {
  const RollScene day = LayOutRoll(Song(24 * 3600 * 1000, {Note(24 * 3600 * 1000 - 500, 500, 60, 0)}));
  EXPECT_TRUE(day.refusal.empty()) << day.refusal;
  EXPECT_EQ(day.rows.size(), 1522u);
  EXPECT_EQ(day.rows.back().fromMs, 1521ull * 56800);
  EXPECT_EQ(day.rows.back().toMs, 24ull * 3600 * 1000);  // the last row ends with the song
  ASSERT_EQ(NoteItems(day, 0).size(), 1u);
  EXPECT_DOUBLE_EQ(NoteItems(day, 0)[0]->rect.y, day.rows.back().top + 11 * day.keyHeight);

  struct Case {
    const char* name;
    RollModel model;
    RollLayoutOptions options;
    std::string refusal;
  };
  std::vector<RollNote> longNotes;
  for (int i = 0; i < 1000; ++i) longNotes.push_back(Note(0, 20 * 3600 * 1000, 40 + i % 40, 0));
  const Case cases[] = {
      {"a day and a millisecond",
       Song(24 * 3600 * 1000 + 1, {}),
       {},
       "the song lasts 24 h 00 min, longer than a roll can show (24 h 00 min); shorten the song to draw it"},
      {"49 days",
       Song(UINT32_MAX, {Note(UINT32_MAX - 10, 10, 60, 0)}),
       {},
       "the song lasts 1193 h 02 min, longer than a roll can show (24 h 00 min); shorten the song to draw it"},
      {"49 days in the window",
       Song(UINT32_MAX, {}),
       {0, 20},
       "the song lasts 1193 h 02 min, longer than a roll can show (24 h 00 min); shorten the song to draw it"},
      // 1268 rows of 56.8 s; each note reaches all of them (1,268,000
      // parts), each row holds 47 items (a strip and two lines for each of
      // the four windows, 13 grid lines of 5 s with labels, 4 octave lines
      // with labels, the axis), and 24 more.
      {"a thousand notes of 20 hours",
       Song(20 * 3600 * 1000, longNotes),
       {},
       "the picture would hold about 1327620 shapes, more than 1000000; give a larger width or render it to sound"},
  };
  for (const Case& c : cases) {
    const RollScene scene = LayOutRoll(c.model, c.options);
    EXPECT_EQ(scene.refusal, c.refusal) << c.name;
    EXPECT_TRUE(scene.items.empty()) << c.name;
    EXPECT_TRUE(scene.rows.empty()) << c.name;
  }
}

}  // namespace
}  // namespace orvanex
