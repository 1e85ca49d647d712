#include "arrange/Arrangement.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "arrange/ArrangedTempo.h"
#include "base/ByteBuffer.h"
#include "midi/EventList.h"
#include "midi/EventOwnership.h"
#include "midi/EventPool.h"
#include "midi/MidiEvent.h"
#include "midi/SmfWriter.h"
#include "midi/TempoMap.h"
#include "songinfo/SongInfo.h"

namespace orvanex {

namespace {

constexpr double kUnitMicros = 4000.0;         // the VELM file's 4 ms unit
constexpr std::int64_t kLastTick = 0x7FFFFFFF;  // the reader's tick range

// At one tick: note-offs, then every other event in the song's order, then
// the note-offs of notes that end where they start (after their note-on).
enum Rank : int { kNoteOff = 0, kInOrder = 1, kEmptyNoteOff = 2 };

bool IsChannelMessage(std::uint8_t status) { return status >= 0x80 && status <= 0xEF; }
bool IsNoteOn(const MidiEvent& e) { return (e.ByteAt(0) & 0xF0) == 0x90; }

// What the conductor track carries over: the copyright notice, the song
// texts ("Tvnq" text events) and the marks.
bool CarriedMeta(const MidiEvent& e) {
  if (e.ByteAt(0) != 0xFF || e.ByteCount() < 2) return false;
  if (e.Kind() != Ordinary) return true;  // start, stop and phrase marks
  const std::uint8_t type = e.ByteAt(1);
  if (type == 0x02) return true;
  if (type != 0x01) return false;
  const std::string_view bytes(reinterpret_cast<const char*>(e.Bytes()), e.ByteCount());
  // FF 01 len "Tvnq...": the length takes one byte or more.
  std::size_t at = 2;
  while (at < bytes.size() && (static_cast<std::uint8_t>(bytes[at]) & 0x80) != 0) ++at;
  return bytes.substr(at + 1, 4) == "Tvnq";
}

std::vector<std::uint8_t> BytesOf(const MidiEvent& e) { return {e.Bytes(), e.Bytes() + e.ByteCount()}; }

}  // namespace

bool ArrangeSmf(const std::uint8_t* data, std::size_t size, std::uint16_t sources, Arrangement& out,
                SmfProblem* problem) {
  out = {};
  struct TrimPool {
    ~TrimPool() { EventPool::Trim(); }
  } const trim;
  EventList events;
  const EventListOwner owner(events);
  SongInfo info;
  std::uint16_t division = 0;
  std::uint32_t tempo = 0;
  ByteBuffer input;
  input.Wrap(const_cast<std::uint8_t*>(data), static_cast<std::int32_t>(size), false);
  try {
    ReadSmf(input, division, tempo, events, info, problem, true);
  } catch (int) {
    return false;
  }
  out.division = division;

  // The voices: the four lowest source channels, on MIDI channels 1 to 4.
  std::array<int, 16> voiceOf;
  voiceOf.fill(-1);
  int voices = 0;
  for (int c = 0; c < 16 && voices < kArrangedVoices; ++c) {
    if (((sources >> c) & 1) == 0) continue;
    out.voices[voices].source = static_cast<std::int8_t>(c);
    voiceOf[c] = voices++;
  }

  const TempoMap map(events, division);
  out.tempoChanges = static_cast<std::uint32_t>(map.Segments().size() - 1);
  std::uint32_t lastTick = 0;
  double firstNote = -1, lastNoteEnd = 0;
  for (std::int32_t i = 0; i < events.Count(); ++i) {
    const MidiEvent& e = *events.At(i);
    lastTick = std::max(lastTick, e.StartTick());
    if (!IsNoteOn(e)) continue;
    out.withNotes |= static_cast<std::uint16_t>(1u << (e.ByteAt(0) & 0x0F));
    lastTick = std::max(lastTick, e.EndTick());
    if (voiceOf[e.ByteAt(0) & 0x0F] < 0) continue;
    const double start = map.Micros(e.StartTick());
    if (firstNote < 0) firstNote = start;
    lastNoteEnd = std::max(lastNoteEnd, map.Micros(std::max(e.EndTick(), e.StartTick())));
  }
  const double songEnd = map.Micros(lastTick);
  out.songSeconds = songEnd / 1e6;

  const std::uint8_t rate = ArrangedRate(map, std::max(firstNote, 0.0), lastNoteEnd);
  out.timing = ChooseExportTiming(rate, static_cast<std::int64_t>(std::ceil(songEnd / kUnitMicros)) + 1);
  const double tickMicros = kUnitMicros * static_cast<double>(out.timing.scale.unitsPerTick);
  const auto tickAt = [&](std::uint32_t songTick) {
    return std::min<std::int64_t>(std::llround(map.Micros(songTick) / tickMicros), kLastTick);
  };

  std::vector<SmfTrack> tracks(static_cast<std::size_t>(1 + voices));
  SmfTrack& conductor = tracks[0];
  const std::uint32_t t = out.timing.tempoMicros;
  conductor.Add(0, kNoteOff, {0xFF, 0x51, 0x03, static_cast<std::uint8_t>(t >> 16), static_cast<std::uint8_t>(t >> 8),
                              static_cast<std::uint8_t>(t)});
  for (std::int32_t i = 0; i < events.Count(); ++i) {
    const MidiEvent& e = *events.At(i);
    const std::uint8_t status = e.ByteAt(0);
    if (!IsChannelMessage(status)) {
      if (CarriedMeta(e)) conductor.Add(tickAt(e.StartTick()), kInOrder, BytesOf(e));
      continue;
    }
    const int voice = voiceOf[status & 0x0F];
    if (voice < 0) continue;
    SmfTrack& track = tracks[static_cast<std::size_t>(1 + voice)];
    std::vector<std::uint8_t> bytes = BytesOf(e);
    bytes[0] = static_cast<std::uint8_t>((status & 0xF0) | voice);
    const std::int64_t start = tickAt(e.StartTick());
    if (!IsNoteOn(e)) {
      track.Add(start, kInOrder, std::move(bytes));
      continue;
    }
    // A note the song never ends lasts to the song's last tick.
    const std::int64_t end = tickAt(e.EndTick() >= e.StartTick() ? e.EndTick() : lastTick);
    const std::uint8_t key = bytes[1];
    track.Add(start, kInOrder, std::move(bytes));
    track.Add(end, end == start ? kEmptyNoteOff : kNoteOff, {static_cast<std::uint8_t>(0x80 | voice), key, 0x40});
    ++out.voices[static_cast<std::size_t>(voice)].notes;
  }
  out.smf = WriteSmf(1, out.timing.division, tracks);
  return true;
}

}  // namespace orvanex
