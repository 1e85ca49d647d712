/*
 * Runs ParseChannelList over one table of lists and compares the result with either an exact bit
 * mask or an exact refusal message. Each table row becomes a test of its own, so a new case needs
 * just a new row. In a mask, channel n is bit n-1: "9,1,3,4" sets bits 8, 0, 2 and 3, which makes
 * 0x010D whatever the order.
 */
#include "cli/ChannelList.h"

#include <gtest/gtest.h>

namespace orvanex {
namespace {

struct Case {
  const char* name;
  const char* list;
  int mask;             // -1: refused
  const char* message;  // when refused
};

// A range counts channel by channel toward the limit of four: "1-3,9" just fits, as 0x0007 |
// 0x0100 = 0x0107, while "1-5" is refused.
const Case kCases[] = {
    {"default_four", "1,2,3,4", 0x000F, ""},
    {"one", "16", 0x8000, ""},
    {"any_order", "9,1,3,4", 0x010D, ""},
    {"empty", "", -1, "the list of channels is empty"},
    {"fifth_channel", "1,2,3,4,5", -1, "at most four channels can be kept"},
    {"zero", "0", -1, "channel 0 is not between 1 and 16"},
    {"seventeen", "1,17", -1, "channel 17 is not between 1 and 16"},
    {"duplicate", "2,3,2", -1, "channel 2 is given twice"},
    {"empty_item", "1,,2", -1, "'' is not a channel number"},
    {"trailing_comma", "1,", -1, "'' is not a channel number"},
    {"word", "one", -1, "'one' is not a channel number"},
    {"blanks", " 1, 2 ,3 ", 0x0007, ""},
    {"range", "1-4", 0x000F, ""},
    {"range_and_single", "1-3,9", 0x0107, ""},
    {"range_with_blanks", "10 - 11, 16", 0x8600, ""},
    {"range_of_one", "5-5", 0x0010, ""},
    {"range_too_wide", "1-5", -1, "at most four channels can be kept"},
    {"range_backwards", "4-1", -1, "the range '4-1' runs backwards"},
    {"range_overlaps", "1-3,3", -1, "channel 3 is given twice"},
    {"range_past_16", "15-17", -1, "channel 17 is not between 1 and 16"},
    {"range_open", "3-", -1, "'' is not a channel number"},
    {"only_blanks", "  ", -1, "the list of channels is empty"},
    {"inner_blank", "1 2", -1, "'1 2' is not a channel number"},
};

class ChannelListTest : public testing::TestWithParam<Case> {};

TEST_P(ChannelListTest, ParsesOrRefuses) {
  const Case& c = GetParam();
  std::string error;
  const auto mask = ParseChannelList(c.list, error);
  if (c.mask < 0) {
    EXPECT_FALSE(mask.has_value());
    EXPECT_EQ(error, c.message);
  } else {
    // Must stop the test here on a refusal, since the next line dereferences the optional.
    ASSERT_TRUE(mask.has_value()) << error;
    EXPECT_EQ(*mask, c.mask);
  }
}

INSTANTIATE_TEST_SUITE_P(Lists, ChannelListTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvanex
