#include "midi/SmfReader.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

#include "base/ByteBuffer.h"
#include "midi/EventList.h"
#include "midi/MidiEvent.h"
#include "songinfo/SongInfo.h"
#include "tests/support/SmfBuilder.h"

namespace orvanex {
namespace {

using test::Bytes;
using test::SmfBuilder;
using test::TrackBuilder;

// One event as "tick: hex bytes", then " ->end" for a closed note and
// " #kind" for a mark, so that whole lists compare as text.
std::string Describe(const MidiEvent& e) {
  std::string out = std::to_string(e.StartTick()) + ":";
  char hex[4];
  for (std::uint32_t i = 0; i < e.ByteCount(); ++i) {
    std::snprintf(hex, sizeof hex, " %02X", e.ByteAt(i));
    out += hex;
  }
  if (e.EndTick() != 0) out += " ->" + std::to_string(e.EndTick());
  if (e.Kind() != Ordinary) out += " #" + std::to_string(e.Kind());
  return out;
}

// Runs the reader over the bytes and owns whatever events it listed, also
// after a thrown code, as the pipeline does.
struct Read {
  explicit Read(Bytes smf, SmfChannelFilter* channels = nullptr) : bytes(std::move(smf)) {
    ByteBuffer input;
    test::WrapBytes(input, bytes);
    try {
      ReadSmf(input, division, tempo, events, info, &problem, channels, &textNotes);
    } catch (int thrown) {
      code = thrown;
    }
  }
  ~Read() {
    for (std::int32_t i = 0; i < events.Count(); ++i) delete events.At(i);
  }
  Read(const Read&) = delete;
  Read& operator=(const Read&) = delete;

  [[nodiscard]] std::vector<std::string> List() const {
    std::vector<std::string> out;
    for (std::int32_t i = 0; i < events.Count(); ++i) out.push_back(Describe(*events.At(i)));
    return out;
  }

