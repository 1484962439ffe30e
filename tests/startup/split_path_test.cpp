/*
 * Checks how a PATH string is cut at its semicolons into directory prefixes, and where the list
 * stops growing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "startup/main_loop.h"

namespace sk::startup {
namespace {

using Dirs = std::vector<std::string>;

struct Case {
  const char* path;
  Dirs dirs;
};

TEST(SplitPath, DirectoriesInOrderEachEndingInABackslash) {
  // A semicolon at the end adds nothing after it, but an empty piece before a semicolon becomes a
  // lone backslash, so ";" gives one entry.
  const Case cases[] = {
      {"C:\\DOS;C:\\UTIL\\", {"C:\\DOS\\", "C:\\UTIL\\"}},
      {"C:\\DOS;", {"C:\\DOS\\"}},
      {"", {}},
      {"C:\\A;;C:\\B", {"C:\\A\\", "\\", "C:\\B\\"}},
      {";", {"\\"}},
      {"c:\\Mixed\\Case", {"c:\\Mixed\\Case\\"}},
      {"Z:\\;Z:\\", {"Z:\\", "Z:\\"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitPath(c.path), c.dirs) << "PATH " << c.path;
}

TEST(SplitPath, KeepsTheFirstThirtyDirectories) {
  std::string path;
  // The entries past D30 are dropped without an error.
  for (int i = 1; i <= 35; ++i) path += "C:\\D" + std::to_string(i) + ";";
  const Dirs dirs = SplitPath(path);
  ASSERT_EQ(dirs.size(), 30u);
  EXPECT_EQ(dirs.front(), "C:\\D1\\");
  EXPECT_EQ(dirs.back(), "C:\\D30\\");
}

}  // namespace
}  // namespace sk::startup
