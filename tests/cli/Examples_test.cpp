#include <gtest/gtest.h>

#include "CliTestSupport.h"

namespace orvanex {
namespace {

// The songs in examples/ are exactly what their generator writes.
TEST(ExamplesTest, CheckedInSongsEqualTheGeneratorsOutput) {
  test::TempFolder dir;
  const auto r = test::RunProgram(MAKE_EXAMPLES_PATH, {dir.Path()}, dir.Path());
  ASSERT_EQ(r.status, 0) << r.err;
  for (const char* name : {"evening_song.mid", "phrases.mid", "scale.mid"}) {
    const std::string made = test::ReadFile(dir / name);
    EXPECT_FALSE(made.empty()) << name;
    EXPECT_EQ(made, test::ReadFile(test::SourceDir() + "/examples/" + name)) << name;
  }
}

}  // namespace
}  // namespace orvanex
