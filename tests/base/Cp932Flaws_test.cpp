/*
 * Checks the search for bytes that are not plain CP932 text, and the test for a text that ends in
 * half a character. Both results depend on reading from the start, because a byte's meaning
 * depends on whether the byte before it opened a pair.
 */
#include "base/Cp932Flaws.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace orvanex {
namespace {

TEST(Cp932Flaws, FindsWhatIsNotPlainCp932) {
  using K = Cp932FlawKind;
  struct Flaw {
    std::size_t offset;
    int length;
    K kind;
    // Lets EXPECT_EQ compare whole lists, so an extra, missing or misplaced flaw fails.
    bool operator==(const Flaw&) const = default;
  };
  struct Case {
    const char* name;
    std::string text;
    std::vector<Flaw> flaws;
  };
  // A lead byte takes the next byte with it: E9 before a blank is one flaw of length 2 at offset
  // 3, but E9 at the end has length 1 and its own kind.
  const Case cases[] = {
      {"ASCII", "Evening Song, 2024", {}},
      {"hiragana a, kanji hyou (trail 0x5C)", "\x82\xA0\x95\x5C", {}},
      {"a run of half-width katakana", "\xB1\xB2\xB3 abc", {}},
      {"Latin-1 copyright sign", "\xA9 1995 Orvanex", {{0, 1, K::kLoneKatakana}}},
      {"Latin-1 e-acute before a blank", "Caf\xE9 au lait", {{3, 2, K::kNotCp932}}},
      {"Latin-1 e-acute at the end", "Caf\xE9", {{3, 1, K::kLoneLeadByte}}},
      {"lead byte before a colon", "A\x81:B", {{1, 2, K::kNotCp932}}},
      {"lead byte before 0x7F", "\x81\x7F", {{0, 2, K::kNotCp932}}},
      {"bytes that begin no character",
       "\x80x\xA0y\xFD\xFE\xFF",
       {{0, 1, K::kNotCp932}, {2, 1, K::kNotCp932}, {4, 1, K::kNotCp932}, {5, 1, K::kNotCp932}, {6, 1, K::kNotCp932}}},
      {"a lone katakana after a double-byte character", "\x82\xA0\xB1", {{2, 1, K::kLoneKatakana}}},
      {"the trail byte of a pair is not taken for katakana (ka, 82 A9)", "\x82\xA9x", {}},
      {"a pair no character has (row 0x85), and one of the user-defined area",
       "\x85\x40\xF0\x40",
       {{0, 2, K::kNotCp932}}},
  };
  for (const Case& c : cases) {
    std::vector<Flaw> found;
    for (const Cp932Flaw& f : FindCp932Flaws(c.text)) found.push_back({f.offset, f.length, f.kind});
    EXPECT_EQ(found, c.flaws) << c.name;
  }
}

TEST(Cp932Flaws, ALoneLeadByteAtTheEndIsTheLastCharacterAlone) {
  struct Case {
    std::string text;
    bool lone;
  };
  // The last byte alone does not decide: E9 E9 is one pair, while in E9 E9 E9 the third is left
  // over.
  const Case cases[] = {
      {"", false},         {"Caf\xE9", true},      {"\x82", true},
      {"\x82\xA0", false}, {"\x82\xE9", false},    {"\x82\xA0\xE9", true},
      {"\xE9\xE9", false}, {"\xE9\xE9\xE9", true}, {"abc", false},
  };
  for (const Case& c : cases) EXPECT_EQ(EndsInLoneLeadByte(c.text), c.lone) << c.text.size() << " bytes";
}

}  // namespace
}  // namespace orvanex
