/*
 * Feeds the same MIDI bytes to the roll, the survey and the job's conversion attempt and expects
 * one reason text from them, then checks that a good file leaves both texts empty.
 */
#include "roll/RollConversion.h"

#include <gtest/gtest.h>

#include "base/Problem.h"
#include "job/ConversionAttempt.h"
#include "pipeline/DefaultVoiceConverter.h"
#include "survey/ChannelSurvey.h"
#include "tests/support/SmfBuilder.h"

namespace orvanex {
namespace {

using test::Bytes;
using test::SmfBuilder;

// The picture, the survey (inspect) and the job say the same reason for a
// file the reader refuses.
TEST(RollConversionTest, ARefusedFileGivesTheReasonTheJobGives) {
  // The two 18s differ: the length field starts at byte 18 (14 of header chunk, 4 of "MTrk"), and
  // 18 zero bytes follow it where 119 are claimed.
  const Bytes cut = SmfBuilder(1, 480).ClaimTracks(3).Chunk("MTrk", 119, Bytes(18, 0)).Build();
  const std::string expected = "at byte 18: track chunk 1 of 3 claims 119 bytes; 18 follow";

  const RollConversion conversion = ConvertForRoll(cut.data(), cut.size(), 0x000F);
  EXPECT_TRUE(conversion.velm.empty());
  EXPECT_EQ(conversion.problem, "the MIDI file cannot be read");  // the picture's own words, as before
  EXPECT_EQ(conversion.reason, expected);
  const RollModel model = RollFromSmf(cut.data(), cut.size(), 0x000F, "cut.mid");
  EXPECT_EQ(model.problems, std::vector<std::string>{"the MIDI file cannot be read"});
  EXPECT_EQ(model.failureReason, expected);

  SurveyedSong song;
  EXPECT_FALSE(song.Read(cut.data(), cut.size()));
  EXPECT_EQ(ReasonOf(song.Problem()), expected);

  DefaultVoiceConverter converter;
  // cut is const, so the buffer wraps a writable copy, which must outlive the attempt below.
  Bytes copy = cut;
  ByteBuffer in;
  in.Wrap(copy.data(), static_cast<std::int32_t>(copy.size()), false);
  ByteBuffer out;
  EXPECT_EQ(AttemptConversion(converter, in, out).reason, expected);
}

// One note of 480 ticks is enough for VELM bytes, and with them both problem and reason stay
// empty.
TEST(RollConversionTest, AConvertedFileHasNoReason) {
  test::TrackBuilder t;
  t.Delta(0).NoteOn(0, 60, 100).Delta(480).NoteOff(0, 60).Delta(0).EndOfTrack();
  const Bytes smf = SmfBuilder(0, 480).Track(t).Build();
  const RollConversion conversion = ConvertForRoll(smf.data(), smf.size(), 0x000F);
  EXPECT_FALSE(conversion.velm.empty());
  EXPECT_TRUE(conversion.problem.empty());
  EXPECT_TRUE(conversion.reason.empty());
}

}  // namespace
}  // namespace orvanex
