#include "velm/SetupDataChunk.h"

#include <cstring>
#include <gtest/gtest.h>

#include "tests/support/VelmAssembler.h"

namespace orvanex {
namespace {

using test::Hex;
using test::ToHex;

// Every slot unused (bank 0xFF); the other bytes of an unused slot are never
// read, so they hold a pattern that would show if they were.
SetupRecord EmptySetup() {
  SetupRecord setup;
  std::memset(&setup, 0xEE, sizeof setup);
  for (std::uint8_t j = 0; j < 8; ++j) {
    setup.slots[j].slot = j;
    setup.slots[j].bank = 0xFF;
  }
  return setup;
}

// The piano voice: bank 0, program 0, window flags F1 and its twelve bytes.
void UsePiano(SetupRecord& setup, int j) {
  const auto bytes = Hex("00 00 F1 21 7B 8C A0 31 57 8C 00 00 11 22 44");
  std::memcpy(&setup.slots[j].bank, bytes.data(), bytes.size());
}

std::string Written(const SetupRecord& setup, std::uint16_t tempo) {
  SetupDataChunk chunk(setup, tempo);
  ByteBuffer out;
  chunk.Write(out);
  return ToHex(out);
}

TEST(SetupDataChunkTest, PianoAtTempo120) {
  SetupRecord setup = EmptySetup();
  UsePiano(setup, 0);
  // 30-byte payload: rate message (rate byte 0x11 for tempo 120), then the
  // voice message of slot 0 with the slot's 16 bytes unchanged.
  EXPECT_EQ(Written(setup, 120), ToHex(Hex(R"("Mtsu" 00 00 00 1E
      FF F0 05 43 02 80 11 F7
      FF F0 13 43 02  00 00 00 F1 21 7B 8C A0 31 57 8C 00 00 11 22 44  F7)")));
}

TEST(SetupDataChunkTest, UsedSlotsInSlotOrderAfterOneRateMessage) {
  SetupRecord setup = EmptySetup();
  UsePiano(setup, 3);
  UsePiano(setup, 1);
  setup.slots[3].program = 0x30;
  // 8 + 2 * 22 = 52 = 0x34 bytes; slot 1 before slot 3. Tempo 486: 0x03.
  EXPECT_EQ(Written(setup, 486), ToHex(Hex(R"("Mtsu" 00 00 00 34
      FF F0 05 43 02 80 03 F7
      FF F0 13 43 02  01 00 00 F1 21 7B 8C A0 31 57 8C 00 00 11 22 44  F7
      FF F0 13 43 02  03 00 30 F1 21 7B 8C A0 31 57 8C 00 00 11 22 44  F7)")));
}

TEST(SetupDataChunkTest, NoSlotInUseIsTheHeaderAlone) {
  EXPECT_EQ(Written(EmptySetup(), 120), "4D 74 73 75 00 00 00 00");
}

}  // namespace
}  // namespace orvanex
