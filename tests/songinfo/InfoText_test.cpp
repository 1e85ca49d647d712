#include "songinfo/InfoText.h"

#include <gtest/gtest.h>
#include <string>

namespace orvanex {
namespace {

// CP932 characters whose second byte is a backslash (0x5C): 0x95 0x5C and
// 0x83 0x5C. 0x81 0x2C has a comma as its second byte; the lead-byte rule
// takes it as one character too.
constexpr std::string_view kHyo = "\x95\x5C";
constexpr std::string_view kSo = "\x83\x5C";
constexpr std::string_view kLeadComma = "\x81\x2C";

std::string S(std::string_view a, std::string_view b = {}, std::string_view c = {}) {
  return std::string(a) + std::string(b) + std::string(c);
}

struct EscapeCase {
  const char* name;
  std::string plain;
  std::string escaped;
};

TEST(InfoText, EscapesAndUnescapesExactly) {
  const EscapeCase cases[] = {
      {"empty", "", ""},
      {"plain text", "Evening Song", "Evening Song"},
      {"comma", "a,b", "a\\,b"},
      {"backslash", "C:\\x", "C:\\\\x"},
      // Backslash first doubled ("\\\\,"), then the comma escaped.
      {"backslash then comma", "\\,", "\\\\\\,"},
      {"comma then backslash", ",\\", "\\,\\\\"},
      {"only commas", ",,", "\\,\\,"},
      {"double-byte with 5C stays", S("a", kHyo, "b"), S("a", kHyo, "b")},
      {"two such characters", S(kHyo, kSo), S(kHyo, kSo)},
      // 0x95 0x5C is one character; the comma after it is a character of its own.
      {"5C character then comma", S(kHyo, ","), S(kHyo, "\\,")},
      {"5C character then backslash", S(kHyo, "\\"), S(kHyo, "\\\\")},
      {"backslash then 5C character", S("\\", kHyo), S("\\\\", kHyo)},
      {"double-byte with 2C stays", S(kLeadComma, "x"), S(kLeadComma, "x")},
      // A lead byte at the very end stands alone; the backslash before it is doubled.
      {"lead byte at the end", "\\\x95", "\\\\\x95"},
  };
  for (const EscapeCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EscapeInfoText(c.plain), c.escaped);
    EXPECT_EQ(UnescapeInfoText(c.escaped), c.plain);
  }
}

TEST(InfoText, UnescapeLeavesASecondByteBeforeACommaAlone) {
  // 0x95 0x5C followed by a plain comma is not an escaped comma.
  EXPECT_EQ(UnescapeInfoText(S(kHyo, ",")), S(kHyo, ","));
  // ... nor is 0x95 0x5C followed by a backslash a pair of backslashes.
  EXPECT_EQ(UnescapeInfoText(S(kHyo, "\\x")), S(kHyo, "\\x"));
}

TEST(InfoText, RoundTripsEveryByteString) {
  // All two-byte strings over the bytes that matter, and a few longer ones.
  const unsigned char bytes[] = {'a', ',', '\\', 0x5C, 0x2C, 0x81, 0x95, 0x9F, 0xE0, 0xFC, 0x40, 0xA0};
  for (unsigned char x : bytes) {
    for (unsigned char y : bytes) {
      for (unsigned char z : bytes) {
        std::string text{static_cast<char>(x), static_cast<char>(y), static_cast<char>(z)};
        ASSERT_EQ(UnescapeInfoText(EscapeInfoText(text)), text) << int{x} << ' ' << int{y} << ' ' << int{z};
      }
    }
  }
}

struct CutCase {
  const char* name;
  std::string escaped;
  std::size_t expected;
};

TEST(InfoText, CutsToTheSlotOnAUnitBoundary) {
  const std::string a253(253, 'a');
  const std::string a254(254, 'a');
  const CutCase cases[] = {
      {"short text whole", "abc", 3},
      {"255 bytes whole", std::string(255, 'a'), 255},
      {"256 bytes cut to 255", std::string(256, 'a'), 255},
      // The escape pair would end at byte 256: both bytes go.
      {"escape pair across the limit", a254 + "\\,", 254},
      {"escape pair ending at the limit", a253 + "\\,", 255},
      {"doubled backslash across the limit", a254 + "\\\\", 254},
      // 253 + "\\\\" fills 255; the pair after it would not fit.
      {"pairs in a row", a253 + "\\\\\\,", 255},
      {"double-byte across the limit", a254 + std::string(kHyo), 254},
      {"double-byte ending at the limit", a253 + std::string(kHyo), 255},
      // 0x95 0x5C then "\\,": the 0x5C is not an escape, so the cut falls
      // after the character (254), not after a misread pair.
      {"5C character then escaped comma", std::string(252, 'a') + S(kHyo, "\\,"), 254},
      {"lone backslash at the end", "ab\\", 3},
  };
  for (const CutCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CutToSlot(c.escaped), c.expected);
  }
}

TEST(InfoText, CutKeepsUnescapingToAPrefixOfThePlainText) {
  // A 1024-character title of commas escapes to 2048 bytes; the cut keeps
  // 127 whole pairs (254 bytes), which unescape to 127 commas.
  std::string escaped = EscapeInfoText(std::string(1024, ','));
  std::size_t n = CutToSlot(escaped);
  EXPECT_EQ(n, 254u);
  EXPECT_EQ(UnescapeInfoText(escaped.substr(0, n)), std::string(127, ','));
}

}  // namespace
}  // namespace orvanex

namespace orvanex {
namespace {

// How much of a plain text a 255-byte slot keeps once it is escaped.
TEST(FitInSlotTest, CountsCharactersKept) {
  struct Case {
    const char* name;
    std::string plain;
    std::size_t characters;
    std::size_t kept;
  };
  std::string kana;  // 128 double-byte characters, 256 bytes
  for (int i = 0; i < 128; ++i) kana += "\x82\xA0";
  const Case cases[] = {
      {"empty", "", 0, 0},
      {"exactly_255", std::string(255, 'a'), 255, 255},
      {"256", std::string(256, 'a'), 256, 255},
      {"300", std::string(300, 't'), 300, 255},
      {"commas_count_twice", std::string(200, ','), 200, 127},
      {"backslashes_count_twice", std::string(128, '\\'), 128, 127},
      {"escape_at_the_edge", std::string(254, 'a') + ",", 255, 254},
      {"double_byte_never_split", kana, 128, 127},
      {"odd_byte_then_double_byte", "a" + kana.substr(0, 254) + "\x82\xA0", 129, 128},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SlotFit fit = FitInSlot(c.plain);
    EXPECT_EQ(fit.characters, c.characters);
    EXPECT_EQ(fit.kept, c.kept);
    EXPECT_EQ(fit.Cut(), c.kept < c.characters);
  }
}

}  // namespace
}  // namespace orvanex
