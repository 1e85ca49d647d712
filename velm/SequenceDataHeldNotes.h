#pragma once

#include <array>
#include <bit>
#include <cstdint>

namespace orvanex {

// The part of a note not written yet because its gate would pass 16511
// units: the key, the tick its next part starts at and the ticks left.
struct HeldNote {
  std::uint32_t key = 0;
  std::int64_t nextTick = 0;
  std::int64_t remaining = 0;
};

// The held-note table, one entry per channel 0-3 and key 0-127. A bit set
// per held entry lets a visit touch only the held notes, in table order
// (channel, then key), so an event costs nothing while no note is held.
class SequenceDataHeldNotes {
 public:
  // The entry of (channel, key mod 128), now held.
  HeldNote& Hold(std::uint32_t channel, std::uint32_t key) {
    const std::uint32_t slot = channel * 128 + key % 128;
    std::uint64_t& word = held_[slot / 64];
    const std::uint64_t bit = std::uint64_t{1} << (slot % 64);
    if ((word & bit) == 0) ++count_;
    word |= bit;
    return entries_[slot];
  }

  // Whether (channel, key mod 128) is held.
  [[nodiscard]] bool Holds(std::uint32_t channel, std::uint32_t key) const {
    const std::uint32_t slot = channel * 128 + key % 128;
    return (held_[slot / 64] & (std::uint64_t{1} << (slot % 64))) != 0;
  }

  // Clears an entry given by Hold or ForEach.
  void Release(const HeldNote& entry) {
    const auto slot = static_cast<std::uint32_t>(&entry - entries_.data());
    std::uint64_t& word = held_[slot / 64];
    const std::uint64_t bit = std::uint64_t{1} << (slot % 64);
    if ((word & bit) != 0) --count_;
    word &= ~bit;
  }

  [[nodiscard]] std::int32_t Count() const { return count_; }

  // Calls visit(channel, entry) for each held entry in table order. The
  // visit may release the entry it is given.
  template <typename Visit>
  void ForEach(Visit&& visit) {
    for (std::uint32_t w = 0; w < held_.size(); ++w) {
      for (std::uint64_t bits = held_[w]; bits != 0; bits &= bits - 1) {
        const std::uint32_t slot = w * 64 + static_cast<std::uint32_t>(std::countr_zero(bits));
        visit(slot / 128, entries_[slot]);
      }
    }
  }

 private:
  std::array<HeldNote, 4 * 128> entries_{};
  std::array<std::uint64_t, 4 * 128 / 64> held_{};
  std::int32_t count_ = 0;
};

}  // namespace orvanex
