#include "songinfo/SongInfoDefaultsFile.h"

#include <fstream>
#include <iterator>

#include "songinfo/InfoField.h"

namespace orvanex {

namespace {

using TextSetter = void (SongInfoDefaults::*)(std::string_view);

// In field order (songinfo/InfoField.h); after "[CS]", the text whose
// "[TG]" begins the line takes the rest of it.
constexpr TextSetter kTextSetters[kInfoFieldCount] = {
    &SongInfoDefaults::SetVendor,      &SongInfoDefaults::SetCarrier,     &SongInfoDefaults::SetCategory,
    &SongInfoDefaults::SetTitle,       &SongInfoDefaults::SetArtist,      &SongInfoDefaults::SetLyricist,
    &SongInfoDefaults::SetComposer,    &SongInfoDefaults::SetArranger,    &SongInfoDefaults::SetCopyright,
    &SongInfoDefaults::SetCreatedDate, &SongInfoDefaults::SetUpdatedDate,
};

constexpr std::string_view kCopyStatusTag = "[CS]";
constexpr std::size_t kTagLength = 4;

bool BeginsWithTag(std::string_view line, std::string_view tag) {
  return line.size() >= kTagLength && line[0] == '[' && line.substr(1, 2) == tag && line[3] == ']';
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void ApplyLine(SongInfoDefaults& target, std::string_view line) {
  if (line.starts_with(kCopyStatusTag)) {
    if (std::optional<std::uint8_t> status = ParseCopyStatusValue(line.substr(kTagLength))) {
      target.SetCopyStatus(*status);
    }
    return;
  }
  for (const InfoFieldText& text : kInfoFieldTexts) {
    if (!BeginsWithTag(line, text.tag)) continue;
    std::string_view value = line.substr(kTagLength);
    if (value.size() <= kMaxDefaultTextLength) (target.*kTextSetters[Index(text.field)])(value);
    return;
  }
}

}  // namespace

std::optional<std::uint8_t> ParseCopyStatusValue(std::string_view value) {
  if (value.empty() || value.size() > 2) return std::nullopt;
  int number = 0;
  for (char c : value) {
    int digit = HexDigit(c);
    if (digit < 0) return std::nullopt;
    number = number * 16 + digit;
  }
  if (number == 1) return std::uint8_t{0x01};
  if (number == 2) return std::uint8_t{0x03};
  return std::uint8_t{0x00};
}

bool LoadSongInfoDefaults(SongInfoDefaults& target, const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    // getline drops the LF; a CR before it belongs to the CR LF line end.
    // Only the last line can lack its LF (getline then hits the end).
    if (!in.eof() && !line.empty() && line.back() == '\r') line.pop_back();
    ApplyLine(target, line);
  }
  return true;
}

}  // namespace orvanex
