/*
 * Checks the derived search directories as plain text, with no need for them on disk, then the
 * lookup of the running test binary.
 */
#include "platform/program_files.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tw {
namespace {

TEST(ProgramFiles, ShareDirectoryLiesBesideTheProgramsDirectory) {
  struct Case {
    std::string dir;
    std::vector<std::string> expected;
  };
  // A trailing slash does not change the share path, but dir itself comes back with it.
  const Case cases[] = {
      {"/usr/bin", {"/usr/share/tallywick", "/usr/bin"}},
      {"/opt/tw/bin/", {"/opt/tw/share/tallywick", "/opt/tw/bin/"}},
      {"/home/me/tallywick/build",
       {"/home/me/tallywick/share/tallywick", "/home/me/tallywick/build"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(program_file_directories(c.dir), c.expected) << c.dir;
  }
}

TEST(ProgramFiles, TheRunningProgramIsFound) {
  const std::string dir = program_directory();
  ASSERT_FALSE(dir.empty());
  // Holds only while the test executable keeps this name.
  EXPECT_TRUE(std::filesystem::exists(dir + "/tw_platform_tests")) << dir;
}

}  // namespace
}  // namespace tw