  Bytes bytes;
  EventList events;
  SongInfo info;
  std::uint16_t division = 0;
  std::uint32_t tempo = 0;
  std::optional<int> code;
  SmfProblem problem{99, "not cleared"};
  std::vector<SmfTextNote> textNotes;
};

Bytes OneTrack(const TrackBuilder& track, std::uint16_t format = 0) {
  return SmfBuilder(format, 480).Track(track).Build();
}

using List = std::vector<std::string>;

TEST(ReadVarLength, ReadsUpToTheFirstByteWithTopBitClear) {
  struct Case {
    const char* name;
    Bytes bytes;
    std::uint32_t value;
  };
  const Case cases[] = {
      {"zero", {0x00}, 0},
      {"one byte max", {0x7F}, 0x7F},
      {"two bytes min", {0x81, 0x00}, 0x80},
      {"two bytes max", {0xFF, 0x7F}, 0x3FFF},
      {"three bytes min", {0x81, 0x80, 0x00}, 0x4000},
      {"four bytes max", {0xFF, 0xFF, 0xFF, 0x7F}, 0x0FFFFFFF},
      // 15 * 2^28 + 0x0FFFFFFF: a five-byte quantity is read whole
      {"five bytes", {0x8F, 0xFF, 0xFF, 0xFF, 0x7F}, 0xFFFFFFFF},
      // 16 * 2^28 = 2^32, which wraps to 0 in 32-bit arithmetic
      {"five bytes wrapping", {0x90, 0x80, 0x80, 0x80, 0x00}, 0},
      {"six bytes with leading zeros", {0x80, 0x80, 0x80, 0x80, 0x80, 0x01}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes padded = c.bytes;
    padded.push_back(0x55);  // the next byte is not part of it
    const std::uint8_t* p = padded.data();
    EXPECT_EQ(ReadVarLength(p, padded.data() + padded.size()), c.value);
    EXPECT_EQ(p - padded.data(), static_cast<std::ptrdiff_t>(c.bytes.size()));
    // The builder writes the shortest form of every value it reads back.
    if (c.bytes.size() <= 4 && c.bytes[0] != 0x80) {
      EXPECT_EQ(test::VarLength(c.value), c.bytes);
    }
  }
}

TEST(ReadVarLength, CutOffByTheEndThrowsZero) {
  const std::uint8_t bytes[] = {0x81, 0x80};
  for (std::size_t n : {0, 1, 2}) {
    const std::uint8_t* p = bytes;
    try {
      (void)ReadVarLength(p, bytes + n);
      ADD_FAILURE() << n;
    } catch (int code) {
      EXPECT_EQ(code, 0);
    }
  }
}

TEST(ReadBigEndian, ReadsUnsignedNumbers) {
  const std::uint8_t bytes[] = {0xFF, 0xFE, 0x80, 0x01};
  EXPECT_EQ(ReadBigEndian16(bytes), 0xFFFEu);
  EXPECT_EQ(ReadBigEndian32(bytes), 0xFFFE8001u);
}

TEST(SmfReader, HeaderAndDefaults) {
  // MThd 00000006 0001 0001 01E0, one track: 00 FF 2F 00
  Read r(SmfBuilder(1, 480).Track(TrackBuilder().Delta(0).EndOfTrack()).Build());
  ASSERT_FALSE(r.code);
  EXPECT_EQ(r.division, 480);
  EXPECT_EQ(r.tempo, 120u);
  EXPECT_EQ(r.List(), (List{"0: FF 2F 00"}));
  EXPECT_EQ(r.info.CopyStatus(), 0);
  EXPECT_EQ(r.info.TextBlock().CountryCode(), "JP");
}

TEST(SmfReader, HeaderLengthFieldIsNotConsulted) {
  Bytes smf = OneTrack(TrackBuilder().Delta(0).Program(0, 5));
  smf[7] = 0x20;  // claims 32 header bytes; the track still starts at 14
  Read r(smf);
  ASSERT_FALSE(r.code);
  EXPECT_EQ(r.List(), (List{"0: C0 05"}));
}

TEST(SmfReader, MalformedFilesFailWithZero) {
  // Each with the first problem: its offset in the file (header 0-13, the
  // first track chunk's header 14-21, its data from 22) and words of its text.
  struct Case {
    const char* name;
    Bytes smf;
    std::uint64_t offset;
    const char* text;
  };
  const auto track = [](const TrackBuilder& t) { return OneTrack(t); };
  const auto cut = [](Bytes b, std::size_t n) {
    b.resize(n);
    return b;
  };
  const Case cases[] = {
      {"13 bytes", cut(SmfBuilder(0, 480).Build(), 13), 0, "holds 13 bytes, less than the 14-byte header"},
      {"no MThd",
       [] {
         Bytes b = SmfBuilder(0, 480).Build();
         b[3] = 'h';
         return b;
       }(),
       0, "does not begin with \"MThd\""},
      // "RIFF", its size, "RMID", then a "data" chunk holding the SMF.
      {"RIFF MIDI",
       [] {
         const Bytes smf = SmfBuilder(0, 480).Build();
         Bytes b = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'R', 'M', 'I', 'D', 'd', 'a', 't', 'a', 0, 0, 0, 0};
         b.insert(b.end(), smf.begin(), smf.end());
         return b;
       }(),
       0, "RIFF MIDI files (RMID) are not supported"},
      {"format 2", SmfBuilder(2, 480).Build(), 8, "format 2 is not read"},
      {"format 0xFFFF", SmfBuilder(0xFFFF, 480).Build(), 8, "format 65535"},
      // Checked right after the header, so even a file without tracks fails.
      {"division 23", SmfBuilder(0, 23).Build(), 12, "division 23 is below 24"},
      {"division 0", SmfBuilder(0, 0).Build(), 12, "division 0 is below 24"},
      {"SMPTE division -25 fps x 40", SmfBuilder(0, 0xE728).Build(), 12, "frame (SMPTE) form"},
      {"SMPTE division -24 fps x 24", SmfBuilder(0, 0xE818).Build(), 12, "frame (SMPTE) form"},
      {"claimed track missing", SmfBuilder(1, 480).ClaimTracks(2).Track(TrackBuilder()).Build(), 22,
       "track chunk 2 of 2: the file ends before it"},
      {"other chunk kind", SmfBuilder(1, 480).ClaimTracks(1).Chunk("XFIH", Bytes{1, 2}).Track(TrackBuilder()).Build(),
       14, "track chunk 1 of 1: \"MTrk\" expected"},
      {"chunk header cut", cut(track(TrackBuilder()), 14 + 6), 14, "the file ends before it"},
      {"chunk id cut", cut(track(TrackBuilder()), 14 + 3), 14, "the file ends before it"},
      {"chunk length past input", SmfBuilder(0, 480).ClaimTracks(1).Chunk("MTrk", 5, Bytes{0, 0xC0, 1, 0}).Build(), 18,
       "claims 5 bytes; 4 follow"},
      {"chunk length 0xFFFFFFFF",
       SmfBuilder(0, 480).ClaimTracks(1).Chunk("MTrk", 0xFFFFFFFF, Bytes{0, 0xC0, 1}).Build(), 18,
       "claims 4294967295 bytes; 3 follow"},
      {"first delta cut", track(TrackBuilder().Raw({0x81})), 22, "variable-length number runs past"},
      {"delta cut after event", track(TrackBuilder().Delta(0).Program(0, 1).Raw({0x83, 0xFF})), 25,
       "variable-length number runs past"},
      {"data byte without running status", track(TrackBuilder().Delta(0).Raw({0x3C, 0x40})), 23,
       "data byte comes before any status byte"},
      {"note message cut", track(TrackBuilder().Delta(0).Raw({0x90, 0x3C})), 23, "channel message runs past"},
      {"running status message cut", track(TrackBuilder().Delta(0).NoteOn(0, 60, 64).Delta(0).Raw({0x3E})), 27,
       "channel message runs past"},
      {"program change cut", track(TrackBuilder().Delta(0).Raw({0xC0})), 23, "channel message runs past"},
      {"meta type cut", track(TrackBuilder().Delta(0).Raw({0xFF})), 23, "meta event's type runs past"},
      {"meta count cut", track(TrackBuilder().Delta(0).Raw({0xFF, 0x01})), 25, "variable-length number runs past"},
      {"meta count runs on", track(TrackBuilder().Delta(0).Raw({0xFF, 0x01, 0x81})), 25,
       "variable-length number runs past"},
      {"meta data cut", track(TrackBuilder().Delta(0).Raw({0xFF, 0x01, 0x05, 'a', 'b'})), 23,
       "event of 5 data bytes runs past"},
      {"sysex count cut", track(TrackBuilder().Delta(0).Raw({0xF0})), 24, "variable-length number runs past"},
      {"sysex data cut", track(TrackBuilder().Delta(0).Raw({0xF0, 0x03, 0x7E})), 23, "event of 3 data bytes runs past"},
      // The count fits the input but not its own chunk: the next chunk's
      // bytes are never read as this one's data.
      {"meta data runs into the next chunk",
       SmfBuilder(1, 480)
           .Track(TrackBuilder().Delta(0).Raw({0xFF, 0x01, 0x0A}))
           .Track(TrackBuilder().Delta(0).EndOfTrack().Raw({0, 0, 0, 0, 0, 0, 0}))
           .Build(),
       23, "event of 10 data bytes runs past"},
      {"note-on key 0x80", track(TrackBuilder().Delta(0).NoteOn(0, 0x80, 64)), 24, "key 128, above 127"},
      {"note-off key 0xFF", track(TrackBuilder().Delta(0).NoteOff(3, 0xFF, 64)), 24, "key 255, above 127"},
      {"note-on velocity 0 key 0x80", track(TrackBuilder().Delta(0).NoteOn(0, 0x80, 0)), 24, "key 128"},
      {"first Set Tempo 0", track(TrackBuilder().Delta(0).Tempo(0)), 23, "gives 0 microseconds"},
      {"first Set Tempo 2 bytes", track(TrackBuilder().Delta(0).Meta(0x51, Bytes{0x07, 0xA1})), 23,
       "fewer than 3 data bytes"},
      {"first Set Tempo empty", track(TrackBuilder().Delta(0).Meta(0x51, Bytes{})), 23, "fewer than 3 data bytes"},
      {"tick 0x80000000", track(TrackBuilder().Delta(0x7FFFFFFF).Program(0, 1).Delta(1).Program(0, 2)), 30,
       "past tick 0x7FFFFFFF"},
      // 0xFFFFFFFF as a five-byte first delta time
      {"first tick 0xFFFFFFFF", track(TrackBuilder().Raw({0x8F, 0xFF, 0xFF, 0xFF, 0x7F}).EndOfTrack()), 27,
       "past tick 0x7FFFFFFF"},
      {"tick sum past 2^32",
       track(TrackBuilder().Delta(0x0FFFFFFF).Program(0, 1).Raw({0x8F, 0xFF, 0xFF, 0xFF, 0x7F}).EndOfTrack()), 33,
       "past tick 0x7FFFFFFF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Read r(c.smf);
    ASSERT_TRUE(r.code.has_value());
    EXPECT_EQ(*r.code, 0);
    EXPECT_EQ(r.problem.offset, c.offset);
    EXPECT_NE(r.problem.text.find(c.text), std::string::npos) << r.problem.text;
  }
}

TEST(SmfReader, AFileReadWholeLeavesNoProblem) {
  Read r(OneTrack(TrackBuilder().Delta(0).NoteOn(0, 60, 100).Delta(10).NoteOff(0, 60).Delta(0).EndOfTrack()));
  EXPECT_FALSE(r.code.has_value());
  EXPECT_EQ(r.problem.offset, 0u);
  EXPECT_EQ(r.problem.text, "");
}

TEST(SmfReader, EventsMadeBeforeAFailureStayListedForTheCaller) {
  // A long system-exclusive event (heap bytes) and a note still open, then
  // a data byte in a second track without running status. The list keeps
  // what was made; the fixture deletes it and the leak checker watches.
  Bytes sysex(40, 0x11);
  sysex.back() = 0xF7;
  Read r(SmfBuilder(1, 480)
             .Track(TrackBuilder().Delta(0).SysEx(sysex).Delta(0).NoteOn(0, 60, 100).Delta(10).EndOfTrack())
             .Track(TrackBuilder().Delta(5).Raw({0x40, 0x40}))
             .Build());
  ASSERT_EQ(r.code, 0);
  ASSERT_EQ(r.events.Count(), 2);
  EXPECT_EQ(r.events.At(0)->ByteCount(), 42u);  // F0 28 and 40 data bytes
  EXPECT_EQ(r.events.At(1)->EndTick(), 0u);
}

TEST(SmfReader, FilesThatEndAtAnEventBoundaryAreNotMalformed) {
  struct Case {
    const char* name;
    Bytes smf;
    List events;
  };
  const Case cases[] = {
      {"no tracks", SmfBuilder(1, 480).Build(), {}},
      {"empty track chunk",
       SmfBuilder(1, 480).Track(TrackBuilder()).Track(TrackBuilder().Delta(3).Program(1, 2)).Build(),
       {"3: C1 02"}},
      {"trailing delta time", OneTrack(TrackBuilder().Delta(1).Program(0, 9).Delta(50)), {"1: C0 09"}},
      {"trailing zero delta time", OneTrack(TrackBuilder().Delta(1).Program(0, 9).Delta(0)), {"1: C0 09"}},
      // No event ever reaches that tick, so nothing passes 0x7FFFFFFF.
      {"trailing delta past the last tick",
       OneTrack(TrackBuilder().Delta(0x7FFFFFFF).Program(0, 9).Delta(5)),
       {"2147483647: C0 09"}},
      {"only note-offs", OneTrack(TrackBuilder().Delta(0).NoteOff(0, 60).Delta(4).NoteOn(0, 61, 0)), {}},
      {"bytes after the last track",
       SmfBuilder(0, 480).Track(TrackBuilder().Delta(0).Program(0, 1)).Raw({0x4D, 0x54}).Build(),
       {"0: C0 01"}},
      {"bytes after End of Track are not read",
       OneTrack(TrackBuilder().Delta(0).EndOfTrack().Raw({0x40, 0x40, 0xFF, 0x01, 0x7F})),
       {"0: FF 2F 00"}},
      {"division 24", SmfBuilder(0, 24).Track(TrackBuilder().Delta(0).Program(0, 1)).Build(), {"0: C0 01"}},
      {"division 0x7FFF", SmfBuilder(0, 0x7FFF).Build(), {}},
      // Data bytes above 127 other than a note's key are kept as they are.
      {"velocity 0xFF and controller value 0x80",
       OneTrack(TrackBuilder().Delta(0).NoteOn(0, 60, 0xFF).Delta(0).Control(2, 7, 0x80)),
       {"0: 90 3C FF", "0: B2 07 80"}},
      {"later short Set Tempo ignored",
       OneTrack(TrackBuilder().Delta(0).Tempo(500000).Delta(0).Meta(0x51, Bytes{})),
       {"0: FF 51 03 07 A1 20", "0: FF 51 00"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Read r(c.smf);
    ASSERT_FALSE(r.code.has_value()) << *r.code;
    EXPECT_EQ(r.List(), c.events);
  }
}

TEST(SmfReader, RunningStatusSurvivesMetaEvents) {
  // 00 90 3C 40 | 00 FF 01 01 'x' | 00 3E 40 | 00 C5 07 | 00 08
  Read r(OneTrack(TrackBuilder()
                      .Delta(0)
                      .NoteOn(0, 0x3C, 0x40)
                      .Delta(0)
                      .Meta(0x01, "x")
                      .Delta(0)
                      .Raw({0x3E, 0x40})
                      .Delta(0)
                      .Program(5, 7)
                      .Delta(0)
                      .Raw({0x08})));
  ASSERT_FALSE(r.code);
  EXPECT_EQ(r.List(), (List{"0: 90 3C 40", "0: FF 01 01 78", "0: 90 3E 40", "0: C5 07", "0: C5 08"}));
}

TEST(SmfReader, RunningStatusIsPerTrack) {
  // Track 2 starts with a data byte although track 1 has a running status.
  Read r(SmfBuilder(1, 480)
             .Track(TrackBuilder().Delta(0).NoteOn(0, 60, 64))
             .Track(TrackBuilder().Delta(0).Raw({0x3E, 0x40}))
             .Build());
  EXPECT_EQ(r.code, 0);
}

TEST(SmfReader, NoteOffsCloseTheOldestNoteOfTheirTrackChannelAndKey) {
  // Channel 1 (status nibble 0), key 60: ons at 0 and 10, offs at 20 and 30.
  // A velocity-0 note-on closes like 0x80; the off for key 62 finds nothing.
  Read r(OneTrack(TrackBuilder()
                      .Delta(0)
                      .NoteOn(0, 60, 100)  // 0
                      .Delta(10)
                      .NoteOn(0, 60, 90)  // 10
                      .Delta(0)
                      .NoteOn(1, 60, 80)  // 10, channel 2
                      .Delta(10)
                      .NoteOff(0, 60)  // 20 closes the first
                      .Delta(5)
                      .NoteOn(1, 60, 0)  // 25 closes channel 2's
                      .Delta(0)
                      .NoteOff(0, 62)  // 25 nothing open
                      .Delta(5)
                      .Raw({0x80, 60, 0x7F})  // 30 closes the second
                      .Delta(1)
                      .NoteOff(0, 60)));  // 31 queue empty again
  ASSERT_FALSE(r.code);
  EXPECT_EQ(r.List(), (List{"0: 90 3C 64 ->20", "10: 90 3C 5A ->30", "10: 91 3C 50 ->25"}));
}

TEST(SmfReader, NoteOffsDoNotCrossTracks) {
  Read r(SmfBuilder(1, 480)
             .Track(TrackBuilder().Delta(0).NoteOn(0, 60, 100).Delta(20).NoteOff(0, 60))
             .Track(TrackBuilder().Delta(5).NoteOn(0, 60, 100).Delta(0).NoteOff(0, 60))
             .Build());
  ASSERT_FALSE(r.code);
  // Track 2 closes its own note at 5 (end tick 5 == start); track 1's ends at 20.
  EXPECT_EQ(r.List(), (List{"0: 90 3C 64 ->20", "5: 90 3C 64 ->5"}));
}

TEST(SmfReader, EndOfTrackClosesOnlyItsOwnTracksOpenNotes) {
  Read r(SmfBuilder(1, 480)
             .Track(TrackBuilder()
                        .Delta(0)
                        .NoteOn(0, 60, 100)
                        .Delta(0)
                        .NoteOn(9, 36, 100)
                        .Delta(0)
                        .NoteOn(0, 60, 50)
                        .Delta(960)
                        .EndOfTrack())
             // Runs out of data without End of Track: its note stays open.
             .Track(TrackBuilder().Delta(0).NoteOn(0, 60, 100).Delta(2000).Program(0, 1))
             .Build());
  ASSERT_FALSE(r.code);
  EXPECT_EQ(r.List(), (List{"0: 90 3C 64 ->960", "0: 99 24 64 ->960", "0: 90 3C 32 ->960", "0: 90 3C 64",
                            "960: FF 2F 00", "2000: C0 01"}));
}

TEST(SmfReader, MergesByTickThenChunkThenOrderWithinTheChunk) {
  Read r(SmfBuilder(1, 480)
             .Track(TrackBuilder().Delta(5).Program(0, 1).Delta(0).Program(0, 2).Delta(5).Program(0, 3))
             .Track(TrackBuilder()
                        .Delta(0)
                        .Program(1, 1)
                        .Delta(5)
                        .Program(1, 2)
                        .Delta(0)
                        .Program(1, 3)
                        .Delta(1000000)
                        .Program(1, 4))
             .Track(TrackBuilder().Delta(5).Program(2, 1).Delta(5).EndOfTrack())
             .Build());
  ASSERT_FALSE(r.code);
  EXPECT_EQ(r.List(), (List{"0: C1 01", "5: C0 01", "5: C0 02", "5: C1 02", "5: C1 03", "5: C2 01", "10: C0 03",
                            "10: FF 2F 00", "1000005: C1 04"}));
}

TEST(SmfReader, SameTickInTracksTwoAndOneEntersTrackOneFirst) {
  Read r(SmfBuilder(1, 480)
             .Track(TrackBuilder().Delta(7).Program(0, 1))
             .Track(TrackBuilder().Delta(3).Program(1, 1).Delta(4).Program(1, 2))
             .Build());
  ASSERT_FALSE(r.code);
  EXPECT_EQ(r.List(), (List{"3: C1 01", "7: C0 01", "7: C1 02"}));
}

TEST(SmfReader, ManyTracksMergeInTickAndChunkOrder) {
  // Track i has one event at tick (i mod 7); the list must run tick by tick
  // and, within a tick, by chunk number.
  constexpr int kTracks = 1000;
  SmfBuilder smf(1, 480);
  for (int i = 0; i < kTracks; ++i)
    smf.Track(TrackBuilder().Delta(static_cast<std::uint32_t>(i % 7)).Program(i % 16, i % 128));
  Read r(smf.Build());
  ASSERT_FALSE(r.code);
  ASSERT_EQ(r.events.Count(), kTracks);
  int n = 0;
  for (int tick = 0; tick < 7; ++tick)
    for (int i = tick; i < kTracks; i += 7, ++n) {
      const MidiEvent& e = *r.events.At(n);
      ASSERT_EQ(e.StartTick(), static_cast<std::uint32_t>(tick));
      ASSERT_EQ(e.ByteAt(0), 0xC0 | (i % 16));
      ASSERT_EQ(e.ByteAt(1), i % 128);
    }
}

TEST(SmfReader, LastTickIsAccepted) {
  Read r(OneTrack(TrackBuilder().Delta(0).NoteOn(0, 60, 1).Delta(0x7FFFFFFF).EndOfTrack()));
  ASSERT_FALSE(r.code);
  EXPECT_EQ(r.List(), (List{"0: 90 3C 01 ->2147483647", "2147483647: FF 2F 00"}));
}

TEST(SmfReader, TempoComesFromTheFirstSetTempoInMergedOrder) {
  struct Case {
    const char* name;
    std::uint32_t microseconds;
    std::uint32_t tempo;
  };
  // (t div 2 + 60000000) div t
  const Case cases[] = {
      {"120", 500000, 120},       // 60250000 / 500000 = 120.5
      {"100", 600000, 100},       // 60300000 / 600000 = 100.5
      {"130", 461538, 130},       // 60230769 / 461538 = 130.50...
      {"largest", 16777215, 4},   // 68388607 / 16777215 = 4.07...
      {"smallest", 1, 60000000},  // 60000000 / 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Read r(OneTrack(TrackBuilder().Delta(0).Tempo(c.microseconds).Delta(10).Tempo(250000)));
    ASSERT_FALSE(r.code);
    EXPECT_EQ(r.tempo, c.tempo);
    EXPECT_EQ(r.events.Count(), 2);  // both stay events
  }
  // Track 2's Set Tempo at tick 0 comes before track 1's at tick 5.
  Read merged(SmfBuilder(1, 96)
                  .Track(TrackBuilder().Delta(5).Tempo(600000))
                  .Track(TrackBuilder().Delta(0).Tempo(461538))
                  .Build());
  EXPECT_EQ(merged.tempo, 130u);
  EXPECT_EQ(merged.division, 96);
  // Longer data: only the first three bytes count.
  Read longer(OneTrack(TrackBuilder().Delta(0).Meta(0x51, Bytes{0x07, 0xA1, 0x20, 0x99})));
  EXPECT_EQ(longer.tempo, 120u);
}

TEST(SmfReader, CuePointsStartAndStopAreExactAndCaseSensitive) {
  struct Case {
    const char* name;
    Bytes data;
    std::int32_t kind;
  };
  const Case cases[] = {
      {"START", test::TextBytes("START"), StartPoint},
      {"STOP", test::TextBytes("STOP"), StopPoint},
      {"lower case", test::TextBytes("start"), Ordinary},
      {"longer", test::TextBytes("STARTX"), Ordinary},
      {"shorter", test::TextBytes("STO"), Ordinary},
      {"empty", Bytes{}, Ordinary},
      {"zero byte ends the comparison", Bytes{'S', 'T', 'O', 'P', 0, 'x'}, StopPoint},
      {"zero byte inside", Bytes{'S', 'T', 0, 'O', 'P'}, Ordinary},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Read r(OneTrack(TrackBuilder().Delta(3).Meta(0x07, c.data)));
    ASSERT_FALSE(r.code);
    ASSERT_EQ(r.events.Count(), 1);
    EXPECT_EQ(r.events.At(0)->Kind(), c.kind);
    EXPECT_EQ(r.events.At(0)->ByteCount(), 3 + c.data.size());
  }
}

TEST(SmfReader, SequencerSpecificMarks) {
  struct Case {
    const char* name;
    Bytes data;
    std::int32_t kind;
  };
  const Case cases[] = {
      {"0 gives 1", {0x43, 0x7B, 0x02, 0x00}, 1},
      {"1 gives 2", {0x43, 0x7B, 0x02, 0x01}, 2},
      {"2 gives 2", {0x43, 0x7B, 0x02, 0x02}, 2},
      {"7", {0x43, 0x7B, 0x02, 0x07}, 7},
      {"start point", {0x43, 0x7B, 0x02, 0x08}, StartPoint},
      {"stop point", {0x43, 0x7B, 0x02, 0x09}, StopPoint},
      {"15", {0x43, 0x7B, 0x02, 0x0F}, 15},
      {"high nibble ignored, 0x10 gives 1", {0x43, 0x7B, 0x02, 0x10}, 1},
      {"0xF8 gives 8", {0x43, 0x7B, 0x02, 0xF8, 0x55}, StartPoint},
      {"other sub-id", {0x43, 0x7B, 0x01, 0x08}, Ordinary},
      {"other maker", {0x41, 0x7B, 0x02, 0x08}, Ordinary},
      {"three bytes only", {0x43, 0x7B, 0x02}, Ordinary},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Read r(OneTrack(TrackBuilder().Delta(0).Meta(0x7F, c.data)));
    ASSERT_FALSE(r.code);
    ASSERT_EQ(r.events.Count(), 1);
    EXPECT_EQ(r.events.At(0)->Kind(), c.kind);
  }
}

TEST(SmfReader, CopyrightIsStoredEscapedWithCopyStatusOne) {
  Read r(OneTrack(TrackBuilder().Delta(0).Meta(0x02, "(C) 2002")));
  ASSERT_FALSE(r.code);
  EXPECT_EQ(r.info.Copyright(), "(C) 2002");
  EXPECT_EQ(r.info.CopyStatus(), 0x01);
  EXPECT_EQ(r.List(), (List{"0: FF 02 08 28 43 29 20 32 30 30 32"}));

  // Escaped like the song texts (a backslash before each backslash, then
  // before each comma), so that the notice stays one field of the contents
  // information; a later notice replaces it.
  Read later(OneTrack(TrackBuilder().Delta(0).Meta(0x02, "x").Delta(1).Meta(0x02, "a,b\\")));
  EXPECT_EQ(later.info.Copyright(), "a\\,b\\\\");
}

Bytes SongText(std::string_view afterMarker) {
  Bytes data = test::TextBytes("Tvnq");
  data.insert(data.end(), afterMarker.begin(), afterMarker.end());
  return data;
}

TEST(SmfReader, SongTextFillsTheTextBlock) {
  // "Tvnq", one further byte ('-'), "JP:", then the body. The body is
  // escaped first (the comma gets a backslash), then split at ':';
  // "(2nd)" is removed from the title, leaving its trailing blank.
  Read r(OneTrack(TrackBuilder().Delta(0).Meta(0x01, SongText("-JP:My Song (2nd):A, B:::Mr. X"))));
  ASSERT_FALSE(r.code);
  const SongTextBlock& block = r.info.TextBlock();
  EXPECT_EQ(block.CountryCode(), "JP");
  EXPECT_EQ(block.Title(), "My Song ");
  EXPECT_EQ(block.Composer(), "A\\, B");
  EXPECT_EQ(block.Lyricist(), "");
  EXPECT_EQ(block.Arranger(), "");
  EXPECT_EQ(block.Artist(), "Mr. X");
  EXPECT_EQ(block.Text(SongTextBlock::kExtra), "");
  EXPECT_EQ(r.events.Count(), 1);  // still an ordinary event
  EXPECT_EQ(r.events.At(0)->Kind(), Ordinary);
}

TEST(SmfReader, SongTextForms) {
  struct Case {
    const char* name;
    Bytes data;
    std::string_view country;
    std::vector<std::string_view> slots;  // Title, Composer, Lyricist, Arranger, Artist, slot 5
  };
  using namespace std::string_view_literals;
  const Case cases[] = {
      // Without ':' at byte 7 the body starts at byte 6: "Tvnq" 'a' 'b' "Title:..."
      {"no country code", SongText("abTitle:Comp"), "\0\0"sv, {"Title", "Comp", "", "", "", ""}},
      {"six fields and more", SongText("-US:1:2:3:4:5:6:7"), "US", {"1", "2", "3", "4", "5", "6"}},
      {"marker only", SongText(""), "\0\0"sv, {"", "", "", "", "", ""}},
      // Byte 7 is missing, so not ':'; the body would start at 6, past the data.
      {"six bytes", SongText("ab"), "\0\0"sv, {"", "", "", "", "", ""}},
      {"seven bytes", SongText("abc"), "\0\0"sv, {"c", "", "", "", "", ""}},
      {"colon at byte 7, empty body", SongText("xGB:"), "GB", {"", "", "", "", "", ""}},
      {"backslash doubled", SongText("-JP:C:\\x"), "JP", {"C", "\\\\x", "", "", "", ""}},
      {"brackets: parentheses first, then square",
       SongText("-JP:[x]A(b)c:a)b(c:a(b(c)d)e:[1(2]3)"),
       "JP",
       {"Ac", "a)b(c", "ae", "[1", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Read r(OneTrack(TrackBuilder().Delta(0).Meta(0x01, c.data)));
    ASSERT_FALSE(r.code);
    const SongTextBlock& block = r.info.TextBlock();
    EXPECT_EQ(block.CountryCode(), c.country);
    for (std::size_t i = 0; i < SongTextBlock::kSlotCount; ++i) EXPECT_EQ(block.Text(i), c.slots[i]) << i;
  }
}

TEST(SmfReader, MarkerTooShortOrOtherTextChangesNothing) {
  Read r(OneTrack(
      TrackBuilder().Delta(0).Meta(0x01, "Tvn").Delta(0).Meta(0x01, "tvnq-JP:T").Delta(0).Meta(0x03, "Tvnq-JP:T")));
  ASSERT_FALSE(r.code);
  EXPECT_EQ(r.info.TextBlock().Title(), "");
  EXPECT_EQ(r.info.TextBlock().CountryCode(), "JP");
  EXPECT_EQ(r.events.Count(), 3);
}

TEST(SmfReader, LaterSongTextReplacesTheWholeBlock) {
  Read r(OneTrack(TrackBuilder()
                      .Delta(0)
                      .Meta(0x01, SongText("-US:First:Comp:Lyr:Arr:Art:Six"))
                      .Delta(5)
                      .Meta(0x01, SongText("-JP:Second"))));
  ASSERT_FALSE(r.code);
  const SongTextBlock& block = r.info.TextBlock();
  EXPECT_EQ(block.CountryCode(), "JP");
  EXPECT_EQ(block.Title(), "Second");
  EXPECT_EQ(block.Composer(), "");
  EXPECT_EQ(block.Text(SongTextBlock::kExtra), "");
}

// What depends on the order across tracks follows the merged order: the last
// song text and copyright notice, the first Set Tempo (which alone may refuse
// the file) and the first problem of a refused file, with what that order
// had made when it met the problem.
TEST(SmfReader, EffectsAndRefusalsAcrossTracksFollowTheMergedOrder) {
  // Track 1's text and notice at tick 5 come after track 2's at tick 0;
  // track 3's at tick 5 come after track 1's.
  Read texts(SmfBuilder(1, 480)
                 .Track(TrackBuilder().Delta(5).Meta(0x01, SongText("-US:One")).Delta(0).Meta(0x02, "one"))
                 .Track(TrackBuilder().Delta(0).Meta(0x02, "two").Delta(0).Meta(0x01, SongText("-JP:Two")))
                 .Build());
  ASSERT_FALSE(texts.code);
  EXPECT_EQ(texts.info.TextBlock().Title(), "One");
  EXPECT_EQ(texts.info.Copyright(), "one");
  Read third(SmfBuilder(1, 480)
                 .Track(TrackBuilder().Delta(5).Meta(0x02, "one"))
                 .Track(TrackBuilder().Delta(0).Meta(0x02, "two"))
                 .Track(TrackBuilder().Delta(5).Meta(0x02, "three"))
                 .Build());
  EXPECT_EQ(third.info.Copyright(), "three");

  // A Set Tempo of 0 in track 2 refuses the file only where it is the first.
  const auto tempos = [](std::uint32_t badAt) {
    return SmfBuilder(1, 480)
        .Track(TrackBuilder().Delta(5).Tempo(600000).Delta(0).Tempo(0))
        .Track(TrackBuilder().Delta(badAt).Tempo(0).Delta(0).Program(0, 1))
        .Build();
  };
  Read later(tempos(6));
  ASSERT_FALSE(later.code);
  EXPECT_EQ(later.tempo, 100u);
  Read first(tempos(4));
  ASSERT_EQ(first.code, 0);
  EXPECT_EQ(first.problem.offset, 14u + 8 + 14 + 8 + 1);  // track 2's Set Tempo
  EXPECT_EQ(first.List(), (List{"4: FF 51 03 00 00 00"}));

  // Track 2's problem at tick 3 comes before track 1's at tick 9; track 1's
  // note is still open there and its End of Track not yet read.
  Read refused(SmfBuilder(1, 480)
                   .Track(TrackBuilder().Delta(0).NoteOn(0, 60, 100).Delta(9).Raw({0x95, 0x85, 1}).Delta(1).EndOfTrack())
                   .Track(TrackBuilder().Delta(3).Program(1, 2).Delta(0).NoteOn(1, 0x90, 1))
                   .Build());
  ASSERT_EQ(refused.code, 0);
  EXPECT_NE(refused.problem.text.find("key 144"), std::string::npos) << refused.problem.text;
  EXPECT_EQ(refused.List(), (List{"0: 90 3C 64", "3: C1 02"}));
  // The same problems the other way round: track 1's comes first.
  Read other(SmfBuilder(1, 480)
                 .Track(TrackBuilder().Delta(2).NoteOn(0, 0x90, 1))
                 .Track(TrackBuilder().Delta(3).Raw({0x40}))
                 .Build());
  ASSERT_EQ(other.code, 0);
  EXPECT_NE(other.problem.text.find("key 144"), std::string::npos) << other.problem.text;
}

TEST(SmfReader, DoubleByteCharactersAreNeverSplitOrTakenForMarks) {
  using namespace std::string_view_literals;
  // Title: ka (83 4A), long-vowel mark (81 5B), ra (83 89), " [live]".
  // The 5B inside 81 5B is not a '['; the real bracket goes.
  // Composer: the 5D inside 81 5D is not a ']', so "[b..." stays.
  // Lyricist: 83 3A is one character, not a field end.
  Read r(OneTrack(TrackBuilder().Delta(0).Meta(0x01, SongText("-JP:\x83\x4A\x81\x5B\x83\x89 [live]:a[b\x81\x5D"
                                                              "c:\x83\x3A\x83\x3A:A"sv))));
  ASSERT_FALSE(r.code);
  const SongTextBlock& block = r.info.TextBlock();
  EXPECT_EQ(block.Title(), "\x83\x4A\x81\x5B\x83\x89 "sv);
  EXPECT_EQ(block.Composer(),
            "a[b\x81\x5D"
            "c"sv);
  EXPECT_EQ(block.Lyricist(), "\x83\x3A\x83\x3A"sv);
  EXPECT_EQ(block.Arranger(), "A"sv);
}

// A text of the file whose last character is a lone lead byte loses it
// (in the contents information it would take the comma after it); other
// bytes that are not plain CP932 stay. Texts the file does not give are
// left alone.
TEST(SmfReader, TextsOfTheFileLoseALoneLeadByteAtTheirEnd) {
  using namespace std::string_view_literals;
  struct Case {
    const char* name;
    std::string_view songText;  // after "Tvnq-JP:"; empty: none
    std::string_view copyright;
    std::string title, composer, stored;           // title and composer escaped, copyright escaped
    std::vector<std::pair<InfoField, int>> notes;  // field, dropped lead byte
  };
  const Case cases[] = {
      {"title ends in e-acute", "Caf\xE9"sv, ""sv, "Caf", "", "", {{InfoField::Title, 0xE9}}},
      {"a lead byte before a blank: kept, noted",
       "Caf\xE9 (live):B"sv,
       ""sv,
       "Caf\xE9 ",
       "B",
       "",
       {{InfoField::Title, -1}}},
      {"a lead byte takes the colon: kept, noted", "X\xE9:Y"sv, ""sv, "X\xE9:Y", "", "", {{InfoField::Title, -1}}},
      {"copyright with a sign and a lone lead byte",
       ""sv,
       "\xA9 Orvanex\xE9"sv,
       "",
       "",
       "\xA9 Orvanex",
       {{InfoField::Copyright, 0xE9}}},
      {"copyright ending in an escaped comma", ""sv, "a,\xE9"sv, "", "", "a\\,", {{InfoField::Copyright, 0xE9}}},
      {"plain texts", "Song:Me"sv, "(C) 2002"sv, "Song", "Me", "(C) 2002", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TrackBuilder track;
    if (!c.songText.empty()) track.Delta(0).Meta(0x01, SongText("-JP:" + std::string(c.songText)));
    if (!c.copyright.empty()) track.Delta(0).Meta(0x02, c.copyright);
    Read r(OneTrack(track));
    ASSERT_FALSE(r.code);
    EXPECT_EQ(r.info.TextBlock().Title(), c.title);
    EXPECT_EQ(r.info.TextBlock().Composer(), c.composer);
    EXPECT_EQ(r.info.Copyright(), c.stored);
    std::vector<std::pair<InfoField, int>> notes;
    for (const SmfTextNote& n : r.textNotes) notes.emplace_back(n.field, n.droppedLeadByte);
    EXPECT_EQ(notes, c.notes);
  }
}

TEST(SmfReader, LongFieldsAreCutToTheSlotOnAWholeUnit) {
  const std::string a254(254, 'a');
  struct Case {
    const char* name;
    std::string title;
    std::string stored;
  };
  const Case cases[] = {
      {"300 bytes", std::string(300, 'b'), std::string(255, 'b')},
      // escaped: 254 'a' then "\," at 255-256: the pair does not fit whole
      {"escape pair at the limit", a254 + ",", a254},
      // 254 'a' then 82 A0: the character does not fit whole
      {"double-byte at the limit", a254 + "\x82\xA0", a254},
      {"255 bytes fit", a254 + "z", a254 + "z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Read r(OneTrack(TrackBuilder().Delta(0).Meta(0x01, SongText("-JP:" + c.title + ":Composer"))));
    ASSERT_FALSE(r.code);
    EXPECT_EQ(r.info.TextBlock().Title(), c.stored);
    EXPECT_EQ(r.info.TextBlock().Composer(), "Composer");
  }
}

TEST(TakeSongTextField, ConsumesTheFieldAndItsColon) {
  struct Case {
    const char* name;
    std::string text;
    std::size_t consumed;
    std::string field;
  };
  const Case cases[] = {
      {"with colon", "ab(c):rest", 6, "ab"},
      {"empty field", ":x", 1, ""},
      {"no colon", "abc", 3, "abc"},
      {"bracket removal does not change consumption", "[long text]:", 12, ""},
      {"lead byte at the end stands alone", "ab\x81", 3, "ab\x81"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string field = "old";
    EXPECT_EQ(TakeSongTextField(reinterpret_cast<const std::uint8_t*>(c.text.data()), c.text.size(), field),
              c.consumed);
    EXPECT_EQ(field, c.field);
  }
}

// A reader that keeps only some channels lists exactly the full list's
// events of those channels, with meta and exclusive events and the note
// pairing as they are, and still sees (and refuses) every other event.
TEST(SmfReader, KeepingSomeChannelsListsTheirEventsOfTheFullList) {
  // Two tracks; channel 2's notes overlap channel 0's on the same key,
  // running status crosses channels' events, a note-on of velocity 0 ends
  // a note.
  const Bytes smf = SmfBuilder(1, 480)
                        .Track(TrackBuilder()
                                   .Delta(0)
                                   .Tempo(500000)
                                   .Delta(0)
                                   .NoteOn(0, 60, 100)
                                   .Delta(10)
                                   .NoteOn(2, 60, 90)
                                   .Delta(0)
                                   .Raw({62, 80})  // running status: channel 2
                                   .Delta(5)
                                   .NoteOff(0, 60)
                                   .Delta(0)
                                   .Program(9, 3)
                                   .Delta(0)
                                   .SysEx({0x43, 0x10, 0xF7})
                                   .Delta(5)
                                   .NoteOn(2, 60, 0)
                                   .Delta(0)
                                   .Raw({62, 0})
                                   .Delta(0)
                                   .EndOfTrack())
                        .Track(TrackBuilder()
                                   .Delta(3)
                                   .NoteOn(9, 36, 100)
                                   .Delta(0)
                                   .Control(1, 7, 100)
                                   .Delta(4)
                                   .Meta(0x07, "START")
                                   .Delta(0)
                                   .NoteOn(1, 40, 100)
                                   .Delta(0)
                                   .EndOfTrack())
                        .Build();
  const Read whole(smf);
  ASSERT_FALSE(whole.code.has_value());
  struct Case {
    std::uint16_t keep;
  };
  for (const Case c : {Case{0x0001}, Case{0x0004}, Case{0x0206}, Case{0x8000}, Case{0x0000}}) {
    SCOPED_TRACE(c.keep);
    SmfChannelFilter filter;
    filter.keep = c.keep;
    filter.withNotes = 0xFFFF;  // cleared by the reader
    const Read some(smf, &filter);
    ASSERT_FALSE(some.code.has_value());
    List expected;
    for (std::int32_t i = 0; i < whole.events.Count(); ++i) {
      const MidiEvent& e = *whole.events.At(i);
      const bool channelMessage = e.ByteAt(0) >= 0x80 && e.ByteAt(0) <= 0xEF;
      if (!channelMessage || c.keep == 0 || ((c.keep >> (e.ByteAt(0) & 0x0F)) & 1) != 0)
        expected.push_back(Describe(e));
    }
    EXPECT_EQ(some.List(), expected);
    EXPECT_EQ(filter.read, static_cast<std::uint64_t>(whole.events.Count()));
    EXPECT_EQ(filter.withNotes, 0x0207);  // channels 1, 2, 3 and 10
    EXPECT_EQ(some.tempo, whole.tempo);
  }
  // A bad note on a channel not kept is refused where the full read
  // refuses it.
  const Bytes bad = OneTrack(TrackBuilder().Delta(0).NoteOn(0, 60, 1).Delta(0).Raw({0x95, 0x80, 1}));
  const Read all(bad);
  SmfChannelFilter filter;
  filter.keep = 0x0001;
  const Read some(bad, &filter);
  ASSERT_TRUE(all.code.has_value());
  EXPECT_EQ(some.code, all.code);
  EXPECT_EQ(some.problem.offset, all.problem.offset);
  EXPECT_EQ(some.problem.text, all.problem.text);
}

}  // namespace
}  // namespace orvanex
