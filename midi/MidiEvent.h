#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

#include "midi/EventPool.h"

namespace orvanex {

enum EventKind : std::int32_t {
  Ordinary = 0,  // a MIDI, system-exclusive or meta event encoded as such
  // 1 to 7: phrase marks, labelled 'I', 'E', 'A', 'B', 'S', 'K', 'R'
  StartPoint = 8,
  StopPoint = 9,
  // 10 to 15: marks that no table labels
};

// A channel message's status byte (0x80-0xEF): its low four bits are the
// MIDI channel.
[[nodiscard]] constexpr bool IsChannelStatus(std::uint8_t status) { return status >= 0x80 && status <= 0xEF; }

// One timed event with its raw bytes, which always begin with a status byte
// (0x80-0xEF channel messages, 0xF0-0xFE system exclusive, 0xFF meta, 0x00
// for the start and stop points that preparation adds). Up to 16 bytes are
// kept inline; longer events own a heap copy. The objects themselves live in
// the thread's EventPool: new and delete take and give back a pool block.
class MidiEvent final {
 public:
  // Copies `count` bytes; -108 when the heap copy cannot be allocated.
  // Inline: the reader makes one for every event it lists.
  MidiEvent(std::uint32_t startTick, std::uint32_t count, const std::uint8_t* bytes, std::uint32_t endTick = 0,
            std::int32_t kind = Ordinary)
      : startTick_(startTick), count_(count), endTick_(endTick), kind_(kind) {
    if (count > sizeof inline_) CopyToHeap(bytes);
    else if (count > 0) std::memcpy(inline_, bytes, count);
  }
  virtual ~MidiEvent() {
    if (heap_ != nullptr) FreeHeap();
  }
  MidiEvent(const MidiEvent&) = delete;
  MidiEvent& operator=(const MidiEvent&) = delete;

  // std::bad_alloc (or nullptr for the nothrow form) when the pool has no
  // block and the heap no new slab.
  static void* operator new(std::size_t) {
    void* block = EventPool::Allocate();
    if (block == nullptr) throw std::bad_alloc();
    return block;
  }
  static void* operator new(std::size_t, const std::nothrow_t&) noexcept { return EventPool::Allocate(); }
  static void operator delete(void* block) noexcept { EventPool::Release(block); }
  static void operator delete(void* block, const std::nothrow_t&) noexcept { EventPool::Release(block); }

  [[nodiscard]] const std::uint8_t* Bytes() const { return heap_ != nullptr ? heap_ : inline_; }
  [[nodiscard]] std::uint8_t ByteAt(std::uint32_t i) const { return Bytes()[i]; }
  [[nodiscard]] std::uint32_t StartTick() const { return startTick_; }
  [[nodiscard]] std::uint32_t EndTick() const { return endTick_; }
  void SetEndTick(std::uint32_t tick) { endTick_ = tick; }
  [[nodiscard]] std::uint32_t ByteCount() const { return count_; }
  [[nodiscard]] std::int32_t Kind() const { return kind_; }
  // End tick minus start tick, unsigned.
  [[nodiscard]] std::uint32_t Duration() const { return endTick_ - startTick_; }

 private:
  void CopyToHeap(const std::uint8_t* bytes);  // count_ bytes
  void FreeHeap() noexcept;

  std::uint32_t startTick_;
  std::uint32_t count_;
  std::uint8_t inline_[16] = {};
  std::uint8_t* heap_ = nullptr;
  std::uint32_t endTick_;
  std::int32_t kind_;
};

}  // namespace orvanex
