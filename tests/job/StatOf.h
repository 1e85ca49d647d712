#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

namespace orvanex::test {

// The link's own status (lstat), failing the test when there is none.
inline struct stat StatOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info;
}

}  // namespace orvanex::test
