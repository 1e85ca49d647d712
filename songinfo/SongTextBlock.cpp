/*
 * Stores song texts in fixed slots that are zero-filled behind the text, so that a read finds the
 * end with strlen.
 */
#include "songinfo/SongTextBlock.h"

#include <cstring>

#include "songinfo/InfoText.h"

namespace orvanex {

// The extra byte is for the NUL that Text relies on: 255 + 1 = 256.
static_assert(SongTextBlock::kSlotSize == kSlotTextLimit + 1);

SongTextBlock::SongTextBlock() { Reset(); }

SongTextBlock::~SongTextBlock() = default;

void SongTextBlock::Reset() {
  countryCode_[0] = 'J';
  countryCode_[1] = 'P';
  std::memset(slots_, 0, sizeof slots_);
}

void SongTextBlock::SetCountryCode(std::string_view code) {
  countryCode_[0] = code.size() > 0 ? code[0] : '\0';
  countryCode_[1] = code.size() > 1 ? code[1] : '\0';
}

std::string_view SongTextBlock::Text(std::size_t slot) const {
  if (slot >= kSlotCount) return {};
  return {slots_[slot], std::strlen(slots_[slot])};
}

void SongTextBlock::SetText(std::size_t slot, std::string_view escaped) {
  if (slot >= kSlotCount) return;
  std::size_t n = CutToSlot(escaped, kSlotTextLimit);
  std::memcpy(slots_[slot], escaped.data(), n);
  // Clears the whole tail, so no bytes of a longer, earlier text remain: after 3 bytes, 253 zeros.
  std::memset(slots_[slot] + n, 0, kSlotSize - n);
}

}  // namespace orvanex
