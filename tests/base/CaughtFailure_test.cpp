/*
 * Checks how CatchFailure turns a thrown value into a record of failure, code and text. A table of
 * throwing steps covers ints, standard exceptions and another type, and a last step returns
 * normally.
 */
#include "base/CaughtFailure.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>
#include <string>

namespace orvanex {
namespace {

TEST(CaughtFailure, EveryKindOfThrowBecomesACodeAndWords) {
  struct Case {
    const char* name;
    std::function<void()> step;
    // Optional, since 0 is a real code here: the malformed SMF case must give 0, while bad_alloc
    // must give no code at all.
    std::optional<int> code;
    std::string text;
  };
  const Case cases[] = {
      {"malformed SMF", [] { Throw(ConversionFailure::kMalformedSmf); }, 0, "the MIDI file is malformed"},
      {"read past the end", [] { throw -48; }, -48, "a read went past the end of the data"},
      {"event list", [] { throw 999; }, 999, "not enough memory for the event list"},
      {"unknown code", [] { throw 12345; }, 12345, "failure code 12345"},
      {"allocation", [] { throw std::bad_alloc(); }, std::nullopt, "not enough memory"},
      {"other exception", [] { throw std::runtime_error("disk on fire"); }, std::nullopt, "disk on fire"},
      {"anything else", [] { throw 2.5; }, std::nullopt, "an unexpected failure"},
  };
  for (const Case& c : cases) {
    const CaughtFailure caught = CatchFailure(c.step);
    EXPECT_TRUE(caught.failed) << c.name;
    EXPECT_EQ(caught.code, c.code) << c.name;
    EXPECT_EQ(caught.text, c.text) << c.name;
  }
}

TEST(CaughtFailure, AStepThatReturnsHasFailedNot) {
  int ran = 0;
  // The counter shows that the step was run, and run just once.
  const CaughtFailure caught = CatchFailure([&] { ++ran; });
  EXPECT_EQ(ran, 1);
  EXPECT_FALSE(caught.failed);
  EXPECT_FALSE(caught.code);
  EXPECT_TRUE(caught.text.empty());
}

}  // namespace
}  // namespace orvanex
