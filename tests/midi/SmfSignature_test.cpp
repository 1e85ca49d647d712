#include "midi/SmfSignature.h"

#include <gtest/gtest.h>

namespace orvanex {
namespace {

TEST(SmfSignatureTest, LooksLikeSmfReadsTheHeaderId) {
  const std::uint8_t smf[] = {'M', 'T', 'h', 'd'};
  const std::uint8_t velm[] = {'M', 'M', 'M', 'D'};
  EXPECT_TRUE(LooksLikeSmf(smf, 4));
  EXPECT_FALSE(LooksLikeSmf(smf, 3));
  EXPECT_FALSE(LooksLikeSmf(velm, 4));
}

}  // namespace
}  // namespace orvanex
