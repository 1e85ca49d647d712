/*
 * Checks how AttemptConversion turns what a converter returns or throws into a ConversionAttempt
 * with a thrown flag, a result and a reason in words. One scripted converter plays every case,
 * told each time what to do and which reason it knows.
 */
#include "job/ConversionAttempt.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace orvanex {
namespace {

// A converter that does what the case says and may know a reason.
struct ScriptedConverter : ConverterContract {
  std::function<int()> convert;
  std::string reason;
  void SetSourceName(const std::string&) override {}
  int ConvertSmf(ByteBuffer&, ByteBuffer&) override { return convert(); }
  [[nodiscard]] std::string FailureReason() const override { return reason; }
};

TEST(ConversionAttempt, TheConvertersReasonComesFirstThenTheCodesWords) {
  struct Case {
    const char* name;
    std::function<int()> convert;
    std::string known;
    bool thrown;
    int result;
    std::string reason;
  };
  const std::string cut = "at byte 18: track chunk 1 of 3 claims 119 bytes; 18 follow";
  // The lambdas that only throw need their explicit int: without it the return type would be void,
  // which std::function<int()> does not accept.
  const Case cases[] = {
      {"built", [] { return 0; }, "", false, 0, ""},
      {"reader refused", []() -> int { throw 0; }, cut, true, 0, cut},
      {"thrown, no reason known", []() -> int { throw -48; }, "", true, 0, "a read went past the end of the data"},
      {"allocation", []() -> int { throw std::bad_alloc(); }, "", true, 0, "not enough memory"},
      {"not ready", [] { return -100; }, "", false, -100, "no voice library, or no events"},
      {"not ready, reason known", [] { return -100; }, cut, false, -100, cut},
      {"unknown result", [] { return 7; }, "", false, 7, "result 7"},
      // The user's own cancel needs no explaining, whatever is known.
      {"declined", [] { return 1; }, cut, false, 1, ""},
  };
  for (const Case& c : cases) {
    ScriptedConverter converter;
    converter.convert = c.convert;
    converter.reason = c.known;
    ByteBuffer in;
    ByteBuffer out;
    const ConversionAttempt attempt = AttemptConversion(converter, in, out);
    EXPECT_EQ(attempt.thrown.failed, c.thrown) << c.name;
    EXPECT_EQ(attempt.result, c.result) << c.name;
    EXPECT_EQ(attempt.reason, c.reason) << c.name;
    // Only the first case counts as built, though three others also end with result 0: after an
    // exception the result stays 0, so it says nothing without the thrown flag.
    EXPECT_EQ(attempt.Built(), std::string(c.name) == "built") << c.name;
  }
}

}  // namespace
}  // namespace orvanex
