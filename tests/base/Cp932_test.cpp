#include "base/Cp932.h"

#include <gtest/gtest.h>

namespace orvanex {
namespace {

TEST(Cp932ToUtf8Test, ShowsTextsAndReplacesBadBytes) {
  EXPECT_EQ(Cp932ToUtf8("\x93\xFA\x96\x7B"), "\xE6\x97\xA5\xE6\x9C\xAC");
  EXPECT_EQ(Cp932ToUtf8("A\x83\x5C"
                        "B"),
            "A\xE3\x82\xBD"
            "B");
  // A lead byte at the very end stands alone and cannot be shown.
  EXPECT_EQ(Cp932ToUtf8("A\x93"), "A\xEF\xBF\xBD");
  // A lead byte takes the next byte with it: one sign for the pair.
  EXPECT_EQ(Cp932ToUtf8("\x81\x20Z"), "\xEF\xBF\xBDZ");
}

TEST(Utf8ToCp932Test, ConvertsOrSaysWhereItStopped) {
  EXPECT_EQ(Utf8ToCp932("\xE6\x97\xA5\xE6\x9C\xAC"), "\x93\xFA\x96\x7B");
  EXPECT_EQ(Utf8ToCp932(""), "");
  std::size_t stopped = 99;
  // U+00E9 has no CP932 form; it starts at byte 2.
  EXPECT_FALSE(Utf8ToCp932("ab\xC3\xA9", &stopped));
  EXPECT_EQ(stopped, 2u);
  EXPECT_FALSE(Utf8ToCp932("a\xFF", &stopped));  // not UTF-8
  EXPECT_EQ(stopped, 1u);
}

}  // namespace
}  // namespace orvanex
