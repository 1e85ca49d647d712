/*
 * Runs a table of byte strings through HasForm and IsMessage: the first goes by length and leading
 * bytes, the second also wants the closing F7.
 */
#include "velm/ExclusiveMessages.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace orvanex {
namespace {

TEST(ExclusiveMessages, AreKnownByLengthAndFirstBytesAndEndWithF7) {
  struct Case {
    const char* name;
    const ExclusiveForm* form;
    std::vector<std::uint8_t> data;
    bool hasForm;
    // Differs from hasForm in one row only: the setup rate ending in F6 keeps its form but is no
    // message.
    bool isMessage;
  };
  // 19 bytes that begin 43 02 like the 5-byte setup rate, so those two bytes alone cannot tell the
  // forms apart.
  const std::vector<std::uint8_t> voice = {0x43, 0x02, 0, 0, 5, 0x0E, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0xF7};
  const Case cases[] = {
      {"setup rate", &kSetupRateForm, {0x43, 0x02, 0x80, 0x11, 0xF7}, true, true},
      {"setup rate without F7", &kSetupRateForm, {0x43, 0x02, 0x80, 0x11, 0xF6}, true, false},
      {"setup rate too long", &kSetupRateForm, {0x43, 0x02, 0x80, 0x11, 0x00, 0xF7}, false, false},
      {"voice", &kVoiceForm, voice, true, true},
      {"a voice is no rate", &kSetupRateForm, voice, false, false},
      {"sequence rate", &kSequenceRateForm, {0x43, 0x01, 0x80, 0x31, 0x11, 0xF7}, true, true},
      {"sequence rate of another maker", &kSequenceRateForm, {0x42, 0x01, 0x80, 0x31, 0x11, 0xF7}, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HasForm(*c.form, c.data.data(), c.data.size()), c.hasForm) << c.name;
    EXPECT_EQ(IsMessage(*c.form, c.data.data(), c.data.size()), c.isMessage) << c.name;
  }
}

}  // namespace
}  // namespace orvanex
