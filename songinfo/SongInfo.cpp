/*
 * Keeps the song information of one conversion: resets it, fills it from the start-up defaults and
 * guards the index of the auxiliary texts. The defaults arrive plain and are escaped here, while
 * the setters in the header store what they are given.
 */
#include "songinfo/SongInfo.h"

namespace orvanex {

SongInfoDefaults DefaultSongInfo;

SongInfo::SongInfo() { ResetSongInfo(); }

SongInfo::~SongInfo() = default;

void SongInfo::ResetSongInfo() {
  contentsClass_ = 0;
  contentsType_ = 0;
  contentsCode_ = 0;
  copyStatus_ = 0;
  vendor_.clear();
  carrier_.clear();
  category_.clear();
  copyright_.clear();
  createdDate_.clear();
  updatedDate_.clear();
  for (std::string& aux : auxTexts_) aux.clear();
  textBlock_.Reset();
}

void SongInfo::ApplyDefaults(const SongInfoDefaults& defaults) {
  contentsType_ = defaults.ContentsType();
  vendor_ = EscapeInfoText(defaults.Vendor());
  carrier_ = EscapeInfoText(defaults.Carrier());
  category_ = EscapeInfoText(defaults.Category());
  // Each text is escaped before its slot setter cuts it to 255 bytes, so the cut can keep escape
  // pairs whole.
  SongTextBlock fresh;
  fresh.SetTitle(EscapeInfoText(defaults.Title()));
  fresh.SetArtist(EscapeInfoText(defaults.Artist()));
  fresh.SetLyricist(EscapeInfoText(defaults.Lyricist()));
  fresh.SetComposer(EscapeInfoText(defaults.Composer()));
  fresh.SetArranger(EscapeInfoText(defaults.Arranger()));
  copyright_ = EscapeInfoText(defaults.Copyright());
  copyStatus_ = defaults.CopyStatus();
  createdDate_ = EscapeInfoText(defaults.CreatedDate());
  updatedDate_ = EscapeInfoText(defaults.UpdatedDate());
  textBlock_ = fresh;
}

const std::string& SongInfo::AuxText(std::size_t index) const {
  // AuxText returns a reference, so the empty text for an index of 3 or more has to outlive the
  // call.
  static const std::string kEmpty;
  return index < kAuxTextCount ? auxTexts_[index] : kEmpty;
}

void SongInfo::SetAuxText(std::size_t index, std::string_view text) {
  if (index < kAuxTextCount) auxTexts_[index] = text;
}

}  // namespace orvanex
