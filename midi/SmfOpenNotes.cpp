#include "midi/SmfOpenNotes.h"

#include "base/ErrorCodes.h"

namespace orvanex {

std::int32_t SmfOpenNotes::NewNode(MidiEvent* event) {
  if (freeHead_ != kNone) {
    const std::int32_t index = freeHead_;
    freeHead_ = nodes_[static_cast<std::size_t>(index)].next;
    nodes_[static_cast<std::size_t>(index)] = {event, kNone};
    return index;
  }
  // Every node is a note-on in the event list, whose count is an int32.
  if (nodes_.size() >= 0x7FFFFFFF) throw kErrMalformedSmf;
  nodes_.push_back({event, kNone});
  return static_cast<std::int32_t>(nodes_.size() - 1);
}

void SmfOpenNotes::FreeNode(std::int32_t index) {
  nodes_[static_cast<std::size_t>(index)] = {nullptr, freeHead_};
  freeHead_ = index;
}

void SmfOpenNotes::Open(std::uint32_t track, std::uint8_t channel, std::uint8_t key, MidiEvent* noteOn) {
  const std::int32_t node = NewNode(noteOn);
  auto [it, fresh] = queues_.try_emplace(Key(track, channel, key), Queue{node, node});
  if (!fresh) {
    nodes_[static_cast<std::size_t>(it->second.tail)].next = node;
    it->second.tail = node;
  }
}

void SmfOpenNotes::Close(std::uint32_t track, std::uint8_t channel, std::uint8_t key, std::uint32_t tick) {
  auto it = queues_.find(Key(track, channel, key));
  if (it == queues_.end()) return;
  const std::int32_t head = it->second.head;
  Node& node = nodes_[static_cast<std::size_t>(head)];
  node.event->SetEndTick(tick);
  if (node.next == kNone) {
    queues_.erase(it);
  } else {
    it->second.head = node.next;
  }
  FreeNode(head);
}

void SmfOpenNotes::CloseTrack(std::uint32_t track, std::uint32_t tick) {
  auto first = queues_.lower_bound(Key(track, 0, 0));
  auto last = queues_.lower_bound(Key(track + 1, 0, 0));
  for (auto it = first; it != last; ++it) {
    for (std::int32_t n = it->second.head; n != kNone;) {
      const std::int32_t next = nodes_[static_cast<std::size_t>(n)].next;
      nodes_[static_cast<std::size_t>(n)].event->SetEndTick(tick);
      FreeNode(n);
      n = next;
    }
  }
  queues_.erase(first, last);
}

}  // namespace orvanex
