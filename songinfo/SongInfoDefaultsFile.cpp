#include "songinfo/SongInfoDefaultsFile.h"

#include <fstream>
#include <iterator>

namespace orvanex {

namespace {

using TextSetter = void (SongInfoDefaults::*)(std::string_view);

struct TextTag {
  std::string_view tag;
  TextSetter set;
};

// Tested in this order after "[CS]"; the first that begins the line counts.
constexpr TextTag kTextTags[] = {
    {"[VN]", &SongInfoDefaults::SetVendor},    {"[CN]", &SongInfoDefaults::SetCarrier},
    {"[CA]", &SongInfoDefaults::SetCategory},  {"[ST]", &SongInfoDefaults::SetTitle},
    {"[AN]", &SongInfoDefaults::SetArtist},    {"[WW]", &SongInfoDefaults::SetLyricist},
    {"[SW]", &SongInfoDefaults::SetComposer},  {"[AW]", &SongInfoDefaults::SetArranger},
    {"[CR]", &SongInfoDefaults::SetCopyright}, {"[CD]", &SongInfoDefaults::SetCreatedDate},
    {"[UD]", &SongInfoDefaults::SetUpdatedDate},
};

constexpr std::string_view kCopyStatusTag = "[CS]";
constexpr std::size_t kTagLength = 4;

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
  for (const TextTag& entry : kTextTags) {
    if (!line.starts_with(entry.tag)) continue;
    std::string_view value = line.substr(kTagLength);
    if (value.size() <= kMaxDefaultTextLength) (target.*entry.set)(value);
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
