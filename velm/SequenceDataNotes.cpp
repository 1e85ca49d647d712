#include "velm/SequenceDataNotes.h"

namespace orvanex {

namespace {

// Octave o covers the 48 keys 12o + 37 to 12o + 84; octave -4 holds key 0
// alone.
bool InWindow(std::int32_t octave, std::int32_t key) {
  if (octave == -4) return key == 0;
  return key >= 12 * octave + 37 && key <= 12 * octave + 84;
}

std::int32_t OctaveIndex(std::int32_t octave, std::int32_t key) {
  if (octave == -4) return 0;
  // For a key inside the 48-key window the index is 0 to 3 and fits two bits: key 60 in octave 0
  // gives 23 / 12 = 1.
  return (key - (12 * octave + 37)) / 12;
}

// Sign and magnitude: -1 is 0x81, -4 is 0x84.
std::uint8_t OctaveShiftValue(std::int32_t octave) {
  return static_cast<std::uint8_t>(octave >= 0 ? octave : -octave + 0x80);
}

}  // namespace

void WriteLongDuration(SequenceDataStream& stream, std::int64_t value) {
  if (value < 0) value = 0;
  // A rest of years at a fast rate: its chain is refused before a link of it
  // is written.
  if (value > kMaxDuration) stream.Expect((value - 1) / kMaxDuration * 4);
  while (value > kMaxDuration) {
    stream.Put({0xFF, 0x7F, 0xFF, 0x00});
    value -= kMaxDuration;
  }
  if (value < 128) {
    stream.Put(static_cast<std::uint8_t>(value));
  } else {
    const std::int64_t rest = value - 128;
    stream.Put({static_cast<std::uint8_t>(0x80 | (rest / 128)), static_cast<std::uint8_t>(rest % 128)});
  }
}

std::int32_t OctaveOf(std::uint32_t key) {
  const auto k = static_cast<std::int32_t>(key);
  if (k == 0) return -4;
  if (k <= 12) return -3;
  if (k <= 24) return -2;
  if (k <= 36) return -1;
  if (k <= 84) return 0;
  // Keys 85 to 96 give 1: 85 as 0 + 1, 96 as 1 + 0.
  return (k - 84) / 12 + (k % 12 != 0 ? 1 : 0);
}

void WriteNote(SequenceDataStream& stream, std::uint32_t channel, std::uint32_t key, std::int64_t gate,
               ChannelOctaves& octaves) {
  const auto k = static_cast<std::int32_t>(key);
  std::int32_t& octave = octaves[channel];
  if (!InWindow(octave, k)) {
    octave = OctaveOf(key);
    // The shift takes the note's place in time; the note follows it at 0.
    stream.Put({0x00, static_cast<std::uint8_t>(channel * 64 + 0x32), OctaveShiftValue(octave), 0x00});
  }
  const std::int32_t note = k % 12 == 0 ? 12 : k % 12;
  const auto noteByte = static_cast<std::uint8_t>(channel * 64 + OctaveIndex(octave, k) * 16 + note);
  if (gate >= 0 && gate < 128) {  // the note byte and a one-byte gate in one write
    stream.Put({noteByte, static_cast<std::uint8_t>(gate)});
    return;
  }
  stream.Put(noteByte);
  WriteDuration(stream, gate);
}

}  // namespace orvanex
