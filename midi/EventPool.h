#pragma once

#include <cstddef>

namespace orvanex {

// Storage for MidiEvent objects: blocks of kBlockSize bytes cut from slabs
// that each thread keeps for itself, so that making and deleting an event
// costs no heap call. A deleted event's block is free again at once. Slabs
// double in size from 64 to 4096 blocks and stay at that, so n events need
// about n / 4096 heap calls and little more than their own size; Trim gives
// them back between conversions and keeps one slab for the next.
//
// A block is released on the thread that allocated it: each conversion makes
// and deletes its events on its own thread.
class EventPool {
 public:
  static constexpr std::size_t kBlockSize = 48;  // bytes, a multiple of 16

  // A block, or nullptr when the heap cannot give a new slab.
  [[nodiscard]] static void* Allocate() noexcept;
  static void Release(void* block) noexcept;

  // When no block of this thread is in use: frees its slabs but one, sized
  // to what the last conversions needed (at most kKeptBlocks).
  static void Trim() noexcept;
  static constexpr std::size_t kKeptBlocks = 8192;  // 384 KiB

  // Blocks of this thread in use, and slabs it holds.
  [[nodiscard]] static std::size_t BlocksInUse() noexcept;
  [[nodiscard]] static std::size_t Slabs() noexcept;
};

}  // namespace orvanex
