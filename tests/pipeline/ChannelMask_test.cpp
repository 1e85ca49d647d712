#include "pipeline/ChannelMask.h"

#include <gtest/gtest.h>

#include "tests/support/EventListBuilder.h"

namespace orvanex {
namespace {

using test::Describe;
using test::OwnedEvents;

// One event per channel 0 to 15 (note-ons 90+n, key 60+n), plus a tempo.
void AddEveryChannel(OwnedEvents& events) {
  events.Add(0, {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20});
  for (std::uint8_t n = 0; n < 16; ++n)
    events.Add(10u * n, {static_cast<std::uint8_t>(0x90 | n), static_cast<std::uint8_t>(60 + n), 100}, 480);
}

TEST(ApplyChannelMask, ZeroKeepsEveryChannelWithItsNumber) {
  OwnedEvents events;
  AddEveryChannel(events);
  const std::string before = Describe(events.list);
  ApplyChannelMask(events.list, 0x0000);
  EXPECT_EQ(Describe(events.list), before);
  EXPECT_EQ(events.list.Count(), 17);
}

TEST(ApplyChannelMask, AllBitsKeepEveryChannelWithItsNumber) {
  OwnedEvents events;
  AddEveryChannel(events);
  const std::string before = Describe(events.list);
  ApplyChannelMask(events.list, 0xFFFF);
  EXPECT_EQ(Describe(events.list), before);
}

TEST(ApplyChannelMask, KeptChannelsAreRenumberedInOrderOthersDeleted) {
  OwnedEvents events;
  events
      .Add(0, {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20})                         // tempo: stays
      .Add(0, {0xC0, 0x05})                                                 // channel 0: dropped
      .Add(0, {0xF0, 0x03, 0x43, 0x10, 0xF7})                               // system exclusive: stays
      .Add(10, {0x91, 0x3C, 0x64}, 100)                                     // channel 1 -> 0
      .Add(20, {0x92, 0x3E, 0x64}, 200)                                     // channel 2: dropped
      .Add(30, {0xB3, 0x07, 0x50})                                          // channel 3 -> 1
      .Add(40, {0xE3, 0x00, 0x40})                                          // channel 3 -> 1
      .Add(50, {0xFF, 0x07, 0x05, 'S', 'T', 'A', 'R', 'T'}, 0, StartPoint)  // mark: stays
      .Add(60, {0x9F, 0x40, 0x7F}, 90);                                     // channel 15: dropped
  // Mask 0x000A keeps channels 1 and 3 (shown as 2 and 4) as channels 0 and 1.
  ApplyChannelMask(events.list, 0x000A);
  EXPECT_EQ(Describe(events.list),
            "0:FF 51 03 07 A1 20 | 0:F0 03 43 10 F7 | 10:90 3C 64-100 | 30:B1 07 50 | 40:E1 00 40 | "
            "50:FF 07 05 53 54 41 52 54#8");
}

TEST(ApplyChannelMask, HighestChannelAloneBecomesChannelZero) {
  OwnedEvents events;
  AddEveryChannel(events);
  ApplyChannelMask(events.list, 0x8000);
  EXPECT_EQ(Describe(events.list), "0:FF 51 03 07 A1 20 | 150:90 4B 64-480");
}

TEST(ApplyChannelMask, LongEventKeepsItsBytesWhenRenumbered) {
  // More than 16 bytes live on the heap: the renumbered copy must take them all.
  OwnedEvents events;
  events.Add(5, {0xA2, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}, 0, 3);
  ApplyChannelMask(events.list, 0x0004);
  EXPECT_EQ(Describe(events.list), "5:A0 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11#3");
}

}  // namespace
}  // namespace orvanex

namespace orvanex {
namespace {

TEST(VelmChannelOf, FollowsTheRenumberingAndTheFourChannelLimit) {
  struct Case {
    std::uint16_t mask;
    int channel;
    int velm;
  };
  const Case cases[] = {
      {0x0000, 0, 0}, {0x0000, 3, 3},  {0x0000, 4, -1},                   // mask 0 keeps the numbers
      {0x000A, 1, 0}, {0x000A, 3, 1},  {0x000A, 2, -1},                   // channels 2 and 4 shown to the user
      {0x8200, 9, 0}, {0x8200, 15, 1}, {0x001F, 3, 3},  {0x001F, 4, -1},  // a fifth channel lands on VELM channel 4
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VelmChannelOf(c.mask, c.channel), c.velm) << std::hex << c.mask << " channel " << std::dec << c.channel;
  }
}

TEST(ChannelUseOf, ChannelsWithNoteOnsAndWhereTheMaskPutsThem) {
  test::OwnedEvents events;
  events
      .Add(0, {0xC2, 0x05})            // a program change holds no note
      .Add(0, {0x99, 0x24, 0x64}, 10)  // channel 9 (10 to the user)
      .Add(5, {0x9F, 0x3C, 0x64}, 20)  // channel 15
      .Add(6, {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20});
  const ChannelUse use = ChannelUseOf(events.list, 0x8204);
  EXPECT_EQ(use.withNotes, 0x8200);
  EXPECT_EQ(use.chosen, 0x8204);
  EXPECT_EQ(use.midiOfVelm[0], 2);
  EXPECT_EQ(use.midiOfVelm[1], 9);
  EXPECT_EQ(use.midiOfVelm[2], 15);
  EXPECT_EQ(use.midiOfVelm[3], -1);
}

}  // namespace
}  // namespace orvanex
