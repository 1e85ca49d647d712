#include "cli/ProgressLine.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace orvanex {
namespace {

TEST(ProgressLineTest, ALineIsCutShortOfTheLastColumn) {
  struct Case {
    const char* text;
    std::size_t columns;
    const char* fitted;
  };
  const Case cases[] = {
      {"12/31 songs/evening_song.mid", 0, "12/31 songs/evening_song.mid"},  // not a terminal
      {"12/31 songs/evening_song.mid", 80, "12/31 songs/evening_song.mid"},
      {"12/31 songs/evening_song.mid", 12, "12/31 songs"},
      {"12/31 songs", 12, "12/31 songs"},          // 11 characters fit in 12 columns
      {"12/31 songs!", 12, "12/31 songs"},         // 12 do not
      {"1/2 caf\xC3\xA9s", 9, "1/2 caf\xC3\xA9"},  // a character is one column, its bytes stay whole
      {"1/2 \xE3\x81\x82\xE3\x81\x84", 6, "1/2 \xE3\x81\x82"},
      {"abc", 1, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(FitToColumns(c.text, c.columns), c.fitted) << c.text << " " << c.columns;
}

TEST(ProgressLineTest, AFileIsNoTerminal) {
  // Standard input of the test is a file or a pipe under ctest.
  if (isatty(STDIN_FILENO) == 1) GTEST_SKIP() << "standard input is a terminal";
  EXPECT_EQ(TerminalColumns(STDIN_FILENO), 0u);
  EXPECT_EQ(TerminalColumns(-1), 0u);
}

}  // namespace
}  // namespace orvanex
