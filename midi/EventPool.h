#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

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

  // A block, or nullptr when the heap cannot give a new slab. Inline while
  // a free block or the newest slab's rest has one.
  [[nodiscard]] static void* Allocate() noexcept {
    Blocks& b = blocks_;
    void* block;
    if (b.free != nullptr) {
      block = b.free;
      Unpoison(block);
      b.free = static_cast<FreeBlock*>(block)->next;
    } else if (b.bump != b.bumpEnd) {
      block = b.bump;
      b.bump += kBlockSize;
      Unpoison(block);
    } else {
      return AllocateFromNewSlab();
    }
    if (++b.inUse > b.highWater) b.highWater = b.inUse;
    return block;
  }
  static void Release(void* block) noexcept {
    if (block == nullptr) return;
    Blocks& b = blocks_;
    static_cast<FreeBlock*>(block)->next = b.free;
    b.free = static_cast<FreeBlock*>(block);
    Poison(block);
    --b.inUse;
  }

  // When no block of this thread is in use: frees its slabs but one, sized
  // to what the last conversions needed (at most kKeptBlocks).
  static void Trim() noexcept;
  static constexpr std::size_t kKeptBlocks = 8192;  // 384 KiB

  // Blocks of this thread in use, and slabs it holds.
  [[nodiscard]] static std::size_t BlocksInUse() noexcept { return blocks_.inUse; }
  [[nodiscard]] static std::size_t Slabs() noexcept;

 private:
  struct FreeBlock {
    FreeBlock* next;
  };
  // The thread's blocks: free ones chained through their first bytes, and
  // the newest slab's rest, handed out from its start (bump) so that it is
  // never walked. Plain data, so that it is reached without a guard; the
  // slabs themselves belong to an object of EventPool.cpp that frees them
  // when the thread ends. Under AddressSanitizer every block not in use is
  // poisoned, so a use after delete or a second delete of an event is
  // reported as it would be on the heap.
  struct Blocks {  // all zero at the start
    FreeBlock* free;
    std::uint8_t* bump;
    std::uint8_t* bumpEnd;
    std::size_t inUse;
    std::size_t highWater;  // most blocks in use at once since the last Trim
  };
  static inline constinit thread_local Blocks blocks_{};

  static void* AllocateFromNewSlab() noexcept;
  static void Poison(void* block) noexcept {
#if defined(__SANITIZE_ADDRESS__)
    ASAN_POISON_MEMORY_REGION(block, kBlockSize);
#else
    (void)block;
#endif
  }
  static void Unpoison(void* block) noexcept {
#if defined(__SANITIZE_ADDRESS__)
    ASAN_UNPOISON_MEMORY_REGION(block, kBlockSize);
#else
    (void)block;
#endif
  }

  friend class EventPoolSlabs;
};

}  // namespace orvanex
