#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "songinfo/InfoField.h"
#include "songinfo/SongInfo.h"

namespace orvanex {

// The song information as the Information dialog shows it: the eleven texts
// plain (unescaped), in field order, and the two codes. The dialog and the
// command line both confirm a song through this one form, so that a
// conversion without options writes what the dialog writes on OK.
struct ShownSongInfo {
  std::array<std::string, kInfoFieldCount> texts;
  std::uint8_t contentsType = 0;
  std::uint8_t copyStatus = 0;

  [[nodiscard]] std::string& Text(InfoField field) { return texts[Index(field)]; }
  [[nodiscard]] const std::string& Text(InfoField field) const { return texts[Index(field)]; }
};

// What the dialog shows on opening: every text through UnescapeInfoText.
[[nodiscard]] ShownSongInfo ShowSongInfo(const SongInfo& info);

// What OK writes back: the contents type, every text escaped (the five
// text-block slots cut to their size on a character boundary, in a working
// copy of the block that keeps its CountryCode and sixth slot) and the copy
// status.
void TakeShownSongInfo(SongInfo& info, const ShownSongInfo& shown);

// The code the dialog's copy-status list gives back for `code`: the list
// selects position 1 for 0x01, 2 for 0x03 and 0 for anything else, and OK
// turns the position back into its code.
[[nodiscard]] std::uint8_t CopyStatusThroughList(std::uint8_t code);

// What OK pressed at once writes back: the shown values, the copy status
// through its list.
void TakeAsShown(SongInfo& info);

}  // namespace orvanex
