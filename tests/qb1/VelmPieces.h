#pragma once

// Builds small VELM files for the QB-1 tests from readable pieces: chunks
// with measured sizes, the file chunk's CRC, setup messages and sequence
// events. Only what the QB-1 reader looks at is modelled.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/VelmAssembler.h"
#include "velm/Crc16.h"

namespace orvanex::qbtest {

using Bytes = std::vector<std::uint8_t>;

// The pieces every VELM test uses (tests/support/VelmAssembler.h).
using test::Cat;
inline Bytes Text(std::string_view s) { return Bytes(s.begin(), s.end()); }
inline Bytes Be32(std::uint32_t v) { return test::U32(v); }
inline Bytes Chunk(const Bytes& id, const Bytes& payload) { return test::ChunkBytes(id, payload); }
inline Bytes Chunk(std::string_view id, const Bytes& payload) { return Chunk(Text(id), payload); }
inline void Sign(Bytes& file) { test::SignFile(file); }
inline Bytes FileChunk(const Bytes& children) { return test::FileBytes(children); }

// Score track number n: format type, sequence type, the two time-base codes
// (2 = 4 ms), channel status 00 00, then the sub-chunks.
inline Bytes ScoreTrack(std::uint8_t n, const Bytes& subChunks, std::uint8_t durationCode = 2,
                        std::uint8_t gateCode = 2, std::uint8_t format = 0, std::uint8_t sequenceType = 0) {
  return Chunk(Bytes{'M', 'T', 'R', n}, Cat({{format, sequenceType, durationCode, gateCode, 0, 0}, subChunks}));
}

// --- Setup data and exclusive messages ---

// FF F0 05 43 02 80 <code> F7: the tempo code.
inline Bytes TempoMessage(std::uint8_t code) { return {0xFF, 0xF0, 0x05, 0x43, 0x02, 0x80, code, 0xF7}; }

// FF F0 13 43 02 <slot> <bank> <program> <window flags> <12 voice bytes> F7.
inline Bytes VoiceMessage(std::uint8_t slot, std::uint8_t bank, std::uint8_t program, std::uint8_t flags,
                          const Bytes& voiceBytes) {
  return Cat({{0xFF, 0xF0, 0x13, 0x43, 0x02, slot, bank, program, flags}, voiceBytes, {0xF7}});
}

// --- Sequence data ---

// Durations and gates: 1 byte up to 127, 2 bytes up to 16511, 3 bytes above.
inline Bytes Var(std::uint32_t v) {
  if (v < 128) return {std::uint8_t(v)};
  if (v < 16512) {
    const std::uint32_t w = v - 128;
    return {std::uint8_t(0x80 | (w / 128)), std::uint8_t(w % 128)};
  }
  const std::uint32_t w = v - 16512;
  return {std::uint8_t(0x80 | (w >> 14)), std::uint8_t(0x80 | ((w >> 7) & 0x7F)), std::uint8_t(w & 0x7F)};
}

// Key number of a note without octave shift: 12 * octave + 103 + note, so
// octave 1 note 1 is key 116.
inline Bytes Note(std::uint8_t channel, std::uint8_t octave, std::uint8_t note, std::uint32_t gateTicks) {
  return Cat({{std::uint8_t(channel * 64 + octave * 16 + note)}, Var(gateTicks)});
}
// A note by key number 104 to 151 (no octave shift in force).
inline Bytes Key(std::uint8_t channel, int key, std::uint32_t gateTicks) {
  const int k = key - 104;
  return Note(channel, std::uint8_t(k / 12), std::uint8_t(k % 12 + 1), gateTicks);
}
// 00 <channel * 64 + 0x30 + type> <value>: 0 program, 1 bank, 2 octave
// shift, 3 modulation, 7 volume.
inline Bytes Control(std::uint8_t channel, std::uint8_t type, std::uint8_t value) {
  return {0x00, std::uint8_t(channel * 64 + 0x30 + type), value};
}
inline Bytes Nop() { return {0xFF, 0x00}; }
// The tempo message that heads generated sequence data (second byte 01).
inline Bytes SequenceTempo(std::uint8_t rate) { return {0xFF, 0xF0, 0x06, 0x43, 0x01, 0x80, 0x31, rate, 0xF7}; }
// An event: its duration, then its bytes.
inline Bytes At(std::uint32_t durationTicks, const Bytes& event) { return Cat({Var(durationTicks), event}); }
inline Bytes EndMarker() { return {0x00, 0x00, 0x00, 0x00}; }

// A whole file: contents information, then score track 0 with setup data,
// optional seek-and-phrase information and sequence data.
struct VelmFile {
  Bytes setup;       // "Mtsu" payload
  Bytes seekPhrase;  // "MspI" payload; no chunk when empty
  Bytes sequence;    // "Mtsq" payload
  std::uint8_t durationCode = 2;
  std::uint8_t gateCode = 2;
  std::uint8_t trackNumber = 0;

  [[nodiscard]] Bytes Build() const {
    Bytes sub = Chunk("Mtsu", setup);
    if (!seekPhrase.empty()) sub = Cat({sub, Chunk("MspI", seekPhrase)});
    sub = Cat({sub, Chunk("Mtsq", sequence)});
    return FileChunk(Cat({Chunk("CNTI", Text("ST:Song,")), ScoreTrack(trackNumber, sub, durationCode, gateCode)}));
  }
};

}  // namespace orvanex::qbtest
