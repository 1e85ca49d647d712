#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvanex {

inline constexpr int kRollChannels = 4;  // VELM channels 0 to 3

// One note of the roll. For a VELM note `channel` is the VELM channel 0 to
// 3 and `volume` the channel volume in force when it starts (VELM notes
// carry no velocity); for a context note (a MIDI note of a channel that was
// not chosen) `channel` is the MIDI channel 0 to 15 and `volume` its
// velocity.
struct RollNote {
  std::uint32_t startMs = 0;
  std::uint32_t lengthMs = 0;
  std::uint8_t key = 0;
  std::uint8_t channel = 0;
  std::uint8_t volume = 0;
  std::uint32_t sequenceIndex = 0;  // among the note events of the sequence data, from 0
  bool kept = true;                 // what the QB-1 does with it
  std::string_view reason;          // why the QB-1 leaves it out (static text); empty when kept
};

// A QB-1 channel window as MIDI keys, both ends included.
struct RollWindow {
  std::uint8_t lowestKey = 0;
  std::uint8_t highestKey = 0;
};

// One VELM channel as the legend shows it.
struct RollChannel {
  bool used = false;     // the file gives it notes
  int midiChannel = -1;  // 0 to 15 for a MIDI input: the channel it came from
  int bank = 0;
  int program = 0;                   // in force at its first note
  std::string voiceName;             // of the built-in voice table
  std::optional<RollWindow> window;  // where the QB-1 plays it
  int kept = 0;
  int leftOut = 0;
  int noOutcome = 0;  // notes without an outcome: the QB-1 cannot convert the file
};

// The picture of one song before it is laid out: everything both painters
// need, from a VELM file or from a MIDI file converted in memory.
struct RollModel {
  std::string fileName;           // of the input, as given
  std::string title;              // the song title, CP932 bytes; empty when the file has none
  std::uint32_t lengthMs = 0;     // the end of the last note or event
  std::vector<RollNote> notes;    // VELM notes in file order
  std::vector<RollNote> context;  // MIDI notes of the channels not chosen (MIDI input only)
  std::array<RollChannel, kRollChannels> channels;
  bool hasSequence = false;           // the decoder read sequence data
  int qbResult = 0;                   // of the QB-1 check; negative: not convertible
  std::vector<std::string> problems;  // what the decoder or the conversion found wrong
  // Why a MIDI file gave no VELM file, as the job says it for the same input
  // ("at byte 18: ..."); empty otherwise (RollConversion::reason).
  std::string failureReason;
  // A MIDI file converted without a note: that the chosen channels hold
  // none, in the words of the job's warning without its tag
  // (job/ChannelLogLines.h).
  std::optional<std::string> noNotesWarning;

  [[nodiscard]] int LeftOutCount() const;
};

// The model of a VELM file held in memory: notes, volumes and programs
// through the decoder, outcomes and windows through the QB-1 check. A
// damaged file gives what the decoder read, with its problems.
[[nodiscard]] RollModel RollFromVelm(const std::uint8_t* data, std::size_t size, std::string fileName);

// The model of a MIDI file with the channels in `channelMask` (bit n: MIDI
// channel n + 1) converted in memory as the conversion job would, with no
// file written; the other channels' MIDI notes become the context.
// `velm` receives the VELM bytes (empty when the conversion failed).
[[nodiscard]] RollModel RollFromSmf(const std::uint8_t* data, std::size_t size, std::uint16_t channelMask,
                                    std::string fileName, std::vector<std::uint8_t>* velm = nullptr);

// Adds a MIDI note of the song to the grey context behind the VELM notes
// (times in milliseconds from the start, as the song plays them), making the
// roll long enough for it.
void AddContextNote(RollModel& model, double startMs, double endMs, std::uint8_t key, std::uint8_t channel,
                    std::uint8_t velocity);

// The tooltip of a VELM note: name, channel, start, length, volume and the
// QB-1 outcome, one per line.
[[nodiscard]] std::string NoteDescription(const RollModel& model, const RollNote& note);
// The same for a context note.
[[nodiscard]] std::string ContextNoteDescription(const RollNote& note);

}  // namespace orvanex
