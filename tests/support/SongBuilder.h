#pragma once

// Builds an owned event list for encoder tests, one call per event:
//
//   SongBuilder song;
//   song.Note(0, 60, 0, 480)        // 90 3C 64, ticks 0 to 480
//       .Control(0, 1, 0x40, 240)   // B0 01 40 at tick 240
//       .Mark(StartPoint, 0);       // 00, kind 8
//   Encode(song.List());

#include <cstdint>
#include <initializer_list>

#include "midi/EventList.h"
#include "midi/MidiEvent.h"
#include "tests/support/EventListBuilder.h"

namespace orvanex::test {

class SongBuilder {
 public:
  SongBuilder& Event(std::uint32_t start, std::initializer_list<std::uint8_t> bytes, std::uint32_t end = 0,
                     std::int32_t kind = Ordinary) {
    events_.Add(start, bytes, end, kind);
    return *this;
  }
  // Note-on (velocity 0x64) of channel and key from start to end.
  SongBuilder& Note(std::uint8_t channel, std::uint8_t key, std::uint32_t start, std::uint32_t end) {
    return Event(start, {static_cast<std::uint8_t>(0x90 | channel), key, 0x64}, end);
  }
  SongBuilder& Control(std::uint8_t channel, std::uint8_t controller, std::uint8_t value, std::uint32_t tick) {
    return Event(tick, {static_cast<std::uint8_t>(0xB0 | channel), controller, value});
  }
  SongBuilder& Program(std::uint8_t channel, std::uint8_t program, std::uint32_t tick) {
    return Event(tick, {static_cast<std::uint8_t>(0xC0 | channel), program});
  }
  // A start or stop point as preparation makes them (one byte 00), or a
  // phrase mark as the reader makes them (a sequencer-specific meta event).
  SongBuilder& Mark(std::int32_t kind, std::uint32_t tick) {
    if (kind == StartPoint || kind == StopPoint) return Event(tick, {0x00}, 0, kind);
    return Event(tick, {0xFF, 0x7F, 0x00}, 0, kind);
  }

  [[nodiscard]] const EventList& List() const { return events_.list; }
  [[nodiscard]] MidiEvent& At(std::int32_t i) const { return *events_.list.At(i); }

 private:
  OwnedEvents events_;
};

}  // namespace orvanex::test
