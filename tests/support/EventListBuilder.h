#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "midi/EventList.h"
#include "midi/EventOwnership.h"
#include "midi/MidiEvent.h"
#include "tests/support/HexBytes.h"

namespace orvanex::test {

// An EventList that owns its events for the length of a test: whatever is
// listed at the end is deleted, so a step that drops an event must delete it
// and a step that keeps one must not (the leak checker sees both).
class OwnedEvents {
 public:
  OwnedEvents() = default;
  ~OwnedEvents() { DeleteAllEvents(list); }
  OwnedEvents(const OwnedEvents&) = delete;
  OwnedEvents& operator=(const OwnedEvents&) = delete;

  OwnedEvents& Add(std::uint32_t tick, std::initializer_list<std::uint8_t> bytes, std::uint32_t endTick = 0,
                   std::int32_t kind = Ordinary) {
    return Add(tick, std::vector<std::uint8_t>(bytes), endTick, kind);
  }
  OwnedEvents& Add(std::uint32_t tick, const std::vector<std::uint8_t>& bytes, std::uint32_t endTick = 0,
                   std::int32_t kind = Ordinary) {
    AppendNewEvent(list, tick, static_cast<std::uint32_t>(bytes.size()), bytes.data(), endTick, kind);
    return *this;
  }

  EventList list;
};

// "tick:bytes" per event, joined by " | "; a note's end tick follows as
// "-end", a nonzero kind as "#kind". Example: "0:FF 51 03 07 A1 20 | 480:90 3C 64-960".
inline std::string Describe(const EventList& events) {
  std::string text;
  for (std::int32_t i = 0; i < events.Count(); ++i) {
    const MidiEvent& event = *events.At(i);
    if (i > 0) text += " | ";
    text += std::to_string(event.StartTick()) + ":";
    text += Hex(event.Bytes(), event.ByteCount());
    if (event.EndTick() != 0) text += "-" + std::to_string(event.EndTick());
    if (event.Kind() != Ordinary) text += "#" + std::to_string(event.Kind());
  }
  return text;
}

}  // namespace orvanex::test
