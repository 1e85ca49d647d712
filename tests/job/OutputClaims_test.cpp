// The claims of a run's outputs: known by the file each save leaves, so that
// an inode freed by a replacement and reused by another program's file
// refuses nothing.
#include <gtest/gtest.h>

#include "job/OutputClaims.h"

namespace orvanex {
namespace {

SaveTarget At(const std::string& name) { return {"/out/" + name, "/out", name}; }

TEST(OutputClaims, AClaimIsKnownByTheFileItsSaveCreates) {
  OutputClaims claims;
  const FileId replaced{1, 100}, created{1, 200}, other{1, 300};
  EXPECT_TRUE(claims.Claim(At("a.vlm"), replaced, created));
  // The same path again, however reached.
  EXPECT_FALSE(claims.Claim(At("a.vlm"), created, other));
  // A hard link to the file the first save left.
  EXPECT_FALSE(claims.Claim(At("link.vlm"), created, other));
  // A file that now has the replaced file's inode (freed by the rename, and
  // taken by another batch's output in the same folder) is not this run's.
  EXPECT_TRUE(claims.Claim(At("b.vlm"), replaced, FileId{1, 400}));
  // A new file has nothing to compare but its path.
  EXPECT_TRUE(claims.Claim(At("c.vlm"), std::nullopt, FileId{1, 500}));
  EXPECT_FALSE(claims.Claim(At("c.vlm"), std::nullopt, FileId{1, 600}));
}

}  // namespace
}  // namespace orvanex
