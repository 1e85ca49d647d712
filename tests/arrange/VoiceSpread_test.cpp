/*
 * Feeds small sets of song notes to SpreadVoices and checks which voice each note lands in, where
 * notes are cut and how the leftover notes are counted. Note builds the input from milliseconds,
 * and Describe turns a resulting voice back into text with the final start and end times. The
 * later tests check the counters and the special treatment of notes marked as doubling.
 */
#include "arrange/VoiceSpread.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace orvanex {
namespace {

constexpr double kClock = 20000;  // microseconds
constexpr double kMs = 1000;

SongNote Note(double startMs, double endMs, int key, int channel = 0) {
  SongNote n;
  n.start = startMs * kMs;
  n.end = endMs * kMs;
  n.key = static_cast<std::uint8_t>(key);
  n.velocity = 100;
  n.channel = static_cast<std::uint8_t>(channel);
  // Channels count from 0, so 9 is General MIDI's drum channel 10.
  n.percussion = channel == 9;
  return n;
}

// Each voice as "key@startMs-endMs" (a trailing * for a cut note).
std::string Describe(const std::vector<VoiceNote>& voice) {
  std::string text;
  for (const VoiceNote& n : voice) {
    if (!text.empty()) text += " ";
    // The casts drop fractions of a millisecond. The 5 ms note is expected to print an end of 21,
    // so its lengthened end lies from 21 up to 22 ms, just past one 20 ms clock.
    text += std::to_string(n.key) + "@" + std::to_string(static_cast<int>(n.note.start / kMs)) + "-" +
            std::to_string(static_cast<int>(n.note.end / kMs)) + (n.cut ? "*" : "");
  }
  return text;
}

TEST(SpreadVoices, MelodyFillsAndBass) {
  struct Case {
    const char* name;
    std::vector<SongNote> notes;
    std::array<const char*, kVoices> voices;  // melody, fill, fill or drums, bass
  };
  // The clock decides between cutting and filling: 74 starting 500 ms after 72 cuts it, but 15 ms
  // after, within the 20 ms clock, it goes to a fill. With five notes at once, 60 is left out
  // because it repeats the pitch class of 48 and 72.
  const std::vector<Case> cases = {
      {"a melody over block chords on one channel",
       {Note(0, 400, 48), Note(0, 400, 52), Note(0, 400, 55), Note(0, 400, 72), Note(500, 900, 48), Note(500, 900, 52),
        Note(500, 900, 55), Note(500, 900, 74)},
       {"72@0-400 74@500-900", "55@0-400 55@500-900", "52@0-400 52@500-900", "48@0-400 48@500-900"}},
      {"a lone note under a held melody goes to the bass",
       {Note(0, 2000, 72), Note(500, 900, 48)},
       {"72@0-2000", "", "", "48@500-900"}},
      {"a higher note cuts the melody's sounding note",
       {Note(0, 1000, 72), Note(500, 900, 74)},
       {"72@0-500* 74@500-900", "", "", ""}},
      {"within a clock of the melody's note a note goes to a fill",
       {Note(0, 1000, 72), Note(15, 900, 74)},
       {"72@0-1000", "74@15-900", "", ""}},
      {"five notes: the highest, the lowest and new pitch classes between",
       {Note(0, 400, 48), Note(0, 400, 60), Note(0, 400, 64), Note(0, 400, 67), Note(0, 400, 72)},
       {"72@0-400", "67@0-400", "64@0-400", "48@0-400"}},
      {"a unison doubling counts once", {Note(0, 400, 60, 0), Note(3, 300, 60, 1)}, {"60@0-400", "", "", ""}},
      {"a note shorter than a clock lasts one", {Note(0, 5, 60)}, {"60@0-21", "", "", ""}},
      {"drums have a voice of their own",
       {Note(0, 400, 72), Note(0, 400, 60), Note(0, 400, 55), Note(0, 100, 36, 9)},
       {"72@0-400", "60@0-400", "36@0-100", "55@0-400"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const VoiceSpread spread = SpreadVoices(c.notes, kClock);
    for (int v = 0; v < kVoices; ++v) EXPECT_EQ(Describe(spread.voices[v]), c.voices[v]) << "voice " << v;
  }
}

TEST(SpreadVoices, CountsTheGroupsTheLimitAndWhatIsLeftOut) {
  std::vector<SongNote> notes;
  for (int key : {48, 52, 55, 60, 64, 67}) notes.push_back(Note(0, 400, key));  // six notes, a limit of four
  notes.push_back(Note(2, 400, 64, 1));                                         // a unison doubling
  notes.push_back(Note(500, 900, 60));
  const VoiceSpread spread = SpreadVoices(notes, kClock);
  EXPECT_EQ(spread.onsetGroups, 2u);
  EXPECT_EQ(spread.distinctNotes, 7u);
  // Four of the first group's six distinct notes fit, plus the single note of the second. The
  // other three of the eight notes count as doubled, not dropped, since the six hold only the
  // pitch classes C, E and G, each twice.
  EXPECT_EQ(spread.voiceLimit, 5u);
  EXPECT_EQ(spread.doubled, 3u);  // the unison, and two of the six beyond four
  EXPECT_EQ(spread.dropped, 0u);
}

// A doubling channel's notes take a voice only where one is free, and cut
// nothing.
TEST(SpreadVoices, ADoublingTakesOnlyFreeVoices) {
  SongNote doubled = Note(0, 400, 84, 1);
  doubled.doubling = true;
  SongNote later = Note(500, 900, 86, 1);
  later.doubling = true;
  // Both doubling notes are higher than the held 72, and 86 starts well over a clock later, where
  // an ordinary higher note would cut the melody. The list is also out of start order, with the
  // bass at 0 after the note at 500 ms.
  const VoiceSpread spread = SpreadVoices({Note(0, 1000, 72), doubled, later, Note(0, 1000, 48)}, kClock);
  EXPECT_EQ(Describe(spread.voices[kMelodyVoice]), "72@0-1000");
  EXPECT_EQ(Describe(spread.voices[kFillVoice]), "84@0-400 86@500-900");
  EXPECT_EQ(Describe(spread.voices[kBassVoice]), "48@0-1000");
}

}  // namespace
}  // namespace orvanex
