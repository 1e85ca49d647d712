#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Problem.h"

namespace orvanex {

// A VELM file decoded (DecodeVelm in velm/VelmDecoder.h): what `smf2velm
// inspect` prints and what the survey, the picture and the sound read.
// Offsets are from the start of the file unless a field says otherwise;
// sizes are payload sizes as the chunk headers declare them.

// A problem of the file: its offset and what is wrong there.
using VelmProblem = Problem;

struct ChunkNode {
  std::string id;                // printable: other bytes as \xNN
  std::uint32_t identifier = 0;  // the four bytes, as compared with base/ChunkId.h
  std::uint64_t offset = 0;      // of the chunk header
  std::uint32_t size = 0;        // declared payload size
  bool complete = true;          // the payload lies wholly inside its parent
  std::vector<ChunkNode> children;
};

struct CheckResult {
  bool checked = false;  // false: the file is too damaged to tell
  bool ok = false;
  std::string stored;    // as found in the file
  std::string expected;  // as recomputed
};

struct ContentsField {
  std::string tag;   // "ST", "VN", ...
  std::string name;  // "Title", "Vendor", ... (empty for unknown tags)
  std::string text;  // unescaped, CP932 bytes
};

struct ContentsInfo {
  bool present = false;
  std::uint8_t contentsClass = 0, contentsType = 0, contentsCode = 0, copyStatus = 0, copyCount = 0;
  std::vector<ContentsField> fields;
};

// What a setup message or a sequence event is, with the name `smf2velm
// inspect` gives it.
enum class SetupKind : std::uint8_t { kRate, kVoice, kExclusive };
enum class SequenceKind : std::uint8_t { kNote, kControl, kOctave, kExclusive, kNop, kShortControl, kEnd, kOther };
// The type of a control event (the low four bits of its control byte).
enum class ControlKind : std::uint8_t { kProgram, kBank, kOctaveShift, kModulation, kVolume, kExpression, kOther };

[[nodiscard]] std::string_view NameOf(SetupKind kind);
[[nodiscard]] std::string_view NameOf(SequenceKind kind);

struct SetupMessage {
  std::uint64_t offset = 0;
  SetupKind kind = SetupKind::kExclusive;
  int rate = -1;  // rate byte of a rate message
  int slot = -1, bank = -1, program = -1, windowFlags = -1;
  std::vector<std::uint8_t> bytes;  // the voice's twelve bytes, or the whole message
};

struct SequenceEvent {
  std::uint64_t offset = 0;    // from the start of the sequence-data payload
  std::uint32_t duration = 0;  // time units since the previous event
  std::uint64_t time = 0;      // time units (4 ms in a generated file) from the start
  std::uint64_t timeMs = 0;
  int channel = -1;  // VELM channel 0 to 3, -1 for none
  SequenceKind kind = SequenceKind::kOther;
  int key = -1;  // MIDI key of a note (-1: outside 0 to 127)
  int octaveIndex = -1, note = -1;
  std::uint32_t gate = 0;                     // time units
  ControlKind control = ControlKind::kOther;  // of a control or octave event
  int controlType = -1;                       // its type number, 0 to 15
  int value = -1;
  int octave = 0;                   // the channel's window octave after an octave shift, or of a note
  std::vector<std::uint8_t> bytes;  // exclusive data or unknown bytes
};

// The kind of a control type number (0 to 15).
[[nodiscard]] ControlKind ControlKindOf(int type);

// The name of a control event's type: "program", "bank", "octave shift",
// "modulation", "volume", "expression", or "type N".
[[nodiscard]] std::string ControlName(const SequenceEvent& event);

struct SeekPhraseEntry {
  std::uint64_t offset = 0;
  std::string tag;  // "st", "sp", or "P" and the letter ("PA"; "P" alone for letter 0)
  std::uint32_t start = 0;
  std::optional<std::uint32_t> end;
  std::optional<std::uint64_t> startMs;  // time of the event the position points at
};

struct TrackInfo {
  int number = -1;
  std::uint8_t formatType = 0, sequenceType = 0, durationTimeBase = 0, gateTimeBase = 0;
  std::uint16_t channelStatus = 0;
  int unitMs = 0;  // of the duration time base; 0 when the code is not valid
  std::vector<SetupMessage> setup;
  std::vector<SeekPhraseEntry> seekPhrase;
  std::vector<SequenceEvent> events;
  std::uint64_t sequenceOffset = 0;  // file offset of the sequence-data payload
};

struct VelmReport {
  std::uint64_t fileSize = 0;
  std::vector<ChunkNode> chunks;  // the file chunk and everything in it
  CheckResult crc;                // the file chunk's checksum
  CheckResult contentsCode;       // "A0"
  CheckResult trackCode;          // "A2"
  ContentsInfo contents;
  std::vector<TrackInfo> tracks;
  std::vector<VelmProblem> problems;

  [[nodiscard]] bool Sound() const { return problems.empty() && crc.ok && contentsCode.ok && trackCode.ok; }

  // The score every reader plays, shows and exports: the one the QB-1 reads,
  // score track 0 (the last chunk of that number, when there are several)
  // with its last "Mtsq" chunk. Null when the file has no score track 0.
  [[nodiscard]] const TrackInfo* ScoreTrack() const {
    const TrackInfo* score = nullptr;
    for (const TrackInfo& t : tracks)
      if (t.number == 0) score = &t;
    return score;
  }
};

}  // namespace orvanex
