// The MIDI file writer: variable-length delta times and the bridging of
// gaps too long for one.
#include "midi/SmfWriter.h"

#include <gtest/gtest.h>

namespace orvanex {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The track chunk's events, without "MTrk" and its length.
Bytes TrackEvents(SmfTrack& track) {
  Bytes out;
  track.AppendChunk(out);
  return Bytes(out.begin() + 8, out.end());
}

TEST(SmfWriter, DeltaTimesTakeTheShortestForm) {
  struct Case {
    std::uint32_t value;
    Bytes bytes;
  };
  for (const Case& c : {Case{0, {0x00}}, Case{0x7F, {0x7F}}, Case{0x80, {0x81, 0x00}}, Case{0x3FFF, {0xFF, 0x7F}},
                        Case{0x4000, {0x81, 0x80, 0x00}}, Case{0x0FFFFFFF, {0xFF, 0xFF, 0xFF, 0x7F}}}) {
    Bytes out;
    AppendVarLength(out, c.value);
    EXPECT_EQ(out, c.bytes) << c.value;
  }
}

// 0x20000001 ticks between two events: two fillers of 0x0FFFFFFF ticks
// each, then the 3 ticks left; no delta of five bytes.
TEST(SmfWriter, AGapLongerThanFourDeltaBytesIsBridgedByEmptyTexts) {
  SmfTrack track;
  track.Add(0, 0, {0x90, 0x3C, 0x64});
  track.Add(0x20000001, 0, {0x80, 0x3C, 0x40});
  const Bytes filler = {0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0x01, 0x00};
  Bytes expected = {0x00, 0x90, 0x3C, 0x64};
  expected.insert(expected.end(), filler.begin(), filler.end());
  expected.insert(expected.end(), filler.begin(), filler.end());
  expected.insert(expected.end(), {0x03, 0x80, 0x3C, 0x40, 0x00, 0xFF, 0x2F, 0x00});
  EXPECT_EQ(TrackEvents(track), expected);
}

TEST(SmfWriter, AGapOfExactlyTheLargestDeltaNeedsNoFiller) {
  SmfTrack track;
  track.Add(0x0FFFFFFF, 0, {0x90, 0x3C, 0x64});
  EXPECT_EQ(TrackEvents(track), (Bytes{0xFF, 0xFF, 0xFF, 0x7F, 0x90, 0x3C, 0x64, 0x00, 0xFF, 0x2F, 0x00}));
}

// Events added out of order come out by tick, then rank, then in the order
// added; a long event (a meta of more than a channel message's bytes) keeps
// its bytes whole, and the chunk's length counts every byte after it.
TEST(SmfWriter, EventsComeByTickThenRankThenInTheOrderAdded) {
  SmfTrack track;
  track.Add(10, 1, {0x90, 0x40, 0x64});
  track.Add(10, 0, {0x80, 0x3C, 0x40});
  track.Add(0, 1, {0xC0, 0x05});
  track.Add(10, 1, {0xB0, 0x01, 0x20});
  track.Add(200, 0, {0xFF, 0x01, 0x05, 'a', 'b', 'c', 'd', 'e'});
  track.Add(0, 0, {0x90, 0x3C, 0x64});
  const Bytes expected = {0x00, 0x90, 0x3C, 0x64, 0x00, 0xC0, 0x05, 0x0A, 0x80, 0x3C, 0x40,
                          0x00, 0x90, 0x40, 0x64, 0x00, 0xB0, 0x01, 0x20, 0x81, 0x3E, 0xFF,
                          0x01, 0x05, 'a',  'b',  'c',  'd',  'e',  0x00, 0xFF, 0x2F, 0x00};
  Bytes chunk;
  chunk.push_back(0xAA);  // appended after what the buffer holds
  track.AppendChunk(chunk);
  ASSERT_EQ(chunk.size(), 1 + 8 + expected.size());
  EXPECT_EQ(Bytes(chunk.begin() + 1, chunk.begin() + 9),
            (Bytes{'M', 'T', 'r', 'k', 0, 0, 0, static_cast<std::uint8_t>(expected.size())}));
  EXPECT_EQ(Bytes(chunk.begin() + 9, chunk.end()), expected);
}

}  // namespace
}  // namespace orvanex
