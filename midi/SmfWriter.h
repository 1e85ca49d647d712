#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace orvanex {

// The largest delta time a Standard MIDI File holds (four bytes).
inline constexpr std::uint32_t kMaxDelta = 0x0FFFFFFF;

// A track of a Standard MIDI File under construction: events at absolute
// ticks, written in tick order (events at one tick in the order added,
// after those of a lower `rank`), each with its full status byte (no
// running status), and an End of Track at the last event's tick. A gap
// longer than kMaxDelta is bridged by empty Text events (FF 01 00) every
// kMaxDelta ticks; the division stays.
class SmfTrack {
 public:
  void Add(std::int64_t tick, int rank, const std::vector<std::uint8_t>& bytes) {
    Add(tick, rank, bytes.data(), bytes.size());
  }
  void Add(std::int64_t tick, int rank, std::initializer_list<std::uint8_t> bytes) {
    Add(tick, rank, bytes.begin(), bytes.size());
  }
  void Add(std::int64_t tick, int rank, const std::uint8_t* bytes, std::size_t size) {
    Event e{tick, rank, static_cast<std::uint32_t>(size), 0, {}};
    if (size <= sizeof e.inline_) {
      for (std::size_t i = 0; i < size; ++i) e.inline_[i] = bytes[i];
    } else {
      e.offset = bytes_.size();
      bytes_.insert(bytes_.end(), bytes, bytes + size);
    }
    events_.push_back(e);
  }
  void Meta(std::int64_t tick, std::uint8_t type, std::string_view data);
  [[nodiscard]] std::size_t Count() const { return events_.size(); }
  // Room for this many events of this many bytes in all, so that adding
  // them moves nothing.
  void Reserve(std::size_t events, std::size_t bytes) {
    events_.reserve(events);
    bytes_.reserve(bytes);
  }

  // The "MTrk" chunk.
  void AppendChunk(std::vector<std::uint8_t>& out);
  // The most bytes AppendChunk appends, gaps that need fillers aside.
  [[nodiscard]] std::size_t MostChunkBytes() const { return 8 + bytes_.size() + (5 + 8) * events_.size() + 4; }

 private:
  // A short event's bytes in the event itself, the longer ones' in one
  // block, so that a track of a million events makes a few allocations,
  // not a million. The events stay in the order added until written.
  struct Event {
    std::int64_t tick;
    int rank;
    std::uint32_t size;
    std::size_t offset;       // into bytes_, for more than 8 bytes
    std::uint8_t inline_[8];  // up to 8 bytes
    [[nodiscard]] const std::uint8_t* Bytes(const std::vector<std::uint8_t>& block) const {
      return size <= sizeof inline_ ? inline_ : block.data() + offset;
    }
  };
  std::vector<Event> events_;
  std::vector<std::uint8_t> bytes_;
};

// "MThd" (6 bytes: format, track count, division), then the tracks.
[[nodiscard]] std::vector<std::uint8_t> WriteSmf(std::uint16_t format, std::uint16_t division,
                                                 std::vector<SmfTrack>& tracks);

// The shortest variable-length quantity: 7 bits a byte, most significant
// first, the top bit set on all but the last.
void AppendVarLength(std::vector<std::uint8_t>& out, std::uint32_t value);

}  // namespace orvanex
