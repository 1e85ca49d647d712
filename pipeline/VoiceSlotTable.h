#pragma once

#include <cstdint>

namespace orvanex {

// The eight voice slots of one file while events are prepared: a bank and a
// program byte each, both 255 while the slot is free.
class VoiceSlotTable {
 public:
  static constexpr int kSlotCount = 8;
  static constexpr std::uint8_t kFree = 255;

  // First slot whose program equals `program` (the bank is not compared); -1 if none.
  [[nodiscard]] int FindSlotByProgram(std::uint8_t program) const {
    for (int i = 0; i < kSlotCount; ++i)
      if (program_[i] == program) return i;
    return -1;
  }
  // First slot whose program is 255; -1 if none.
  [[nodiscard]] int FindFreeSlot() const { return FindSlotByProgram(kFree); }

  void Set(int slot, std::uint8_t bank, std::uint8_t program) {
    bank_[slot] = bank;
    program_[slot] = program;
  }
  [[nodiscard]] std::uint8_t Bank(int slot) const { return bank_[slot]; }
  [[nodiscard]] std::uint8_t Program(int slot) const { return program_[slot]; }

 private:
  std::uint8_t bank_[kSlotCount] = {kFree, kFree, kFree, kFree, kFree, kFree, kFree, kFree};
  std::uint8_t program_[kSlotCount] = {kFree, kFree, kFree, kFree, kFree, kFree, kFree, kFree};
};

}  // namespace orvanex
