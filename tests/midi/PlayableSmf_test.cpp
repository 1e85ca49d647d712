// The check that a MIDI file can be played whole before the synthesiser
// gets it.
#include "midi/PlayableSmf.h"

#include <gtest/gtest.h>

#include "tests/support/SmfBuilder.h"

namespace orvanex {
namespace {

using test::SmfBuilder;
using test::TrackBuilder;

// A MIDI file the synthesiser could only play a part of is refused, with
// where it goes wrong; the font is not to blame.
TEST(PlayableSmf, RefusesWhatCannotBeReadWhole) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> smf;
    std::string reason;  // empty: playable
  };
  const std::vector<std::uint8_t> good =
      SmfBuilder(0, 480)
          .Track(TrackBuilder().Delta(0).NoteOn(0, 60, 100).Delta(960).NoteOff(0, 60).Delta(0).EndOfTrack())
          .Build();
  std::vector<std::uint8_t> fiveBytes =
      SmfBuilder(0, 480)
          .Track(TrackBuilder().Raw({0x81, 0x80, 0x80, 0x80, 0x00}).NoteOn(0, 60, 100).Delta(0).EndOfTrack())
          .Build();
  std::vector<std::uint8_t> noEnd = SmfBuilder(0, 480).Track(TrackBuilder().Delta(0).NoteOn(0, 60, 100)).Build();
  std::vector<std::uint8_t> cut(good.begin(), good.end() - 3);
  std::vector<std::uint8_t> fewerTracks =
      SmfBuilder(1, 480).ClaimTracks(2).Track(TrackBuilder().Delta(0).EndOfTrack()).Build();
  for (const Case& c :
       {Case{"good", good, ""}, Case{"five-byte delta", fiveBytes, "at byte 22: a delta time of more than four bytes"},
        Case{"no End of Track", noEnd, "at byte 26: a track without End of Track"},
        Case{"cut", cut, "at byte 14: a chunk runs past the end of the file"},
        Case{"fewer tracks", fewerTracks, "at byte 26: fewer track chunks than the header says"}}) {
    std::string reason;
    EXPECT_EQ(PlayableSmf(c.smf, &reason), c.reason.empty()) << c.name;
    EXPECT_EQ(reason, c.reason) << c.name;
  }
}

}  // namespace
}  // namespace orvanex
