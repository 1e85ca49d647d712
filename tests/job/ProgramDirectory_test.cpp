/*
 * Checks how the program finds its own folder and derives from it, and from the environment, where
 * the log and the song info files lie. DirectoryOf and ReadProgramDirectory give a folder with its
 * trailing slash, the form in which PlacesFor takes it in the table of cases. The table is run as
 * one parameterized test, with a map in place of the real environment. CreateFolders is tested on
 * real folders, including the errno it leaves on failure.
 */
#include "job/ProgramDirectory.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace orvanex {
namespace {

TEST(ProgramDirectory, KeepsTheTrailingSeparator) {
  EXPECT_EQ(DirectoryOf("/usr/lib/orvanex/orvanex"), "/usr/lib/orvanex/");
  EXPECT_EQ(DirectoryOf("/orvanex"), "/");
  // Without a slash the result is empty, so a file name appended to it stays relative, as in the
  // no_directory case below.
  EXPECT_EQ(DirectoryOf("orvanex"), "");
  EXPECT_EQ(DirectoryOf("/odd\\name/prog"), "/odd\\name/");
}

TEST(ProgramDirectory, IsTheFolderOfTheRunningExecutable) {
  // The link holds the absolute path of the running test program; parent_path drops the last
  // slash, so it is added again for the comparison.
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
  EXPECT_EQ(ReadProgramDirectory(), exe.parent_path().string() + "/");
}

// Where the log and the defaults live, by where the program is installed.
struct PlacesCase {
  // Becomes part of the test's name, so it must be unique and made of letters, digits and
  // underscores.
  const char* name;
  const char* programDirectory;
  // A variable missing here counts as unset, which differs from one present with an empty value.
  std::map<std::string, std::string> environment;
  const char* logFile;
  // Empty where the log lies beside the program; otherwise the folder of the log with its trailing
  // slash.
  const char* logFolder;
  // The order counts in the comparison: the user's file comes first, the one beside the program
  // last.
  std::vector<std::string> songInfoFiles;
};

// Programs under /usr/lib/ and /usr/local/lib/ use the user's folders when HOME is set. In
// package_xdg, "/var/st" and "/etc/ann/" both lead to paths with single slashes, so a trailing
// slash in a variable must not be doubled.
const PlacesCase kPlacesCases[] = {
    {"package_defaults",
     "/usr/lib/orvanex/",
     {{"HOME", "/home/ann"}},
     "/home/ann/.local/state/orvanex/KqcQB1.log",
     "/home/ann/.local/state/orvanex/",
     {"/home/ann/.config/orvanex/songinfo.dat", "/usr/lib/orvanex/songinfo.dat"}},
    {"package_xdg",
     "/usr/lib/orvanex/",
     {{"HOME", "/home/ann"}, {"XDG_STATE_HOME", "/var/st"}, {"XDG_CONFIG_HOME", "/etc/ann/"}},
     "/var/st/orvanex/KqcQB1.log",
     "/var/st/orvanex/",
     {"/etc/ann/orvanex/songinfo.dat", "/usr/lib/orvanex/songinfo.dat"}},
    // A relative or empty variable is not used.
    {"package_relative_xdg",
     "/usr/lib/orvanex/",
     {{"HOME", "/root"}, {"XDG_STATE_HOME", "state"}, {"XDG_CONFIG_HOME", ""}},
     "/root/.local/state/orvanex/KqcQB1.log",
     "/root/.local/state/orvanex/",
     {"/root/.config/orvanex/songinfo.dat", "/usr/lib/orvanex/songinfo.dat"}},
    {"package_without_home",
     "/usr/lib/orvanex/",
     {},
     "/usr/lib/orvanex/KqcQB1.log",
     "",
     {"/usr/lib/orvanex/songinfo.dat"}},
    {"usr_local",
     "/usr/local/lib/orvanex/",
     {{"HOME", "/home/ann"}},
     "/home/ann/.local/state/orvanex/KqcQB1.log",
     "/home/ann/.local/state/orvanex/",
     {"/home/ann/.config/orvanex/songinfo.dat", "/usr/local/lib/orvanex/songinfo.dat"}},
    // Beside the program wherever else it is, even with the variables set.
    {"home_install",
     "/home/ann/.local/lib/orvanex/",
     {{"HOME", "/home/ann"}, {"XDG_STATE_HOME", "/var/st"}},
     "/home/ann/.local/lib/orvanex/KqcQB1.log",
     "",
     {"/home/ann/.local/lib/orvanex/songinfo.dat"}},
    {"build_folder",
     "/src/orvanex/build/release/app/",
     {{"HOME", "/home/ann"}},
     "/src/orvanex/build/release/app/KqcQB1.log",
     "",
     {"/src/orvanex/build/release/app/songinfo.dat"}},
    {"usr_lookalike",
     "/usrx/lib/orvanex/",
     {{"HOME", "/home/ann"}},
     "/usrx/lib/orvanex/KqcQB1.log",
     "",
     {"/usrx/lib/orvanex/songinfo.dat"}},
    {"no_directory", "", {{"HOME", "/home/ann"}}, "KqcQB1.log", "", {"songinfo.dat"}},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PlacesCase; without it a failure would print the raw bytes of the case.
void PrintTo(const PlacesCase& c, std::ostream* os) { *os << c.name; }

class PlacesTest : public testing::TestWithParam<PlacesCase> {};

TEST_P(PlacesTest, FollowTheInstallation) {
  const PlacesCase& c = GetParam();
  // Behaves like getenv, with null for an unset name. The pointer returned belongs to the map in
  // the static table, so it stays valid after the call.
  const ProgramPlaces places = PlacesFor(c.programDirectory, [&c](const char* name) -> const char* {
    const auto it = c.environment.find(name);
    return it == c.environment.end() ? nullptr : it->second.c_str();
  });
  EXPECT_EQ(places.logFile, c.logFile);
  EXPECT_EQ(places.logFolder, c.logFolder);
  EXPECT_EQ(places.songInfoFiles, c.songInfoFiles);
}

// The lambda names the runs after their cases instead of by index, as in
// Installations/PlacesTest.FollowTheInstallation/usr_local.
INSTANTIATE_TEST_SUITE_P(Installations, PlacesTest, testing::ValuesIn(kPlacesCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CreateFoldersTest, MakesTheMissingOnesAndRefusesAFile) {
  const std::filesystem::path root = std::filesystem::temp_directory_path() / "orvanex-create-folders";
  // The name is fixed, so folders left by an aborted run could make the first checks pass without
  // creating anything.
  std::filesystem::remove_all(root);
  EXPECT_TRUE(CreateFolders((root / "a/b/c/").string(), 0700));
  EXPECT_TRUE(std::filesystem::is_directory(root / "a/b/c"));
  EXPECT_TRUE(CreateFolders((root / "a/b").string(), 0700));  // there already
  std::filesystem::create_directories(root / "f");
  std::ofstream(root / "f/file") << "x";
  // Here a regular file stands in the middle of the path.
  EXPECT_FALSE(CreateFolders((root / "f/file/sub").string(), 0700));
  EXPECT_EQ(errno, ENOTDIR);
  // Here the last component itself is a file. mkdir reports EEXIST for it just as for a folder
  // that is there already, so the two must be told apart to return ENOTDIR.
  EXPECT_FALSE(CreateFolders((root / "f/file").string(), 0700));
  EXPECT_EQ(errno, ENOTDIR);
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace orvanex
