#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "midi/MidiEvent.h"

namespace orvanex {

// The note-ons of an SMF still waiting for their note-offs: one first-in
// first-out queue per track, channel and key. Only queues that hold a note
// exist, in one open-addressing table keyed by track (16 bits), channel (4)
// and key (7), so memory grows with the open notes, not with the number of
// tracks or keys. Every open note is also chained to its track, so that an
// End of Track closes the track's notes without a search. The events are
// not owned; they already sit in the reader's event list.
class SmfOpenNotes {
 public:
  // Room for the chains of tracks 0 to count - 1 (tracks past them still
  // get theirs), so that a file's tracks cost one allocation.
  void ReserveTracks(std::uint32_t count) { trackHead_.reserve(count); }
  // Joins the tail of the note's queue.
  void Open(std::uint32_t track, std::uint8_t channel, std::uint8_t key, MidiEvent* noteOn);
  // The head of the note's queue, if any, ends at `tick` and leaves it. A
  // note-off that finds no open note changes nothing.
  void Close(std::uint32_t track, std::uint8_t channel, std::uint8_t key, std::uint32_t tick);
  // Every open note of the track ends at `tick` (its End of Track).
  void CloseTrack(std::uint32_t track, std::uint32_t tick);

  [[nodiscard]] bool Empty() const { return used_ == 0; }

 private:
  static constexpr std::int32_t kNone = -1;
  static constexpr std::uint32_t kNoKey = 0xFFFFFFFF;  // an empty slot
  struct Node {
    MidiEvent* event;
    std::uint32_t key;       // the queue's table key
    std::int32_t next;       // next younger note of the same queue, or kNone
    std::int32_t trackPrev;  // the track's chain of open notes
    std::int32_t trackNext;
  };
  struct Slot {
    std::uint32_t key;  // kNoKey: empty
    std::int32_t head;  // oldest
    std::int32_t tail;  // youngest
  };

  static std::uint32_t Key(std::uint32_t track, std::uint8_t channel, std::uint8_t key) {
    return (track << 11) | (std::uint32_t{channel} << 7) | key;
  }
  [[nodiscard]] std::size_t Home(std::uint32_t key) const;
  // The slot holding key, or the empty slot where it would go.
  [[nodiscard]] std::size_t Find(std::uint32_t key) const;
  void Erase(std::size_t slot);
  void GrowTable();
  std::int32_t NewNode(MidiEvent* event, std::uint32_t key, std::uint32_t track);
  std::int32_t AppendNode();  // a node at the end of the pool
  void FreeNode(std::int32_t index, std::uint32_t track);

  std::vector<Slot> table_;  // linear probing, size a power of two, at most half full
  std::size_t used_ = 0;     // queues in the table
  // The node pool in chunks, which never move: growing it copies nothing
  // and needs no second block while it grows. Freed nodes are chained
  // through next.
  static constexpr std::size_t kChunkBits = 10;  // 1024 nodes, 24 KiB
  static constexpr std::size_t kChunkNodes = std::size_t{1} << kChunkBits;
  static constexpr std::size_t kChunkMask = kChunkNodes - 1;
  Node& At(std::int32_t i) {
    return chunks_[static_cast<std::size_t>(i) >> kChunkBits][static_cast<std::size_t>(i) & kChunkMask];
  }
  std::vector<std::unique_ptr<Node[]>> chunks_;
  std::size_t nodeCount_ = 0;
  std::int32_t freeHead_ = kNone;
  std::vector<std::int32_t> trackHead_;  // per track, its youngest open note
};

}  // namespace orvanex
