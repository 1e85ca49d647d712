/*
 * Runs a table of song and output lengths through SpeedWarning and compares the whole text, or its
 * absence, with what each row expects.
 */
#include "job/SpeedLogLine.h"

#include <gtest/gtest.h>

namespace orvanex {
namespace {

TEST(SpeedWarning, SaysHowLateOrEarlyPastTwoPercentAndWhatKeepsTheSpeed) {
  struct Case {
    const char* name;
    // In order: whether the speed was measured, the song's seconds, the VELM file's seconds.
    SongSpeed speed;
    ArrangeAdvice advice;
    const char* text;  // nullptr: no warning
  };
  // The percentage is taken of the song's length: 80 against 60 seconds is 20 / 80 = 25.0% faster.
  // Exactly 2% either way stays silent, as does 59.32 against 60, about 1.1%. A zero length song
  // gives nothing to divide by and expects no warning.
  const Case cases[] = {
      {"late",
       {true, 100.0, 106.3},
       ArrangeAdvice::kCommandLine,
       "WARNING: The VELM file ends 6.3 seconds later than the song (6.3% slower); convert with --arrange to keep "
       "the song's speed."},
      {"early",
       {true, 80.0, 60.0},
       ArrangeAdvice::kCommandLine,
       "WARNING: The VELM file ends 20.0 seconds earlier than the song (25.0% faster); convert with --arrange to "
       "keep the song's speed."},
      {"late, desktop",
       {true, 50.0, 51.5},
       ArrangeAdvice::kDesktop,
       "WARNING: The VELM file ends 1.5 seconds later than the song (3.0% slower); tick Arrange for the QB-1 to "
       "keep the song's speed."},
      {"early, desktop",
       {true, 10.0, 9.7},
       ArrangeAdvice::kDesktop,
       "WARNING: The VELM file ends 0.3 seconds earlier than the song (3.0% faster); tick Arrange for the QB-1 to "
       "keep the song's speed."},
      {"2% exactly", {true, 100.0, 102.0}, ArrangeAdvice::kCommandLine, nullptr},
      {"2% early", {true, 100.0, 98.0}, ArrangeAdvice::kCommandLine, nullptr},
      {"120 bpm played at 121.375", {true, 60.0, 59.32}, ArrangeAdvice::kCommandLine, nullptr},
      {"not measured", {false, 100.0, 200.0}, ArrangeAdvice::kCommandLine, nullptr},
      {"a song of no length", {true, 0.0, 1.0}, ArrangeAdvice::kCommandLine, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<std::string> warning = SpeedWarning(c.speed, c.advice);
    // The message after << is evaluated only when the check fails, so *warning is never read from
    // an empty optional.
    if (c.text == nullptr) EXPECT_FALSE(warning.has_value()) << *warning;
    else EXPECT_EQ(warning.value_or(""), c.text);
  }
}

}  // namespace
}  // namespace orvanex
