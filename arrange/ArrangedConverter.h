#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "arrange/Arrangement.h"
#include "pipeline/SmfConverter.h"

namespace orvanex {

// The conversion of the arranged song: each input is arranged
// (arrange/Arrangement.h) and the arranged file converted by `converter`,
// whose own choice of channels must be 1 to 4. So the VELM file equals what
// converting the arranged file with channels 1 to 4 gives. The job's lines
// about channels name the song's own channels.
class ArrangedConverter final : public ConverterContract {
 public:
  // Told of every arrangement made, before it is converted.
  using Observer = std::function<void(const Arrangement&)>;

  explicit ArrangedConverter(SmfConverter& converter) : converter_(converter) {}

  // The song's channels to arrange (bit n: MIDI channel n) for the next files.
  void SetSources(std::uint16_t sources) { sources_ = sources; }
  void SetObserver(Observer observer) { observer_ = std::move(observer); }

  void SetSourceName(const std::string& path) override { converter_.SetSourceName(path); }
  int ConvertSmf(ByteBuffer& in, ByteBuffer& out) override;
  [[nodiscard]] std::string FailureReason() const override;
  [[nodiscard]] ChannelUse LastChannelUse() const override;
  [[nodiscard]] SongSpeed LastSongSpeed() const override { return converter_.LastSongSpeed(); }
  // The arranged file carries the song's texts, and only program changes
  // the converter keeps (so it reports no program drop).
  [[nodiscard]] std::vector<SongTextNote> LastSongTextNotes() const override { return converter_.LastSongTextNotes(); }
  [[nodiscard]] std::vector<ProgramDrop> LastProgramDrops() const override { return converter_.LastProgramDrops(); }

  [[nodiscard]] const Arrangement& LastArrangement() const { return arrangement_; }

 private:
  SmfConverter& converter_;
  std::uint16_t sources_ = 0x000F;
  Observer observer_;
  Arrangement arrangement_;
  SmfProblem problem_;
  bool arranged_ = false;
};

}  // namespace orvanex
