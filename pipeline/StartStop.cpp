#include "pipeline/StartStop.h"

#include "midi/EventOwnership.h"

namespace orvanex {

namespace {

// Bit k for every kind k (0 to 31) that some event has, in one pass.
std::uint32_t KindsHeld(const EventList& events) {
  std::uint32_t kinds = 0;
  for (std::int32_t i = 0; i < events.Count(); ++i) {
    const auto kind = static_cast<std::uint32_t>(events.At(i)->Kind());
    if (kind < 32) kinds |= 1u << kind;
  }
  return kinds;
}

constexpr std::uint32_t Bit(std::int32_t kind) { return 1u << static_cast<std::uint32_t>(kind); }
constexpr std::uint32_t kPhraseKinds = 0xFEu;  // kinds 1 to 7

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

// Both steps on the kinds the list holds; each returns them as it leaves
// them.
std::uint32_t CompleteStartStop(EventList& events, std::uint32_t kinds) {
  const bool start = (kinds & Bit(StartPoint)) != 0;
  const bool stop = (kinds & Bit(StopPoint)) != 0;
  if (start && !stop) AppendPoint(events, LastEventTick(events), StopPoint);
  else if (stop && !start) AppendPoint(events, 0, StartPoint);
  else return kinds;
  return kinds | Bit(StartPoint) | Bit(StopPoint);
}

std::uint32_t AddStartStopForPhrases(EventList& events, std::uint32_t kinds) {
  if ((kinds & (Bit(StartPoint) | Bit(StopPoint))) != 0) return kinds;
  if ((kinds & kPhraseKinds) == 0) return kinds;
  AppendPoint(events, LastEventTick(events), StopPoint);
  AppendPoint(events, 0, StartPoint);
  return kinds | Bit(StartPoint) | Bit(StopPoint);
}

}  // namespace

void CompleteStartStop(EventList& events) { (void)CompleteStartStop(events, KindsHeld(events)); }

void AddStartStopForPhrases(EventList& events) { (void)AddStartStopForPhrases(events, KindsHeld(events)); }

void CompleteMarks(EventList& events) {
  (void)AddStartStopForPhrases(events, CompleteStartStop(events, KindsHeld(events)));
}

}  // namespace orvanex
