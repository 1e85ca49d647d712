#pragma once

#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

namespace orvanex::test {

// The link's own status (lstat), failing the test when there is none.
inline struct stat StatOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info;
}

}  // namespace orvanex::test
