#include "cli/TextOption.h"

#include <gtest/gtest.h>

namespace orvanex {
namespace {

struct Case {
  const char* name;
  std::string utf8;
  std::string cp932;    // expected bytes when accepted
  const char* message;  // empty when accepted
};

const Case kCases[] = {
    {"ascii", "Evening Song", "Evening Song", ""},
    // 日本: U+65E5 U+672C are 93 FA and 96 7B in CP932.
    {"kanji", "\xE6\x97\xA5\xE6\x9C\xAC", "\x93\xFA\x96\x7B", ""},
    // ソ (U+30BD) is 83 5C: its second byte is a backslash.
    {"second_byte_backslash", "\xE3\x82\xBD", "\x83\x5C", ""},
    {"comma_and_backslash_stay", "a,b\\c", "a,b\\c", ""},
    {"empty", "", "", ""},
    // é (U+00E9) has no CP932 form.
    {"not_in_cp932", "caf\xC3\xA9", "", "the character U+00E9 cannot be written in CP932"},
    {"bad_utf8", "a\xFF", "", "the value is not valid UTF-8 (byte 2)"},
    {"overlong_utf8", "\xC0\xAF", "", "the value is not valid UTF-8 (byte 1)"},
    {"1024_characters", std::string(1024, 'x'), std::string(1024, 'x'), ""},
    {"1025_characters", std::string(1025, 'x'), "", "the value has 1025 characters, more than 1024"},
    // 1024 two-byte characters are 2048 bytes but still 1024 characters.
    {"1024_kanji",
     [] {
       std::string s;
       for (int i = 0; i < 1024; ++i) s += "\xE6\x97\xA5";
       return s;
     }(),
     [] {
       std::string s;
       for (int i = 0; i < 1024; ++i) s += "\x93\xFA";
       return s;
     }(),
     ""},
};

class TextOptionTest : public testing::TestWithParam<Case> {};

TEST_P(TextOptionTest, ConvertsOrRefuses) {
  const Case& c = GetParam();
  std::string error;
  const auto bytes = Utf8ToCp932(c.utf8, error);
  if (*c.message != '\0') {
    EXPECT_FALSE(bytes.has_value());
    EXPECT_EQ(error, c.message);
  } else {
    ASSERT_TRUE(bytes.has_value()) << error;
    EXPECT_EQ(*bytes, c.cp932);
  }
}

INSTANTIATE_TEST_SUITE_P(Values, TextOptionTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvanex
