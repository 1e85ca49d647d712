#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/CommandLine.h"
#include "pipeline/ConversionChoice.h"
#include "pipeline/DefaultVoiceConverter.h"
#include "songinfo/ShownSongInfo.h"

namespace orvanex {

// What the command line's options put in place of the Information dialog:
// the texts and copy status a user would type, and the channels to keep.
using SongInfoChoices = ConversionChoice;

// The converter of the command line. Its ConfirmSongInfo does what a user
// does in the dialog: it starts from the values the dialog shows on opening
// (texts unescaped, copy status and contents type as their lists select
// them), replaces those the options give and writes everything back as OK
// does (escaped, slot texts cut to fit, list positions to codes). Without
// options the file equals the one the dialog gives with OK pressed at once.
//
// What a user would see in the dialog is said as remarks: a slot text cut to
// fit (which text, how many characters were kept) always, and with
// `verbose` the channels kept.
class CliConverter : public DefaultVoiceConverter {
 public:
  using Remarks = std::function<void(std::string_view text)>;

  explicit CliConverter(SongInfoChoices choices) : choices_(std::move(choices)) {}
  void SetRemarks(Remarks remarks, bool verbose) {
    remarks_ = std::move(remarks);
    verbose_ = verbose;
  }
  int ConfirmSongInfo() override;
  // A file of the wrong kind (a VELM or a text file) fails as a malformed
  // MIDI file does, with one line that says what it is in place of the
  // reader's first problem. With KeepOutput, the VELM file built is kept.
  int ConvertSmf(ByteBuffer& input, ByteBuffer& output) override;
  [[nodiscard]] std::string FailureReason() const override;
  // Keeps a copy of each VELM file built (for `convert --json`'s figures).
  void KeepOutput(bool keep) { keepOutput_ = keep; }
  [[nodiscard]] const std::vector<std::uint8_t>& LastOutput() const { return lastOutput_; }
  [[nodiscard]] std::uint32_t LastInputSize() const { return lastInputSize_; }
  // Before a job that may not reach ConvertSmf (an input that cannot be read).
  void ForgetLast() {
    lastOutput_.clear();
    lastInputSize_ = 0;
  }
  // The channels are the options' (or, with --channels auto, the survey's,
  // set before the file is converted): only they are read.
  [[nodiscard]] std::optional<std::uint16_t> ChannelsKnownBeforeReading() const override {
    return choices_.channelMask;
  }
  // The channels for the next files (--channels auto sets them per file).
  void SetChannels(std::uint16_t mask) { choices_.channelMask = mask; }

 private:
  void Remark(std::string_view text) const {
    if (remarks_) remarks_(text);
  }

  SongInfoChoices choices_;
  Remarks remarks_;
  bool verbose_ = false;
  std::string wrongKind_;  // what the last input was, when not a MIDI file
  bool keepOutput_ = false;
  std::vector<std::uint8_t> lastOutput_;
  std::uint32_t lastInputSize_ = 0;
};

// The remark for each slot text of `shown` that its slot cannot hold whole:
// "Title: only the first 127 of 300 characters fit in the file; the rest is
// cut." (resource string 2021).
[[nodiscard]] std::vector<std::string> SlotCutRemarks(const ShownSongInfo& shown);

}  // namespace orvanex
