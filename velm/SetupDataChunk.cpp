/*
 * Builds the setup payload in a scratch buffer, rate message first and then the used slots, and
 * sets it as the chunk's payload in one call.
 */
#include "velm/SetupDataChunk.h"

#include "velm/TempoRate.h"

namespace orvanex {

namespace {
constexpr std::uint8_t kUnusedBank = 0xFF;
constexpr std::uint8_t kRateMessage[] = {0xFF, 0xF0, 0x05, 0x43, 0x02, 0x80};
constexpr std::uint8_t kVoiceMessage[] = {0xFF, 0xF0, 0x13, 0x43, 0x02};
constexpr std::uint8_t kEndOfExclusive = 0xF7;
}  // namespace

SetupDataChunk::SetupDataChunk(const SetupRecord& setup, std::uint16_t tempo) : Chunk(kSetupDataId) {
  bool anyUsed = false;
  // The slots are looked through beforehand because the rate message, which is written first, must
  // be left out when no slot is used.
  for (const VoiceSlotRecord& slot : setup.slots) anyUsed = anyUsed || slot.bank != kUnusedBank;
  if (!anyUsed) return;

  ByteBuffer scratch;
  scratch.Write(kRateMessage, sizeof kRateMessage);
  scratch.WriteByte(TempoRate(tempo));
  scratch.WriteByte(kEndOfExclusive);
  for (const VoiceSlotRecord& slot : setup.slots) {
    if (slot.bank == kUnusedBank) continue;
    scratch.Write(kVoiceMessage, sizeof kVoiceMessage);
    // The record goes out as it lies in memory, so its layout is the file format. The length 0x13
    // counts 43 02, these 16 bytes and F7, 19 in all.
    scratch.Write(&slot, sizeof slot);  // slot, bank, program, flags, 12 voice bytes
    scratch.WriteByte(kEndOfExclusive);
  }
  SetPayload(scratch.Data(), static_cast<std::uint32_t>(scratch.Size()));
  scratch.Detach();
}

}  // namespace orvanex
