#include "velm/SequenceDataNotes.h"

#include <cstdint>
#include <gtest/gtest.h>

#include "base/ByteBuffer.h"
#include "base/ErrorCodes.h"
#include "tests/support/VelmAssembler.h"

namespace orvanex {
namespace {

using test::Bytes;
using test::Hex;
using test::ToHex;

TEST(WriteDuration, OneTwoOrChainedForms) {
  struct Case {
    const char* name;
    std::int64_t value;
    const char* hex;
  };
  const Case cases[] = {
      {"zero", 0, "00"},
      {"largest one byte", 127, "7F"},
      // (128 - 128) / 128 = 0 with bit 7, (128 - 128) % 128 = 0.
      {"smallest two bytes", 128, "80 00"},
      // 255 - 128 = 127: 0 | 0x80, 127.
      {"255", 255, "80 7F"},
      // 256 - 128 = 128: 1 | 0x80, 0.
      {"256", 256, "81 00"},
      // 16511 - 128 = 16383 = 127 * 128 + 127.
      {"largest two bytes", 16511, "FF 7F"},
      // One no-operation chain link, then 1.
      {"one past", 16512, "FF 7F FF 00 01"},
      {"twice the largest", 33022, "FF 7F FF 00 FF 7F"},
      // 70000 - 4 * 16511 = 3956; 3956 - 128 = 3828 = 29 * 128 + 116: 9D 74.
      {"70000-unit rest", 70000, "FF 7F FF 00 FF 7F FF 00 FF 7F FF 00 FF 7F FF 00 9D 74"},
      // Only ticks past the signed 32-bit range give a negative difference.
      {"negative written as zero", -5, "00"},
  };
  for (const Case& c : cases) {
    ByteBuffer buffer;
    SequenceDataStream stream(buffer);
    WriteDuration(stream, c.value);
    EXPECT_EQ(ToHex(buffer), ToHex(Hex(c.hex))) << c.name;
  }
}

TEST(OctaveOf, KeyRanges) {
  struct Case {
    std::uint32_t key;
    std::int32_t octave;
  };
  const Case cases[] = {{0, -4}, {1, -3}, {12, -3}, {13, -2}, {24, -2}, {25, -1}, {36, -1}, {37, 0},  {60, 0},
                        {84, 0}, {85, 1}, {96, 1},  {97, 2},  {108, 2}, {109, 3}, {120, 3}, {121, 4}, {127, 4}};
  for (const Case& c : cases) EXPECT_EQ(OctaveOf(c.key), c.octave) << "key " << c.key;
}

TEST(WriteNote, NoteBytesAndOctaveShifts) {
  struct Step {
    std::uint32_t channel;
    std::uint32_t key;
    std::int64_t gate;
    const char* hex;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      // Octave 0 covers 37-84: index (60 - 37) / 12 = 1, note 12 (60 mod 12
      // is 0): 0x10 + 12 = 0x1C, then the gate.
      {"key 60 in octave 0", {{0, 60, 124, "1C 7C"}}},
      // Key 96 needs octave 1 (49-96): shift 00 72 01 and duration 00, then
      // 0x40 + index (96 - 49) / 12 = 3 * 16 + note 12 = 0x7C.
      {"key 96 on channel 1", {{1, 96, 124, "00 72 01 00 7C 7C"}}},
      // Channel 2 (0x80): key 24 needs octave -2 (13-60), value 0x82, index
      // 0, note 12: 0x8C. Key 0 needs -4, value 0x84, index 0, note 12: 0x8C.
      // Key 5 is outside -4's window (key 0 alone): -3, value 0x83, index
      // (5 - 1) / 12 = 0, note 5: 0x85.
      {"down to key 0 and back",
       {{2, 24, 1, "00 B2 82 00 8C 01"}, {2, 0, 2, "00 B2 84 00 8C 02"}, {2, 5, 3, "00 B2 83 00 85 03"}}},
      // Within the window the octave stays: key 48 is block 0, note 12
      // (0x0C); key 84 block 3, note 12 (0x3C); key 37 block 0, note 1.
      {"window edges", {{0, 48, 0, "0C 00"}, {0, 84, 0, "3C 00"}, {0, 37, 0, "01 00"}}},
      // Key 127 needs octave 4 (85-132): index (127 - 85) / 12 = 3, note 7;
      // channel 3 adds 0xC0: 0xC0 + 0x30 + 7 = 0xF7. Key 36 then needs -1
      // (value 0x81, window 25-72): index 0, note 12: 0xCC.
      {"channel 3 up and down", {{3, 127, 0, "00 F2 04 00 F7 00"}, {3, 36, 0, "00 F2 81 00 CC 00"}}},
  };
  for (const Case& c : cases) {
    ByteBuffer buffer;
    SequenceDataStream stream(buffer);
    ChannelOctaves octaves{};
    Bytes expected;
    for (const Step& s : c.steps) {
      WriteNote(stream, s.channel, s.key, s.gate, octaves);
      const Bytes part = Hex(s.hex);
      expected.insert(expected.end(), part.begin(), part.end());
    }
    EXPECT_EQ(ToHex(buffer), ToHex(expected)) << c.name;
  }
}

TEST(SequenceDataStream, StopsAtSixteenMebibytes) {
  ByteBuffer buffer(kMaxSequenceDataBytes - 2);
  buffer.Seek(SeekOrigin::kEnd, 0);
  SequenceDataStream stream(buffer);
  stream.Put({0x00, 0x00});  // exactly 16,777,216 bytes: still allowed
  EXPECT_EQ(stream.Size(), 16777216);
  try {
    stream.Put(0x00);
    FAIL() << "the stream grew past its limit";
  } catch (int code) {
    EXPECT_EQ(code, Code(ConversionFailure::kNoMemory));
  }
  EXPECT_EQ(buffer.Size(), 16777216);
}

TEST(SequenceDataStream, ACeilingAboveSixteenMebibytesIsSixteenMebibytes) {
  ByteBuffer buffer(kMaxSequenceDataBytes);
  buffer.Seek(SeekOrigin::kEnd, 0);  // at the end
  SequenceDataStream stream(buffer, 0x7FFFFFFF);
  EXPECT_THROW(stream.Put(0x00), int);
  EXPECT_EQ(buffer.Size(), 16777216);
}

}  // namespace
}  // namespace orvanex
