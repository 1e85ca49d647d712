#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "job/ConverterContract.h"
#include "midi/SmfReader.h"
#include "qb1/QbNoteReport.h"
#include "songinfo/SongInfoDefaults.h"

namespace orvanex {

// The program a channel plays in a real conversion, as the voice slots
// leave it: a program change to a program that a slot already holds, or
// one that finds no slot free, is dropped, and the channel goes on with
// the program it had.
struct PlayedProgram {
  std::uint8_t channel = 0;          // MIDI channel 0 to 15
  std::uint8_t program = 0;          // at the channel's first note
  std::string voiceName;             // of that program (bank 0)
  std::vector<ProgramDrop> dropped;  // the program changes that are dropped, in time order
};

// What a real conversion of a choice of channels gives: the VELM notes and
// their QB-1 outcomes, and the programs played.
struct ChoiceFigures {
  std::uint16_t mask = 0;  // bit n: MIDI channel n
  std::uint32_t velmNotes = 0;
  std::array<std::uint32_t, kQbNoteOutcomeCount> outcomes{};
  int qbResult = 0;                     // the QB-1 check's result
  std::uint32_t qbSize = 0;             // bytes of the QB-1 form (0 when it fails)
  std::uint32_t velmSize = 0;           // bytes of the VELM file, with the song's own texts
  int convertError = 0;                 // the converter's error code when it refused the choice (negative), else 0
  std::vector<PlayedProgram> programs;  // the channels with a note in the file, in channel order

  // The program the channel plays in this conversion; null when it has no
  // note in the file.
  [[nodiscard]] const PlayedProgram* ProgramOf(std::uint8_t channel) const {
    for (const PlayedProgram& p : programs)
      if (p.channel == channel) return &p;
    return nullptr;
  }

  [[nodiscard]] std::uint32_t Kept() const { return outcomes[static_cast<std::size_t>(QbNoteOutcome::kKept)]; }
  [[nodiscard]] std::uint32_t LeftOut() const { return velmNotes - Kept(); }
};

// One MIDI channel of a song: what it holds, and what a conversion of that
// channel alone gives. Keys are MIDI key numbers, times milliseconds from
// the start as the VELM file plays them.
struct ChannelSurveyLine {
  std::uint8_t channel = 0;     // 0 to 15 (shown as 1 to 16)
  std::uint32_t midiNotes = 0;  // note-ons
  std::uint8_t lowestKey = 0;   // of the note-ons; 0 when there are none
  std::uint8_t highestKey = 0;
  std::uint32_t polyphony = 0;    // most notes sounding at once
  std::uint8_t program = 0;       // in force at the first note (0 when none is given)
  bool programGiven = false;      // a program change comes before the first note
  bool programChanges = false;    // a later program change gives another program
  std::string voiceName;          // of that program in the voice table (bank 0, as the VELM file uses)
  bool percussion = false;        // channel 10, General MIDI percussion
  std::uint32_t firstNoteMs = 0;  // start of the first note
  std::uint32_t lastNoteMs = 0;   // end of the note that ends last
  ChoiceFigures alone;            // this channel converted on its own
  // What the channel plays: in the suggested channels' conversion together
  // when it is one of them, else in its own; none without a note there.
  std::optional<PlayedProgram> played;
  // Note-ons that become no VELM note of their own, by the encoder's rules:
  std::uint32_t shorterThanClock = 0;  // shorter than one MIDI clock (1/24 beat), dropped
  std::uint32_t joinedToSounding = 0;  // start while the same key sounds: that note lasts on instead

  [[nodiscard]] bool HoldsAnything() const { return midiNotes > 0 || alone.velmNotes > 0 || programGiven; }
};

struct SongSurvey {
  std::uint16_t division = 0;
  std::uint32_t tempo = 0;  // beats per minute of the first Set Tempo (120 without one)
  std::array<ChannelSurveyLine, 16> channels;
  std::uint16_t suggestion = 0;  // see SuggestChannels
  ChoiceFigures suggested;       // the real conversion of the suggestion
};

// One SMF read once, then converted as often as asked: channel by channel
// for the survey, or any choice of channels, each time through the whole
// pipeline after the Information dialog and the QB-1 check, on copies of
// the events read. Everything it uses is its own (the song-information
// defaults are copied when it is made), so that one may work on another
// thread than the one that made it.
class SurveyedSong {
 public:
  explicit SurveyedSong(const SongInfoDefaults& defaults = DefaultSongInfo);
  ~SurveyedSong();
  SurveyedSong(const SurveyedSong&) = delete;
  SurveyedSong& operator=(const SurveyedSong&) = delete;

  // Reads the SMF; false when the reader refuses it (Problem() tells where
  // and why).
  bool Read(const std::uint8_t* data, std::size_t size);
  [[nodiscard]] const SmfProblem& Problem() const;
  // The reader found events (a file without any is not converted at all).
  [[nodiscard]] bool HasEvents() const;

  // Every channel's figures, the suggestion and its confirming conversion.
  // Once `stop` is set, the channels not yet converted are left at zero.
  [[nodiscard]] SongSurvey Survey(const std::atomic<bool>* stop = nullptr);
  // A real conversion of the channels of `mask` (at most four bits count).
  [[nodiscard]] ChoiceFigures Convert(std::uint16_t mask);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Reads `data` into `song` and surveys it, whatever fails caught: none when
// the reader refuses the file (song.Problem() tells where and why) or a
// conversion fails (the job meets the same failure and says why).
[[nodiscard]] std::optional<SongSurvey> SurveyOf(SurveyedSong& song, const std::uint8_t* data, std::size_t size,
                                                 const std::atomic<bool>* stop = nullptr);
// The same in a song of its own, with the installation's defaults.
[[nodiscard]] std::optional<SongSurvey> SurveyOf(const std::uint8_t* data, std::size_t size);

}  // namespace orvanex
