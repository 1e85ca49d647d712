#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "midi/MidiEvent.h"

namespace orvanex {

// The note-ons of an SMF still waiting for their note-offs: one first-in
// first-out queue per track, channel and key. Only queues that hold a note
// exist, in one table keyed by track (16 bits), channel (4) and key (7), so
// memory grows with the open notes, not with the number of tracks. The
// events are not owned; they already sit in the reader's event list.
class SmfOpenNotes {
 public:
  // Joins the tail of the note's queue.
  void Open(std::uint32_t track, std::uint8_t channel, std::uint8_t key, MidiEvent* noteOn);
  // The head of the note's queue, if any, ends at `tick` and leaves it. A
  // note-off that finds no open note changes nothing.
  void Close(std::uint32_t track, std::uint8_t channel, std::uint8_t key, std::uint32_t tick);
  // Every open note of the track ends at `tick` (its End of Track).
  void CloseTrack(std::uint32_t track, std::uint32_t tick);

  [[nodiscard]] bool Empty() const { return queues_.empty(); }

 private:
  static constexpr std::int32_t kNone = -1;
  struct Node {
    MidiEvent* event;
    std::int32_t next;  // next younger note of the same queue, or kNone
  };
  struct Queue {
    std::int32_t head;  // oldest
    std::int32_t tail;  // youngest
  };

  static std::uint32_t Key(std::uint32_t track, std::uint8_t channel, std::uint8_t key) {
    return (track << 11) | (std::uint32_t{channel} << 7) | key;
  }
  std::int32_t NewNode(MidiEvent* event);
  void FreeNode(std::int32_t index);

  std::map<std::uint32_t, Queue> queues_;
  std::vector<Node> nodes_;       // pool; freed nodes are chained through next
  std::int32_t freeHead_ = kNone;
};

}  // namespace orvanex
