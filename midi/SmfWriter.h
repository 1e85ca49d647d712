#pragma once

#include <cstdint>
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
  void Add(std::int64_t tick, int rank, std::vector<std::uint8_t> bytes);
  void Meta(std::int64_t tick, std::uint8_t type, std::string_view data);
  [[nodiscard]] std::size_t Count() const { return events_.size(); }

  // The "MTrk" chunk.
  void AppendChunk(std::vector<std::uint8_t>& out);

 private:
  struct Event {
    std::int64_t tick;
    int rank;
    std::size_t sequence;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Event> events_;
};

// "MThd" (6 bytes: format, track count, division), then the tracks.
[[nodiscard]] std::vector<std::uint8_t> WriteSmf(std::uint16_t format, std::uint16_t division,
                                                 std::vector<SmfTrack>& tracks);

// The shortest variable-length quantity: 7 bits a byte, most significant
// first, the top bit set on all but the last.
void AppendVarLength(std::vector<std::uint8_t>& out, std::uint32_t value);

}  // namespace orvanex
