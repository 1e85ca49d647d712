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
    InfoField::Vendor,    InfoField::Carrier,     InfoField::Category,    InfoField::Title,
    InfoField::Artist,    InfoField::Lyricist,    InfoField::Composer,    InfoField::Arranger,
    InfoField::Copyright, InfoField::CreatedDate, InfoField::UpdatedDate,
};

[[nodiscard]] constexpr std::size_t Index(InfoField field) { return static_cast<std::size_t>(field); }

// Each text's two-letter tag (in the contents information "TG:text," and in
// the defaults file "[TG]text") and the label shown beside its field, which
// also names it in messages and in the command line's help.
struct InfoFieldText {
  InfoField field;
  const char* tag;
  const char* label;
};

inline constexpr std::array<InfoFieldText, kInfoFieldCount> kInfoFieldTexts = {{
    {InfoField::Vendor, "VN", "Vendor"},
    {InfoField::Carrier, "CN", "Carrier"},
    {InfoField::Category, "CA", "Category"},
    {InfoField::Title, "ST", "Title"},
    {InfoField::Artist, "AN", "Artist"},
    {InfoField::Lyricist, "WW", "Lyricist"},
    {InfoField::Composer, "SW", "Composer"},
    {InfoField::Arranger, "AW", "Arranger"},
    {InfoField::Copyright, "CR", "Copyright(c)"},
    {InfoField::CreatedDate, "CD", "Created Date"},
    {InfoField::UpdatedDate, "UD", "Updated Date"},
}};

[[nodiscard]] constexpr const InfoFieldText& TextOf(InfoField field) { return kInfoFieldTexts[Index(field)]; }

// The table is in field order.
static_assert([] {
  for (std::size_t i = 0; i < kInfoFieldCount; ++i)
    if (Index(kInfoFieldTexts[i].field) != i) return false;
  return true;
}());

// The five texts kept in a 256-byte slot of the SongTextBlock (at most 255
// bytes escaped); the others have no fixed limit.
[[nodiscard]] constexpr bool IsSlotField(InfoField field) {
  return field == InfoField::Title || field == InfoField::Artist || field == InfoField::Lyricist ||
         field == InfoField::Composer || field == InfoField::Arranger;
}

}  // namespace orvanex
