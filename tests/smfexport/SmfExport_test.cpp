#include "smfexport/SmfExport.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

#include "smfexport/ExportCheck.h"
#include "qb1/QbNoteSet.h"
#include "tests/smfexport/ExportTestSupport.h"
#include "tests/support/HexBytes.h"
#include "tests/support/SmfBuilder.h"
#include "velm/TempoRate.h"

namespace orvanex {
namespace {

using test::SmfBuilder;
using test::TrackBuilder;

// The VELM file the converter writes for an SMF, and its score.
struct Converted {
  test::ByteVector velm;
  VelmScore score;
};

Converted Convert(const test::ByteVector& smf) {
  Converted c;
  c.velm = test::ConvertSmfBytes(smf).value();
  c.score = ReadVelmScore(DecodeVelm(c.velm.data(), c.velm.size()));
  return c;
}

std::string Hex(const std::vector<std::uint8_t>& bytes) { return test::Hex(bytes.data(), bytes.size()); }

// Tempo 120 gives the rate byte 0x11: m = 20.597 ms per clock. The division
// is 24c + k with c at least 4m (83 and up) and the song within the tick
// range; among those, 18907 (c = 787, k = 19) is the one whose tempo in
// whole microseconds, 4000 * 18907 * f = 494833.0..., is nearest the
// converter's tick; 494833 us gives the reader (494833 / 2 + 60000000) /
// 494833 = 121 beats per minute, whose rate byte is 0x11 again.
TEST(SmfExportTest, TimingForTempo120MeetsTheDocumentedRules) {
  const ExportTiming t = ChooseExportTiming(0x11, 1000);
  EXPECT_EQ(t.division, 18907);
  EXPECT_EQ(t.tempoMicros, 494833u);
  EXPECT_EQ(t.playerTempoMicros, t.tempoMicros);
  EXPECT_EQ(t.scale.ticksPerClock, 787u);
  EXPECT_EQ(TempoRate(static_cast<std::uint16_t>((494833 / 2 + 60000000) / 494833)), 0x11);
  const double converterTick = 4000.0 * static_cast<double>(t.scale.unitsPerTick);
  EXPECT_LT(std::fabs(494833.0 / 18907 - converterTick) / converterTick, 1e-6);
  EXPECT_LE(t.scale.unitsPerTick, 1.0f / 16);
}

// Rate 0xFF (every tempo of 4370 beats per minute or more) lasts 292.9 ms
// a clock; no Set Tempo both reads back as such a tempo and lasts as long as
// the converter's quarter note, so the player's tempo follows as a second
// Set Tempo.
TEST(SmfExportTest, RateFFCarriesThePlayersTempoSecond) {
  const ExportTiming t = ChooseExportTiming(0xFF, 1000);
  EXPECT_EQ(TempoRate(static_cast<std::uint16_t>((t.tempoMicros / 2 + 60000000) / t.tempoMicros)), 0xFF);
  EXPECT_NE(t.playerTempoMicros, t.tempoMicros);
  const double converterTick = 4000.0 * static_cast<double>(t.scale.unitsPerTick);
  EXPECT_LT(std::fabs(static_cast<double>(t.playerTempoMicros) / t.division - converterTick) / converterTick, 1e-6);
}

// One quarter note C4 on channel 1 at tempo 120, division 480: the VELM
// note at unit 0 with gate S(480) = 124.
TEST(SmfExportTest, OneNoteFile) {
  TrackBuilder track;
  track.Delta(0).Tempo(500000).Delta(0).NoteOn(0, 60, 100).Delta(480).NoteOff(0, 60).Delta(0).EndOfTrack();
  const Converted c = Convert(SmfBuilder(0, 480).Track(track).Build());
  const SmfExport e = ExportSmf(c.score);
  // The note ends on the tick a player reaches at unit 124:
  // round(124 * 4000 * 18907 / 494833) = 18952, which the converter scales
  // to unit 124 again.
  EXPECT_EQ(e.timing.scale.Scaled(18952), 124);
  EXPECT_EQ(Hex(e.bytes),
            "4D 54 68 64 00 00 00 06 00 01 00 05 49 DB "  // MThd, format 1, 5 tracks, division 18907
            "4D 54 72 6B 00 00 00 0B "                    // track 0: 11 bytes
            "00 FF 51 03 07 8C F1 "                       // Set Tempo 494833 us
            "00 FF 2F 00 "
            "4D 54 72 6B 00 00 00 19 "           // track 1 (VELM channel 0): 25 bytes
            "00 B0 00 00 00 C0 00 00 B0 07 7F "  // bank 0, program 0, volume 127 (sequence header)
            "00 90 3C 64 "                       // C4 on, velocity 100, at tick 0
            "81 94 08 80 3C 40 "                 // off at tick 18952
            "00 FF 2F 00 "
            "4D 54 72 6B 00 00 00 0F 00 B1 00 00 00 C1 00 00 B1 07 7F 00 FF 2F 00 "  // channels 1-3: header only
            "4D 54 72 6B 00 00 00 0F 00 B2 00 00 00 C2 00 00 B2 07 7F 00 FF 2F 00 "
            "4D 54 72 6B 00 00 00 0F 00 B3 00 00 00 C3 00 00 B3 07 7F 00 FF 2F 00");
}

// Two channels: channel 2 starts with program 40 and volume 100 and plays
// E4 from tick 480 to 960 (units 124 to 247). The header carries the raw
// volume 100 and the program; the stream the volume through the volume
// table (98); the program change itself is not in the stream (its voice
// slot holds it). The title and the copyright come first in track 0.
TEST(SmfExportTest, TwoChannelFile) {
  TrackBuilder track;
  track.Delta(0).Meta(0x02, "(C) X").Delta(0).Tempo(500000).Delta(0).Program(1, 40).Delta(0).Control(1, 7, 100);
  track.Delta(0).NoteOn(0, 60, 100).Delta(480).NoteOff(0, 60).Delta(0).NoteOn(1, 64, 100).Delta(480).NoteOff(1, 64);
  track.Delta(0).EndOfTrack();
  const Converted c = Convert(SmfBuilder(0, 480).Track(track).Build());
  const SmfExport e = ExportSmf(c.score);
  EXPECT_EQ(e.timing.scale.Scaled(37750), 247);  // round(247 * 4000 * 18907 / 494833)
  EXPECT_EQ(Hex(e.bytes),
            "4D 54 68 64 00 00 00 06 00 01 00 05 49 DB "
            "4D 54 72 6B 00 00 00 14 "
            "00 FF 02 05 28 43 29 20 58 "  // copyright notice "(C) X"
            "00 FF 51 03 07 8C F1 00 FF 2F 00 "
            "4D 54 72 6B 00 00 00 19 00 B0 00 00 00 C0 00 00 B0 07 7F 00 90 3C 64 81 94 08 80 3C 40 00 FF 2F 00 "
            "4D 54 72 6B 00 00 00 1F "           // track 2 (VELM channel 1): 31 bytes
            "00 B1 00 00 00 C1 28 00 B1 07 64 "  // header: bank 0, program 40, volume 100
            "00 B1 07 62 "                       // stream: volume 98 at unit 0
            "81 94 08 91 40 64 "                 // E4 on at tick 18952 (unit 124)
            "81 92 6E 81 40 40 "                 // off at tick 37750 (unit 247), 18798 later
            "00 FF 2F 00 "
            "4D 54 72 6B 00 00 00 0F 00 B2 00 00 00 C2 00 00 B2 07 7F 00 FF 2F 00 "
            "4D 54 72 6B 00 00 00 0F 00 B3 00 00 00 C3 00 00 B3 07 7F 00 FF 2F 00");
}

// --qb1 kept and left-out write complementary halves of the notes: here a
// melody whose low notes lie outside the channel's 3-octave window.
TEST(SmfExportTest, KeptAndLeftOutPartitionTheNotes) {
  TrackBuilder track;
  track.Delta(0).Tempo(500000);
  for (int key : {60, 62, 64, 24, 26, 65, 67, 28}) track.Delta(0).NoteOn(0, key, 100).Delta(240).NoteOff(0, key);
  track.Delta(0).EndOfTrack();
  const Converted c = Convert(SmfBuilder(0, 480).Track(track).Build());
  const auto kept = QbNoteSelection(c.velm.data(), c.velm.size(), QbNoteSet::kKept, c.score.sequenceOffset);
  const auto leftOut = QbNoteSelection(c.velm.data(), c.velm.size(), QbNoteSet::kLeftOut, c.score.sequenceOffset);
  ASSERT_TRUE(kept && leftOut);
  ASSERT_EQ(kept->size(), 8u);
  for (std::size_t i = 0; i < kept->size(); ++i) EXPECT_NE((*kept)[i], (*leftOut)[i]) << i;
  const SmfExport all = ExportSmf(c.score);
  const SmfExport k = ExportSmf(c.score, &*kept);
  const SmfExport l = ExportSmf(c.score, &*leftOut);
  EXPECT_EQ(all.notesWritten, 8u);
  EXPECT_GT(k.notesWritten, 0u);
  EXPECT_GT(l.notesWritten, 0u);
  EXPECT_EQ(k.notesWritten + l.notesWritten, all.notesWritten);
  // The kept half, converted again, is the kept notes of the file.
  std::vector<NoteKey> keptNotes;
  for (const VelmNote& n : c.score.velmNotes)
    if ((*kept)[n.eventIndex]) keptNotes.push_back({n.channel, n.startUnit, n.gate, n.key});
  auto again = ReconvertedNotes(k.bytes).value();
  std::sort(again.begin(), again.end());
  std::sort(keptNotes.begin(), keptNotes.end());
  EXPECT_EQ(again, keptNotes);
}

}  // namespace
}  // namespace orvanex
