/*
 * Pairs note-offs with the note-ons still open. A hash table with linear probing maps a track,
 * channel and key to a first-in, first-out queue of nodes, and each open node is also linked into
 * its track's list. Open appends to a queue, Close ends the oldest note in one, and CloseTrack
 * ends whatever a track still has open. Nodes are addressed by index, and freed ones are chained
 * through next for reuse.
 */
#include "midi/SmfOpenNotes.h"

#include "base/ErrorCodes.h"

namespace orvanex {

namespace {
constexpr std::size_t kFirstTableSize = 256;  // slots; a power of two
}

std::size_t SmfOpenNotes::Home(std::uint32_t key) const {
  // Fibonacci hashing: the top bits of key times 2^64 / golden ratio.
  const std::uint64_t mixed = std::uint64_t{key} * 0x9E3779B97F4A7C15ull;
  // The mask works only for a power of two, which doubling from 256 preserves.
  return static_cast<std::size_t>(mixed >> 32) & (table_.size() - 1);
}

// Returns the slot that holds the key, or the empty slot where it would go. The table must not be
// empty, and the search ends because Open keeps at least half the slots free.
std::size_t SmfOpenNotes::Find(std::uint32_t key) const {
  const std::size_t mask = table_.size() - 1;
  std::size_t i = Home(key);
  while (table_[i].key != key && table_[i].key != kNoKey) i = (i + 1) & mask;
  return i;
}

// Backward-shift deletion: later slots of the probe run move up, so no
// tombstones pile up.
void SmfOpenNotes::Erase(std::size_t slot) {
  const std::size_t mask = table_.size() - 1;
  std::size_t hole = slot;
  // With the hole at 5, an entry at 6 whose home is 5 moves up, since a lookup starting at 5 would
  // otherwise stop at the gap. An entry whose home is 6 stays.
  for (std::size_t j = (hole + 1) & mask; table_[j].key != kNoKey; j = (j + 1) & mask) {
    const std::size_t home = Home(table_[j].key);
    // The entry at j stays when its home lies cyclically in (hole, j].
    const bool stays = hole <= j ? (hole < home && home <= j) : (hole < home || home <= j);
    if (stays) continue;
    table_[hole] = table_[j];
    hole = j;
  }
  table_[hole].key = kNoKey;
  --used_;
}

void SmfOpenNotes::GrowTable() {
  std::vector<Slot> old;
  old.swap(table_);
  // A slot's place depends on the table size, so entries are inserted anew. Their node indices
  // stay valid.
  table_.assign(old.empty() ? kFirstTableSize : old.size() * 2, Slot{kNoKey, kNone, kNone});
  for (const Slot& s : old)
    if (s.key != kNoKey) table_[Find(s.key)] = s;
}

std::int32_t SmfOpenNotes::AppendNode() {
  // Every node is a note-on in the event list, whose count is an int32.
  if (nodeCount_ >= 0x7FFFFFFF) Throw(ConversionFailure::kMalformedSmf);
  if ((nodeCount_ & kChunkMask) == 0) chunks_.push_back(std::make_unique<Node[]>(kChunkNodes));
  return static_cast<std::int32_t>(nodeCount_++);
}

inline std::int32_t SmfOpenNotes::NewNode(MidiEvent* event, std::uint32_t key, std::uint32_t track) {
  std::int32_t index;
  if (freeHead_ != kNone) {
    index = freeHead_;
    freeHead_ = At(index).next;
  } else {
    index = AppendNode();
  }
  // Resized before the reference below is taken, since resizing may move the heads.
  if (track >= trackHead_.size()) trackHead_.resize(std::size_t{track} + 1, kNone);
  std::int32_t& first = trackHead_[track];
  At(index) = {event, key, kNone, kNone, first};
  if (first != kNone) At(first).trackPrev = index;
  first = index;
  return index;
}

void SmfOpenNotes::FreeNode(std::int32_t index, std::uint32_t track) {
  Node& node = At(index);
  if (node.trackPrev != kNone) At(node.trackPrev).trackNext = node.trackNext;
  else trackHead_[track] = node.trackNext;
  if (node.trackNext != kNone) At(node.trackNext).trackPrev = node.trackPrev;
  node = {nullptr, kNoKey, freeHead_, kNone, kNone};
  freeHead_ = index;
}

void SmfOpenNotes::Open(std::uint32_t track, std::uint8_t channel, std::uint8_t key, MidiEvent* noteOn) {
  const std::uint32_t k = Key(track, channel, key);
  // Growth comes before Find, because it moves slots. In a table of 256, the check first grows it
  // with 128 keys in use.
  if ((used_ + 1) * 2 > table_.size()) GrowTable();
  const std::int32_t node = NewNode(noteOn, k, track);
  Slot& slot = table_[Find(k)];
  if (slot.key == kNoKey) {
    slot = {k, node, node};
    ++used_;
  } else {
    At(slot.tail).next = node;
    slot.tail = node;
  }
}

void SmfOpenNotes::Close(std::uint32_t track, std::uint8_t channel, std::uint8_t key, std::uint32_t tick) {
  // Also keeps Find away from a table that was never allocated.
  if (used_ == 0) return;
  const std::size_t i = Find(Key(track, channel, key));
  Slot& slot = table_[i];
  if (slot.key == kNoKey) return;
  const std::int32_t head = slot.head;
  const Node& node = At(head);
  node.event->SetEndTick(tick);
  // next must be read before FreeNode, which reuses that field for the free list.
  if (node.next == kNone) Erase(i);
  else slot.head = node.next;
  FreeNode(head, track);
}

void SmfOpenNotes::CloseTrack(std::uint32_t track, std::uint32_t tick) {
  if (track >= trackHead_.size()) return;
  for (std::int32_t n = trackHead_[track]; n != kNone;) {
    Node& node = At(n);
    // Saved because the node is overwritten below.
    const std::int32_t next = node.trackNext;
    node.event->SetEndTick(tick);
    // The first note of a queue met here takes the whole queue out.
    if (const std::size_t i = Find(node.key); table_[i].key != kNoKey) Erase(i);
    // Neighbours' track links need no repair, as the whole track list is being dropped.
    node = {nullptr, kNoKey, freeHead_, kNone, kNone};
    freeHead_ = n;
    n = next;
  }
  trackHead_[track] = kNone;
}

}  // namespace orvanex
