#include "job/OutputPath.h"

#include <gtest/gtest.h>
#include <string>

namespace orvanex {
namespace {

struct Case {
  const char* name;
  std::string input;
  std::optional<std::string> expected;
};

TEST(OutputPath, ReplacesTheExtensionOfTheLastComponent) {
  const std::string a254(254, 'a');
  const Case cases[] = {
      {"extension", "/music/song.mid", "/music/song.vlm"},
      {"longer extension", "/music/song.midi", "/music/song.vlm"},
      {"no extension", "/music/song", "/music/song.vlm"},
      {"dot in a folder name", "/tunes.new/song", "/tunes.new/song.vlm"},
      {"trailing dot", "/music/song.", "/music/song.vlm"},
      {"last of several dots", "/music/a.b.mid", "/music/a.b.vlm"},
      {"no folder", "song.mid", "song.vlm"},
      {"hidden name", "/music/.mid", "/music/.vlm"},
      // A backslash is an ordinary character of a file name.
      {"backslash is not a separator", "/m/C:\\x.y\\song", "/m/C:\\x.vlm"},
      // 255 bytes without a dot: 255 + 4 = 259 bytes.
      {"255 without a dot", "/" + a254, "/" + a254 + ".vlm"},
      {"256 without a dot", "/" + a254 + "a", std::nullopt},
      // Dot at index 255: 255 + 4 = 259, the longest result.
      {"dot at 255", "/" + a254 + ".mid", "/" + a254 + ".vlm"},
      // Dot at index 256: 256 + 4 = 260 bytes, one too many.
      {"dot at 256", "/" + a254 + "a.mi", std::nullopt},
      // Longer than 259 bytes: never cut, whatever the cut would name.
      {"input of 260 bytes", "/" + std::string(250, 'd') + "/s.mid.xx", std::nullopt},
      {"input of 300 bytes", "/" + std::string(290, 'd') + "/s.mid", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<std::string> out = MakeOutputPath(c.input);
    EXPECT_EQ(out, c.expected);
    if (out) {
      EXPECT_LE(out->size(), 259u);
    }
  }
  EXPECT_EQ(cases[9].expected->size(), 259u);
  EXPECT_EQ(cases[13].input.size(), 260u);
}

}  // namespace
}  // namespace orvanex
