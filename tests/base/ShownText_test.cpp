// The escaping of names and texts in the log, on standard output and in
// inspect's text, and their form in JSON.
#include "base/ShownText.h"

#include <gtest/gtest.h>

namespace orvanex {
namespace {

TEST(ShownText, EscapesEveryControlCharacterAndNothingElse) {
  struct Case {
    std::string text;
    std::string shown;
  };
  for (const Case& c : {
           Case{"song.mid", "song.mid"}, Case{"a\r\nOUT:\tb.vlm", "a\\r\\nOUT:\\tb.vlm"},
           Case{"\x1b[2J\a", "\\x1b[2J\\x07"}, Case{std::string("\0\x1f\x7f", 3), "\\x00\\x1f\\x7f"},
           Case{"back\\slash \xe6\x9b\xb2 \xff", "back\\slash \xe6\x9b\xb2 \xff"},  // kept as they are
       }) {
    EXPECT_EQ(ShownText(c.text), c.shown) << c.shown;
  }
}

TEST(ShownText, Utf8CheckAndEscapedForm) {
  struct Case {
    std::string text;
    bool utf8;
    std::string escaped;
  };
  for (const Case& c : {
           Case{"plain", true, "plain"},
           Case{"\xe6\x9b\xb2 \xf0\x9f\x8e\xb5", true, "\xe6\x9b\xb2 \xf0\x9f\x8e\xb5"},
           Case{"b\xff.mid", false, "b\\xff.mid"},
           Case{"\xc0\xaf", false, "\\xc0\\xaf"},                    // overlong "/"
           Case{"\xed\xa0\x80", false, "\\xed\\xa0\\x80"},           // a surrogate
           Case{"\xf4\x90\x80\x80", false, "\\xf4\\x90\\x80\\x80"},  // past U+10FFFF
           Case{"\xe6\x9b", false, "\\xe6\\x9b"},                    // cut short
           Case{"\x82\xa0 cp932", false, "\\x82\\xa0 cp932"},
       }) {
    EXPECT_EQ(IsUtf8(c.text), c.utf8) << c.escaped;
    EXPECT_EQ(Utf8Escaped(c.text), c.escaped);
  }
  EXPECT_EQ(HexBytes(std::string("b\xff\0", 3)), "62ff00");
}

}  // namespace
}  // namespace orvanex
