/*
 * Checks that four-byte ids pack their first byte highest and that score tracks are recognised by
 * "MTR", whatever track number follows.
 */
#include "base/ChunkId.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace orvanex {
namespace {

TEST(ChunkId, ComparesTheFourBytesWhole) {
  EXPECT_EQ(kFileChunkId, 0x4D4D4D44u);       // "MMMD"
  EXPECT_EQ(kScoreTrackIdBase, 0x4D545200u);  // "MTR" and track 0
  EXPECT_EQ(kSmfTrackId, 0x4D54726Bu);        // "MTrk"
  const std::uint8_t mtsq[] = {'M', 't', 's', 'q'};
  EXPECT_EQ(ChunkIdAt(mtsq), kSequenceDataId);
  EXPECT_TRUE(IsScoreTrackId(ChunkId("MTR\x03")));
  EXPECT_TRUE(IsScoreTrackId(ChunkId("MTR\xFF")));
  // The lower-case r alone rules this one out.
  EXPECT_FALSE(IsScoreTrackId(ChunkId("MTr\0")));
  EXPECT_FALSE(IsScoreTrackId(kSmfTrackId));
}

}  // namespace
}  // namespace orvanex
