#include "pipeline/ChannelMask.h"

#include <cstring>
#include <memory>
#include <new>

#include "midi/EventOwnership.h"

namespace orvanex {

namespace {

bool IsChannelMessage(const MidiEvent& event) { return IsChannelStatus(event.ByteAt(0)); }

// A copy of `event` whose status byte carries `channel`. Channel messages
// are at most 3 bytes; a longer one is copied through the heap.
std::unique_ptr<MidiEvent> WithChannel(const MidiEvent& event, std::uint8_t channel) {
  const std::uint32_t count = event.ByteCount();
  std::uint8_t small[16];
  std::unique_ptr<std::uint8_t[]> large;
  std::uint8_t* bytes = small;
  if (count > sizeof small) {
    large.reset(new (std::nothrow) std::uint8_t[count]);
    if (large == nullptr) Throw(ConversionFailure::kNoMemory);
    bytes = large.get();
  }
  std::memcpy(bytes, event.Bytes(), count);
  bytes[0] = static_cast<std::uint8_t>((bytes[0] & 0xF0) | channel);
  std::unique_ptr<MidiEvent> copy(new (std::nothrow)
                                      MidiEvent(event.StartTick(), count, bytes, event.EndTick(), event.Kind()));
  if (copy == nullptr) Throw(ConversionFailure::kNoMemory);
  return copy;
}

}  // namespace

void ApplyChannelMask(EventList& events, std::uint16_t mask) {
  if (mask == 0) return;
  constexpr std::uint8_t kDropped = 0xFF;
  std::uint8_t number[16];
  std::uint8_t next = 0;
  for (int channel = 0; channel < 16; ++channel) number[channel] = (mask >> channel) & 1 ? next++ : kDropped;

  // One pass deletes the dropped events (leaving null, which deleting again
  // ignores) and renumbers the kept ones, so the list stays safe to delete
  // whenever an allocation fails; then the nulls are squeezed out.
  // (A list whose channels all stay, as a read that kept only them gives,
  // has no nulls to squeeze.)
  MidiEvent** items = events.Items();
  bool dropped = false;
  for (std::int32_t i = 0; i < events.Count(); ++i) {
    const MidiEvent& event = *items[i];
    if (!IsChannelMessage(event)) continue;
    const std::uint8_t channel = event.ByteAt(0) & 0x0F;
    if (number[channel] == channel) continue;
    MidiEvent* replacement = number[channel] == kDropped ? nullptr : WithChannel(event, number[channel]).release();
    delete items[i];
    items[i] = replacement;
    dropped = dropped || replacement == nullptr;
  }
  if (dropped) FilterEvents(events, [](const MidiEvent&) { return true; });
}

int VelmChannelOf(std::uint16_t mask, int channel) {
  constexpr int kVelmChannels = 4;  // the encoder writes channels 0 to 3 only
  if (mask == 0) return channel < kVelmChannels ? channel : -1;
  if (((mask >> channel) & 1) == 0) return -1;
  int number = 0;
  for (int c = 0; c < channel; ++c) number += (mask >> c) & 1;
  return number < kVelmChannels ? number : -1;
}

ChannelUse ChannelUseOf(const EventList& events, std::uint16_t mask) {
  std::uint16_t withNotes = 0;
  for (std::int32_t i = 0; i < events.Count(); ++i) {
    const std::uint8_t status = events.At(i)->ByteAt(0);
    if ((status & 0xF0) == 0x90) withNotes |= static_cast<std::uint16_t>(1u << (status & 0x0F));
  }
  return ChannelUseOf(withNotes, mask);
}

ChannelUse ChannelUseOf(std::uint16_t withNotes, std::uint16_t mask) {
  ChannelUse use;
  use.withNotes = withNotes;
  for (int channel = 0; channel < 16; ++channel) {
    const int v = VelmChannelOf(mask, channel);
    if (v < 0) continue;
    use.chosen |= static_cast<std::uint16_t>(1u << channel);
    use.midiOfVelm[v] = static_cast<std::int8_t>(channel);
  }
  return use;
}

}  // namespace orvanex
