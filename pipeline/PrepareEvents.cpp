#include "pipeline/PrepareEvents.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "midi/EventOwnership.h"
#include "pipeline/VoiceSlotTable.h"

namespace orvanex {

namespace {

// Must equal VoiceSlotTable::kFree, since the last loop of PrepareEvents compares the table's
// programs with it. MIDI data bytes end at 127, so no valid program collides with it.
constexpr std::uint8_t kNone = 255;
constexpr std::uint8_t kNoVolume = 127;

std::uint8_t StatusClass(const MidiEvent& event) { return event.ByteAt(0) >> 4; }

bool IsProgramChange(const MidiEvent& event) { return StatusClass(event) == 0xC && event.ByteCount() >= 2; }

}  // namespace

void SortEvents(EventList& events) {
  MidiEvent** const items = events.Items();
  const std::int32_t count = events.Count();
  const auto higherClass = [](const MidiEvent* a, const MidiEvent* b) { return StatusClass(*a) > StatusClass(*b); };
  // The reader lists a song in tick order; then only each tick's events
  // need their order, the same as a stable sort of the whole list gives.
  // Each run of equal ticks is put in order as it is found; a tick lower
  // than the one before sends the whole list to the stable sort, which
  // gives the same as it would have without the runs already in order
  // (they keep their events' order within each class).
  constexpr std::int32_t kShortRun = 32;  // sorted by insertion, in place
  for (std::int32_t begin = 0; begin < count;) {
    const std::uint32_t tick = items[begin]->StartTick();
    std::int32_t end = begin + 1;
    while (end < count && items[end]->StartTick() == tick) ++end;
    if (end - begin > kShortRun) {
      std::stable_sort(items + begin, items + end, higherClass);
    } else {
      for (std::int32_t i = begin + 1; i < end; ++i) {
        MidiEvent* const event = items[i];
        std::int32_t j = i;
        for (; j > begin && higherClass(event, items[j - 1]); --j) items[j] = items[j - 1];
        items[j] = event;
      }
    }
    if (end < count && items[end]->StartTick() < tick) {
      // std::stable_sort falls back to an in-place merge when no buffer is
      // to be had, so it never throws here.
      std::stable_sort(items, items + count, [&](const MidiEvent* a, const MidiEvent* b) {
        if (a->StartTick() != b->StartTick()) return a->StartTick() < b->StartTick();
        return higherClass(a, b);
      });
      return;
    }
    begin = end;
  }
}

void ScanInitialControls(SetupRecord& setup, const EventList& events) {
  std::memset(setup.bank, kNone, sizeof setup.bank);
  std::memset(setup.program, kNone, sizeof setup.program);
  std::memset(setup.volume, kNoVolume, sizeof setup.volume);
  for (std::int32_t i = 0; i < events.Count(); ++i) {
    const MidiEvent& event = *events.At(i);
    const std::uint8_t status = event.ByteAt(0);
    const std::uint8_t channel = status & 0x0F;
    // Controls at the first note's own tick still count, as classes 0xB and 0xC sort ahead of 0x9;
    // of several for one channel, the last wins.
    if (status >> 4 == 0x9) break;
    if (status >> 4 == 0xB && event.ByteCount() >= 3) {
      if (event.ByteAt(1) == 0) setup.bank[channel] = event.ByteAt(2);
      if (event.ByteAt(1) == 7) setup.volume[channel] = event.ByteAt(2);
    } else if (IsProgramChange(event)) {
      setup.program[channel] = event.ByteAt(1);
    }
  }
}

void PrepareEvents(SetupRecord& setup, EventList& events, const VoiceLibrary& bankZero, const VoiceLibrary& otherBanks,
                   ProgramsPlayed* played) {
  SortEvents(events);
  ScanInitialControls(setup, events);
  // The four played channels always start in bank 0 with a real program.
  for (int channel = 0; channel < 4; ++channel) {
    setup.bank[channel] = 0;
    if (setup.program[channel] > 127) setup.program[channel] = 0;
  }
  std::memset(setup.reserved, kNone, sizeof setup.reserved);

  VoiceSlotTable slots;
  for (int channel = 0; channel < 4; ++channel) {
    const std::uint8_t program = setup.program[channel];
    if (slots.FindSlotByProgram(program) < 0) slots.Set(slots.FindFreeSlot(), setup.bank[channel], program);
  }

  // A program change needs a slot of its own only for a program no slot
  // holds yet; with none free it is dropped.
  const auto keep = [&slots](const MidiEvent& event) {
    if (!IsProgramChange(event)) return true;
    const std::uint8_t program = event.ByteAt(1);
    if (slots.FindSlotByProgram(program) >= 0) return false;
    const int free = slots.FindFreeSlot();
    if (free < 0) return false;
    slots.Set(free, 0, program);
    return true;
  };
  if (played == nullptr) {
    FilterEvents(events, keep);
  } else {
    *played = {};
    // Room for every program change first: nothing may throw while the
    // list is filtered.
    std::size_t changes = 0;
    for (std::int32_t i = 0; i < events.Count(); ++i) changes += IsProgramChange(*events.At(i)) ? 1 : 0;
    played->dropped.reserve(changes);
    // What the file plays (the header's program, then the changes kept)
    // and what the MIDI data ask for (every change); a dropped change is
    // lost where a note after it plays another program than asked, and is
    // named once, at that note.
    std::array<std::uint8_t, 4> plays = {setup.program[0], setup.program[1], setup.program[2], setup.program[3]};
    std::array<std::uint8_t, 4> asks = {0, 0, 0, 0};
    std::array<std::optional<std::uint32_t>, 4> unnamed{};  // the tick of a dropped change not yet named
    FilterEvents(events, [&](const MidiEvent& event) {
      const bool kept = keep(event);
      const int channel = event.ByteAt(0) & 0x0F;
      if (channel >= 4) return kept;
      if (IsProgramChange(event)) {
        asks[channel] = event.ByteAt(1);
        if (kept) plays[channel] = asks[channel];
        unnamed[channel] = kept ? std::nullopt : std::optional<std::uint32_t>(event.StartTick());
      } else if (StatusClass(event) == 0x9) {
        if (played->atFirstNote[channel] < 0) played->atFirstNote[channel] = plays[channel];
        if (unnamed[channel] && asks[channel] != plays[channel])
          played->dropped.push_back({channel, *unnamed[channel], asks[channel], plays[channel]});
        unnamed[channel].reset();
      }
      return kept;
    });
  }

  for (int i = 0; i < VoiceSlotTable::kSlotCount; ++i) {
    VoiceSlotRecord& record = setup.slots[i];
    record.slot = static_cast<std::uint8_t>(i);
    record.bank = slots.Bank(i);
    record.program = slots.Program(i);
    if (record.program == kNone) continue;
    const VoiceEntry& voice = FindVoice(bankZero, otherBanks, record.bank, record.program);
    record.windowFlags = voice.windowFlags;
    std::memcpy(record.voiceBytes, voice.voiceBytes, sizeof record.voiceBytes);
  }
}

}  // namespace orvanex
