#include "velm/SetupDataChunk.h"

#include "velm/ExclusiveMessages.h"
#include "velm/TempoRate.h"

namespace orvanex {

namespace {
constexpr std::uint8_t kUnusedBank = 0xFF;

// FF F0, the length and the first bytes of a message of `form`.
void WriteStart(ByteBuffer& out, const ExclusiveForm& form) {
  out.Write(kExclusiveStatus, sizeof kExclusiveStatus);
  out.WriteByte(form.length);
  out.Write(form.prefix, form.prefixLength);
}
}  // namespace

SetupDataChunk::SetupDataChunk(const SetupRecord& setup, std::uint16_t tempo) : Chunk(kSetupDataId) {
  bool anyUsed = false;
  for (const VoiceSlotRecord& slot : setup.slots) anyUsed = anyUsed || slot.bank != kUnusedBank;
  if (!anyUsed) return;

  ByteBuffer scratch;
  WriteStart(scratch, kSetupRateForm);
  scratch.WriteByte(TempoRate(tempo));
  scratch.WriteByte(kEndOfExclusive);
  for (const VoiceSlotRecord& slot : setup.slots) {
    if (slot.bank == kUnusedBank) continue;
    WriteStart(scratch, kVoiceForm);
    scratch.Write(&slot, sizeof slot);  // slot, bank, program, flags, 12 voice bytes
    scratch.WriteByte(kEndOfExclusive);
  }
  SetPayload(scratch.Data(), static_cast<std::uint32_t>(scratch.Size()));
  scratch.Detach();
}

}  // namespace orvanex
