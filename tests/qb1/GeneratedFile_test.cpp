// Files from the generator convert to the QB-1 form.
#include <cstring>
#include <gtest/gtest.h>

#include "pipeline/VelmConverter.h"
#include "tests/qb1/QbRun.h"
#include "tests/support/EventListBuilder.h"
#include "tests/support/PianoSetup.h"
#include "tests/support/VelmAssembler.h"

namespace orvanex::qbtest {
namespace {

using test::PianoSetup;

Bytes Generate(const test::OwnedEvents& events) {
  VelmConverter converter;
  ByteBuffer out;
  EXPECT_EQ(converter.BuildFile(out, PianoSetup(), 120, 480, const_cast<EventList&>(events.list)), 0);
  return test::BufferBytes(out);
}

TEST(GeneratedFile, OneQuarterNoteConvertsByteExact) {
  // Key 60 from tick 0 to 480 at tempo 120: note byte 1C with a gate of 124
  // units of 4 ms = 496 ms. The setup data carries the tempo code 0x11 = 17,
  // so units are even: the note ends at MsToUnits(496) = 48 (24.08 -> 48).
  // QB-1 key 12 x 1 + 103 + 12 = 127 lies in piano's window 1: c = 11,
  // octave code 1, note code 15: note byte 0x7C. From 0 to 48:
  //   a = b = 48: [24][48] = E71 (36, gate 56): 7C 77
  //   a = b = 12: [6][12] = 571 (8, gate 17):   7C 2F
  //   a = b = 4:  [2][4] = 171 (2, gate 17):    7C 0F
  //   a = b = 2:  [1][2] = 110 (2, gate 2):     7C 09
  // Volume 127 has attenuation 0, which leaves piano's bytes 6 and 7.
  test::OwnedEvents events;
  events.Add(0, {0x90, 0x3C, 0x64}, 480);
  const Outcome out = ConvertFile(Generate(events));
  EXPECT_EQ(out.result, 0);
  EXPECT_EQ(Bytes(out.form.begin(), out.form.begin() + 84), SetupBlock(kPiano, 0x11));
  EXPECT_EQ(Events(out), "7C 77 7C 2F 7C 0F 7C 09");
}

TEST(GeneratedFile, SongsOfSeveralChannelsConvert) {
  test::OwnedEvents events;
  for (std::uint32_t i = 0; i < 40; ++i) {
    const auto channel = std::uint8_t(i % 4);
    events.Add(i * 120, {std::uint8_t(0x90 + channel), std::uint8_t(40 + (i * 7) % 60), 0x64}, i * 120 + 240 + i * 13);
  }
  const Outcome out = ConvertFile(Generate(events));
  EXPECT_GE(out.result, 0);
  EXPECT_GT(out.written, 84u);
}

}  // namespace
}  // namespace orvanex::qbtest
