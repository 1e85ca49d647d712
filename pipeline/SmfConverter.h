#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/ByteBuffer.h"
#include "base/ErrorCodes.h"
#include "job/ConverterContract.h"
#include "midi/EventList.h"
#include "midi/SetupRecord.h"
#include "midi/SmfReader.h"
#include "pipeline/ConversionChoice.h"
#include "pipeline/PrepareEvents.h"
#include "songinfo/SongInfo.h"
#include "velm/VoiceLibrary.h"

namespace orvanex {

// Turns one SMF in a ByteBuffer into one VELM file in another. The object
// lives as long as the main view and serves every conversion, so its song
// information and channel mask carry over from one file to the next.
//
// Within one RunConversion the pipeline owns the events: each event a step
// drops is deleted at once, and whatever is still listed is deleted before
// RunConversion returns or a thrown code leaves it.
class SmfConverter : public ConverterContract {
 public:
  // RunConversion returns a ConversionResult as int (base/ErrorCodes.h).

  SmfConverter();
  ~SmfConverter() override;
  SmfConverter(const SmfConverter&) = delete;
  SmfConverter& operator=(const SmfConverter&) = delete;

  // Sorts the events and fills `setup` (banks, programs, volumes, voice
  // slots); may delete events it filters out.
  virtual void PrepareEvents(SetupRecord& setup, EventList& events) = 0;
  // Builds the VELM file at the cursor of `out`. Reads the events, never
  // changes or frees them. The pipeline does not examine the result.
  virtual int BuildFile(ByteBuffer& out, const SetupRecord& setup, std::uint16_t tempo, std::uint16_t division,
                        EventList& events) = 0;
  // 1 goes on with the conversion, anything else stops it. On 1 the
  // confirmer has written the song information and ChannelMask, as Choose
  // does with what was chosen.
  virtual int ConfirmSongInfo();
  // The ChannelMask that ConfirmSongInfo will set, when it is known before
  // the file is read: the reader then lists only those channels' messages.
  // Nothing: every channel is read (the dialog chooses after reading).
  [[nodiscard]] virtual std::optional<std::uint16_t> ChannelsKnownBeforeReading() const { return std::nullopt; }

  // Takes the choice of one conversion: its song information as OK writes
  // it back (ApplyChoice; the shown form is given back) and its channels.
  ShownSongInfo Choose(const ConversionChoice& choice) {
    ShownSongInfo shown = ApplyChoice(songInfo_, choice);
    SetChannelMask(choice.channelMask);
    return shown;
  }

  void SetSourceName(const std::string& path) override { sourceName_ = path; }
  [[nodiscard]] const std::string& SourceName() const { return sourceName_; }

  // Refills the song information from DefaultSongInfo, then RunConversion.
  int ConvertSmf(ByteBuffer& input, ByteBuffer& output) override;

  // 0: the VELM file is in `output`; 1: not confirmed; -100: no voice
  // libraries (the input is not read) or no events (nothing is asked).
  // Read and allocation failures leave as thrown codes (0, -108, -48, 999).
  int RunConversion(ByteBuffer& input, ByteBuffer& output);

  // The pipeline after the confirmation, on events that ReadSmf made: keeps
  // the channels of `mask` (0: all), completes the start and stop points,
  // prepares the events and builds the file into `output`. The caller still
  // owns the events listed afterwards.
  void BuildChoice(ByteBuffer& output, EventList& events, std::uint16_t mask, std::uint32_t tempo,
                   std::uint16_t division);

  // Merges the SMF's tracks into `events` and copies its texts into the
  // song information. `tempo` is 120 when the file sets none.
  void ReadSmf(const ByteBuffer& input, std::uint16_t& division, std::uint32_t& tempo, EventList& events);
  // Where and why the last ReadSmf refused its file; empty text when it did
  // not (or no file was read yet).
  [[nodiscard]] const SmfProblem& ReadProblem() const { return readProblem_; }
  // The reader's problem for the job's reason: "at byte 120: track chunk 1
  // of 2 claims 400 bytes; 80 follow"; empty when there is none.
  [[nodiscard]] std::string FailureReason() const override;

  // The channels of the last RunConversion that built a file.
  [[nodiscard]] ChannelUse LastChannelUse() const override { return channelUse_; }
  // The speed of the last RunConversion that built a file.
  [[nodiscard]] SongSpeed LastSongSpeed() const override { return songSpeed_; }
  [[nodiscard]] std::vector<SongTextNote> LastSongTextNotes() const override;
  // The notes of the last ReadSmf, before the confirmation.
  [[nodiscard]] const std::vector<SmfTextNote>& ReadTextNotes() const { return readTextNotes_; }

  // What the channels of the last BuildChoice play: per MIDI channel the
  // program at its first note (-1: no note reached the file), and the
  // program changes the voice slots could not keep.
  struct ChoicePrograms {
    std::array<int, 16> atFirstNote;
    std::vector<ProgramDrop> dropped;
    ChoicePrograms() { atFirstNote.fill(-1); }
  };
  [[nodiscard]] const ChoicePrograms& LastChoicePrograms() const { return choicePrograms_; }
  [[nodiscard]] std::vector<ProgramDrop> LastProgramDrops() const override { return programDrops_; }

  // The voice for a bank and program: the first library for bank 0, the
  // second for every other bank. Both libraries must be set.
  [[nodiscard]] const VoiceEntry& FindVoice(int bank, int program) const;

  [[nodiscard]] const std::array<const VoiceLibrary*, 2>& VoiceLibraries() const { return voiceLibraries_; }
  // Milliseconds per VELM time unit.
  [[nodiscard]] std::uint16_t TimeBaseMs() const { return static_cast<std::uint16_t>(timeBaseMs_); }

  [[nodiscard]] SongInfo& SongInformation() { return songInfo_; }
  [[nodiscard]] const SongInfo& SongInformation() const { return songInfo_; }

  // Bit n keeps MIDI channel n (shown to the user as n + 1); 0 keeps all.
  [[nodiscard]] std::uint16_t ChannelMask() const { return channelMask_; }
  void SetChannelMask(std::uint16_t mask) { channelMask_ = mask; }

 protected:
  // Where PrepareEvents puts what channels 0 to 3 play (cleared before it
  // runs); a PrepareEvents that leaves it alone reports nothing.
  [[nodiscard]] ProgramsPlayed& PlayedPrograms() { return programsPlayed_; }
  void SetVoiceLibraries(const VoiceLibrary* bankZero, const VoiceLibrary* otherBanks) {
    voiceLibraries_ = {bankZero, otherBanks};
  }
  void SetTimeBaseMs(unsigned milliseconds) { timeBaseMs_ = milliseconds; }

 private:
  [[nodiscard]] ChoicePrograms ProgramsOfChoice(std::uint16_t mask, std::uint32_t tempo, std::uint16_t division) const;

  std::array<const VoiceLibrary*, 2> voiceLibraries_ = {nullptr, nullptr};
  unsigned timeBaseMs_ = 0;
  SongInfo songInfo_;
  std::uint16_t channelMask_ = 0;
  std::string sourceName_;
  SmfProblem readProblem_;
  ChannelUse channelUse_;
  SongSpeed songSpeed_;
  std::vector<SmfTextNote> readTextNotes_;
  std::vector<SmfTextNote> textNotes_;  // of the last file built
  ProgramsPlayed programsPlayed_;
  ChoicePrograms choicePrograms_;
  std::vector<ProgramDrop> programDrops_;  // of the last file built
};

}  // namespace orvanex
