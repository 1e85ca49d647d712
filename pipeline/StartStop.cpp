#include "pipeline/StartStop.h"

#include "midi/EventOwnership.h"

namespace orvanex {

namespace {

bool HasKind(const EventList& events, bool (*test)(std::int32_t kind)) {
  for (std::int32_t i = 0; i < events.Count(); ++i)
    if (test(events.At(i)->Kind())) return true;
  return false;
}

// The end of the list's last event: a note-on ends at its end tick, any
// other event at its start tick.
std::uint32_t LastEventTick(const EventList& events) {
  const MidiEvent& last = *events.At(events.Count() - 1);
  const std::uint8_t status = last.ByteAt(0);
  return status >= 0x90 && status <= 0x9F ? last.EndTick() : last.StartTick();
}

// A mark is one byte, 0x00, with end tick 0.
void AppendPoint(EventList& events, std::uint32_t tick, EventKind kind) {
  static constexpr std::uint8_t kPointByte = 0x00;
  AppendNewEvent(events, tick, 1u, &kPointByte, 0u, static_cast<std::int32_t>(kind));
}

}  // namespace

void CompleteStartStop(EventList& events) {
  const bool start = HasKind(events, [](std::int32_t kind) { return kind == StartPoint; });
  const bool stop = HasKind(events, [](std::int32_t kind) { return kind == StopPoint; });
  if (start && !stop) AppendPoint(events, LastEventTick(events), StopPoint);
  else if (stop && !start) AppendPoint(events, 0, StartPoint);
}

void AddStartStopForPhrases(EventList& events) {
  if (HasKind(events, [](std::int32_t kind) { return kind == StartPoint || kind == StopPoint; })) return;
  if (!HasKind(events, [](std::int32_t kind) { return kind >= 1 && kind <= 7; })) return;
  AppendPoint(events, LastEventTick(events), StopPoint);
  AppendPoint(events, 0, StartPoint);
}

}  // namespace orvanex
