#include "cli/AutoChannels.h"

#include <cstdlib>
#include <memory>

#include "job/FileSystem.h"
#include "job/InputFile.h"
#include "preview/ChannelSurvey.h"

namespace orvanex {

namespace {
constexpr std::uint16_t kDialogChannels = 0x000F;

struct FreeBlock {
  void operator()(std::uint8_t* block) const { std::free(block); }
};
}  // namespace

std::uint16_t AutoChannels(const std::string& path) {
  std::uint8_t* block = nullptr;
  std::size_t length = 0;
  if (ReadWholeFile(DefaultFileSystem(), path, &block, &length) != ReadResult::kOk) return kDialogChannels;
  const std::unique_ptr<std::uint8_t, FreeBlock> data(block);
  return AutoChannels(data.get(), length);
}

std::uint16_t AutoChannels(const std::uint8_t* data, std::size_t size) {
  SurveyedSong song;
  if (!song.Read(data, size)) return kDialogChannels;
  try {
    const std::uint16_t suggestion = song.Survey().suggestion;
    return suggestion != 0 ? suggestion : kDialogChannels;
  } catch (...) {
    return kDialogChannels;  // the job meets the same failure and logs it
  }
}

}  // namespace orvanex
