/*
 * Checks how a typed setup path is turned into an upper-case prefix that a file name can be
 * appended to.
 */
#include <gtest/gtest.h>

#include "startup/setup.h"

namespace sk::startup {
namespace {

struct Case {
  const char* typed;
  const char* stored;
};

TEST(NormaliseSetupPath, TypedPathsBecomeDriveAndDirectoryPrefixes) {
  // A lone A or E becomes a bare drive with no backslash, even when A is typed as \A\; F and AB
  // are taken as directories.
  const Case cases[] = {
      {"GAMES", "\\GAMES\\"},
      {"c:\\games", "C:\\GAMES\\"},
      {"C:", "C:\\"},
      {"A", "A:"},
      {"e", "E:"},
      {"F", "\\F\\"},
      {"\\", "\\"},
      {"", ""},
      {"     ", ""},
      {"  d:\\util\\  ", "D:\\UTIL\\"},
      {"\\UTIL", "\\UTIL\\"},
      {"games\\tiles\\", "\\GAMES\\TILES\\"},
      {"Z:", "Z:\\"},
      {"a:\\", "A:\\"},
      {"AB", "\\AB\\"},
      {"\\A\\", "A:"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(NormaliseSetupPath(c.typed), c.stored) << "typed \"" << c.typed << "\"";
}

}  // namespace
}  // namespace sk::startup
