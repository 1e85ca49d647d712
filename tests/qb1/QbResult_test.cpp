#include "qb1/QbResult.h"

#include <gtest/gtest.h>

namespace orvanex {
namespace {

// A failure is one line, a positive result a line per remark in it.
TEST(QbResultMeaning, OneLinePerPart) {
  EXPECT_EQ(QbResultMeaning(0), (std::vector<std::string>{"0: the QB-1 can play the file"}));
  EXPECT_EQ(QbResultMeaning(-10), (std::vector<std::string>{"-10: the checksum does not match"}));
  EXPECT_EQ(QbResultMeaning(-8), (std::vector<std::string>{"-8: an unknown failure"}));
  EXPECT_EQ(QbResultMeaning(-11), (std::vector<std::string>{"-11: an unknown failure"}));
  const std::vector<std::string> both = QbResultMeaning(3);
  ASSERT_EQ(both.size(), 2u);
  EXPECT_EQ(both[0].substr(0, 13), "1: at least o");
  EXPECT_EQ(both[1].substr(0, 21), "2: the output area fi");
  EXPECT_EQ(QbResultMeaning(2).size(), 1u);
  // Every failure -1 to -10 but -8 has words of its own.
  for (int code = -1; code >= -10; --code)
    EXPECT_EQ(QbResultMeaning(code)[0].find("unknown") == std::string::npos, code != -8) << code;
}

}  // namespace
}  // namespace orvanex
