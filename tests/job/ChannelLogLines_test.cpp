/*
 * Checks the log texts made from channel masks, counts of lost notes and dropped program changes.
 * Channel sets are 16-bit masks in which bit 0 is channel 1; the data counts channels from 0 and
 * the texts from 1. Use() builds the ChannelUse that the warning, the hint and the window lines
 * read, while the other lines are made from plain lists. Whole strings are compared, so a change
 * of wording shows up here.
 */
#include "job/ChannelLogLines.h"

#include <gtest/gtest.h>

namespace orvanex {
namespace {

ChannelUse Use(std::uint16_t withNotes, std::uint16_t chosen, std::initializer_list<int> midiOfVelm) {
  ChannelUse use;
  use.withNotes = withNotes;
  use.chosen = chosen;
  int v = 0;
  // Entry v holds the MIDI channel, counted from 0, that became VELM channel v; entries after the
  // list keep their defaults. The list must not be longer than the array.
  for (int m : midiOfVelm) use.midiOfVelm[v++] = static_cast<std::int8_t>(m);
  return use;
}

TEST(ChannelLogLines, NoNotesWarning) {
  struct Case {
    const char* name;
    ChannelUse use;
    const char* expected;  // nullptr: no line
  };
  // 0x8300 has bits 8, 9 and 15 set, so channels 9, 10 and 16; 0x000F chooses channels 1 to 4. The
  // masks share no bit until 0x8301 adds bit 0, and then no line is due.
  const Case cases[] = {
      {"notes elsewhere", Use(0x8300, 0x000F, {0, 1, 2, 3}),
       "WARNING: The chosen channels hold no notes; notes are on channels 9, 10, 16."},
      {"notes on one other channel", Use(0x8000, 0x000F, {0, 1, 2, 3}),
       "WARNING: The chosen channels hold no notes; notes are on channel 16."},
      {"no notes at all", Use(0x0000, 0x000F, {0, 1, 2, 3}), "WARNING: The song holds no notes."},
      {"one chosen channel holds notes", Use(0x8301, 0x000F, {0, 1, 2, 3}), nullptr},
      {"converter did not tell", ChannelUse{}, nullptr},
  };
  for (const Case& c : cases) {
    // A default ChannelUse gives no line although an empty mask gives one: not knowing is kept
    // apart from knowing that there are no notes.
    const std::optional<std::string> line = NoNotesWarning(c.use);
    if (c.expected == nullptr) {
      EXPECT_FALSE(line.has_value()) << c.name;
    } else {
      EXPECT_EQ(line.value_or("(none)"), c.expected) << c.name;
    }
  }
}

// Each front end words its own hint; it follows the warning only when the
// notes are on other channels.
TEST(ChannelLogLines, NoNotesHintOnlyWhenNotesAreElsewhere) {
  const std::string hint = "  hint: choose other channels";
  EXPECT_EQ(NoNotesHint(Use(0x8300, 0x000F, {0, 1, 2, 3}), hint), std::optional<std::string>(hint));
  EXPECT_FALSE(NoNotesHint(Use(0x0000, 0x000F, {0, 1, 2, 3}), hint));  // the song holds none
  EXPECT_FALSE(NoNotesHint(Use(0x8301, 0x000F, {0, 1, 2, 3}), hint));  // no warning
  EXPECT_FALSE(NoNotesHint(Use(0x8300, 0x000F, {0, 1, 2, 3}), ""));    // a front end without one
}

TEST(ChannelLogLines, WindowLossLinesNameTheMidiChannelAndKeys) {
  // MIDI channels 2, 5, 10 became VELM channels 0, 1, 2.
  const ChannelUse use = Use(0x0212, 0x0212, {1, 4, 9});
  // Read {1, 210, 14, 49, 84} as VELM channel 1, 210 notes, 14 lost, keys 49 to 84. Entry 1 of the
  // list above is 4, so the line says channel 5. The last entry lost nothing and gives no line.
  const std::vector<QbWindowLoss> losses = {{1, 210, 14, 49, 84}, {2, 30, 1, 37, 72}, {0, 5, 0, 61, 96}};
  const std::vector<std::string> expected = {
      "  channel 5: 14 of 210 notes lie outside its QB-1 window (C#3 to C6)",
      "  channel 10: 1 of 30 notes lies outside its QB-1 window (C#2 to C5)",
  };
  EXPECT_EQ(WindowLossLines(use, losses), expected);
  EXPECT_TRUE(WindowLossLines(use, {}).empty());
}

TEST(ChannelLogLines, LossCountsByReasonWithAndWithoutTheWindow) {
  // The last field marks losses caused by the window; LossCountsText lists them with the others,
  // OtherLossLine leaves them out.
  const std::vector<QbLossCount> counts = {
      {"outside the window", "outsideWindow", 14, true}, {"too short", "tooShort", 2, false},
      {"displaced by another note", "displaced", 384, false}};
  EXPECT_EQ(LossCountsText(counts), "outside the window: 14, too short: 2, displaced by another note: 384");
  EXPECT_EQ(OtherLossLine(counts).value_or("(none)"),
            "WARNING: QB-1 leaves out notes for reasons other than its 3 octaves: too short: 2, displaced by another "
            "note: 384.");
  // The window's own losses have their lines already.
  EXPECT_FALSE(OtherLossLine({counts[0]}).has_value());
  EXPECT_FALSE(OtherLossLine({}).has_value());
}

TEST(ChannelLogLines, ChannelNumbersCountFromOne) {
  EXPECT_EQ(ChannelNumbers(0x0000), "");
  EXPECT_EQ(ChannelNumbers(0x0001), "1");
  EXPECT_EQ(ChannelNumbers(0x8300), "9, 10, 16");
}

TEST(ChannelLogLines, ProgramDropLinesOnePerChannel) {
  // The fields are channel, time in ms, the program asked for with its name, and the program that
  // plays instead with its name. Channel 3 has three drops, which become one line with the count
  // and the details of the first.
  const std::vector<ProgramDrop> drops = {
      {1, 480, 35, "FRET LESS", 0, "PIANO"},
      {3, 988, 40, "VIOLIN", 41, "VIOLA"},
      {3, 1976, 41, "VIOLA", 40, "VIOLIN"},
      {3, 2964, 40, "VIOLIN", 41, "VIOLA"},
      {9, 10, 7, "", 0, ""},  // a converter that names no voices
  };
  const std::vector<std::string> expected = {
      "WARNING: Channel 2: the voice slots cannot keep its program change to 35 FRET LESS at 480 ms; 0 PIANO plays "
      "instead.",
      "WARNING: Channel 4: the voice slots cannot keep 3 of its program changes; the first, to 40 VIOLIN at 988 ms, "
      "leaves 41 VIOLA playing.",
      "WARNING: Channel 10: the voice slots cannot keep its program change to 7 at 10 ms; 0 plays instead.",
  };
  EXPECT_EQ(ProgramDropLines(drops), expected);
  EXPECT_TRUE(ProgramDropLines({}).empty());
}

}  // namespace
}  // namespace orvanex
