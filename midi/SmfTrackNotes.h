#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "midi/MidiEvent.h"

namespace orvanex {

// The note-ons of one track still waiting for their note-offs, for a reader
// that reads a file's tracks one after another: a first-in first-out queue
// per channel and key, with its head in a table of 2048 (16 channels x 128
// keys), so that a note-off finds its note-on without a search or a hash.
// Starting the next track forgets the last one's queues in one step (a
// generation number per queue), whatever the number of tracks. The events
// are not owned; they already sit in the reader's event list.
class SmfTrackNotes {
 public:
  // Forgets the open notes of the track before (they stay open, end tick
  // as it is).
  void StartTrack() {
    ++generation_;
    if (nodes_.capacity() == 0) nodes_.reserve(kFirstNodes);  // kept from track to track
    nodes_.clear();
    free_ = kNone;
    openedCount_ = 0;
  }
  // Joins the tail of the note's queue.
  void Open(std::uint8_t channel, std::uint8_t key, MidiEvent* noteOn) {
    const std::uint32_t q = Queue(channel, key);
    const std::int32_t n = NewNode(noteOn);
    if (generationOf_[q] != generation_) {
      generationOf_[q] = generation_;
      opened_[openedCount_++] = static_cast<std::uint16_t>(q);
      head_[q] = tail_[q] = n;
    } else if (head_[q] == kNone) {
      head_[q] = tail_[q] = n;
    } else {
      nodes_[static_cast<std::size_t>(tail_[q])].next = n;
      tail_[q] = n;
    }
  }
  // The head of the note's queue, if any, ends at `tick` and leaves it. A
  // note-off that finds no open note changes nothing.
  void Close(std::uint8_t channel, std::uint8_t key, std::uint32_t tick) {
    const std::uint32_t q = Queue(channel, key);
    if (generationOf_[q] != generation_ || head_[q] == kNone) return;
    const std::int32_t n = head_[q];
    Node& node = nodes_[static_cast<std::size_t>(n)];
    node.event->SetEndTick(tick);
    head_[q] = node.next;
    node.next = free_;
    free_ = n;
  }
  // Every open note of the track ends at `tick` (its End of Track).
  void CloseAll(std::uint32_t tick) {
    for (std::size_t i = 0; i < openedCount_; ++i) {
      const std::uint16_t q = opened_[i];
      for (std::int32_t n = head_[q]; n != kNone; n = nodes_[static_cast<std::size_t>(n)].next)
        nodes_[static_cast<std::size_t>(n)].event->SetEndTick(tick);
      head_[q] = kNone;
    }
  }

 private:
  static constexpr std::int32_t kNone = -1;
  static constexpr std::size_t kFirstNodes = 256;  // open notes at once
  struct Node {
    MidiEvent* event;
    std::int32_t next;  // next younger note of the queue, or the next free node
  };
  static std::uint32_t Queue(std::uint8_t channel, std::uint8_t key) { return (std::uint32_t{channel} << 7) | key; }
  std::int32_t NewNode(MidiEvent* event) {
    if (free_ != kNone) {
      const std::int32_t n = free_;
      free_ = nodes_[static_cast<std::size_t>(n)].next;
      nodes_[static_cast<std::size_t>(n)] = {event, kNone};
      return n;
    }
    nodes_.push_back({event, kNone});
    return static_cast<std::int32_t>(nodes_.size() - 1);
  }

  std::uint32_t generation_ = 0;
  // A queue whose generation is not the track's is empty.
  std::array<std::uint32_t, 2048> generationOf_{};
  std::array<std::int32_t, 2048> head_;  // oldest, or kNone
  std::array<std::int32_t, 2048> tail_;  // youngest
  std::vector<Node> nodes_;              // freed nodes are chained through next
  std::int32_t free_ = kNone;
  std::array<std::uint16_t, 2048> opened_;  // the queues this track used, each once
  std::size_t openedCount_ = 0;
};

}  // namespace orvanex
