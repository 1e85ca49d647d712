#include "job/ProgramDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace orvanex {
namespace {

TEST(ProgramDirectory, KeepsTheTrailingSeparator) {
  EXPECT_EQ(DirectoryOf("/usr/lib/orvanex/orvanex"), "/usr/lib/orvanex/");
  EXPECT_EQ(DirectoryOf("/orvanex"), "/");
  EXPECT_EQ(DirectoryOf("orvanex"), "");
  EXPECT_EQ(DirectoryOf("/odd\\name/prog"), "/odd\\name/");
}

TEST(ProgramDirectory, IsTheFolderOfTheRunningExecutable) {
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
  EXPECT_EQ(ReadProgramDirectory(), exe.parent_path().string() + "/");
}

}  // namespace
}  // namespace orvanex
