#pragma once

#include <array>
#include <cstddef>

// The eleven song texts of the Information dialog, in the order of its edit
// fields (control numbers 1001 to 1011, top to bottom).
namespace orvanex {

enum class InfoField : std::size_t {
  Vendor,
  Carrier,
  Category,
  Title,
  Artist,
  Lyricist,
  Composer,
  Arranger,
  Copyright,
  CreatedDate,
  UpdatedDate,
};

inline constexpr std::size_t kInfoFieldCount = 11;

inline constexpr std::array<InfoField, kInfoFieldCount> kInfoFields = {
    InfoField::Vendor,   InfoField::Carrier,  InfoField::Category,  InfoField::Title,
    InfoField::Artist,   InfoField::Lyricist, InfoField::Composer,  InfoField::Arranger,
    InfoField::Copyright, InfoField::CreatedDate, InfoField::UpdatedDate,
};

// The label shown beside each field, which also names it in messages.
inline constexpr std::array<const char*, kInfoFieldCount> kInfoFieldLabels = {
    "Vendor",   "Carrier",  "Category", "Title",        "Artist",       "Lyricist",
    "Composer", "Arranger", "Copyright(c)", "Created Date", "Updated Date",
};

[[nodiscard]] constexpr std::size_t Index(InfoField field) { return static_cast<std::size_t>(field); }

// The five texts kept in a 256-byte slot of the SongTextBlock (at most 255
// bytes escaped); the others have no fixed limit.
[[nodiscard]] constexpr bool IsSlotField(InfoField field) {
  return field == InfoField::Title || field == InfoField::Artist || field == InfoField::Lyricist ||
         field == InfoField::Composer || field == InfoField::Arranger;
}

}  // namespace orvanex
