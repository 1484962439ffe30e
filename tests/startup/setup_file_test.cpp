/*
 * Checks that setup lines are cleaned up into five entries, and that a shorter list raises the DOS
 * past-end error.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dos/dos_error.h"
#include "startup/setup.h"

namespace sk::startup {
namespace {

using Lines = std::vector<std::string>;

TEST(ParseSetupLines, EachLineTrimmedAndUpperCased) {
  // Seven lines go in and five come out: blank ones keep their place as empty strings, and the
  // last two are dropped.
  const Lines lines = {"c:\\games\\ ", "   ", "", "  \\util\\", "Z:\\", "extra", "lines"};
  EXPECT_EQ(ParseSetupLines(lines), (Lines{"C:\\GAMES\\", "", "", "\\UTIL\\", "Z:\\"}));
}

TEST(ParseSetupLines, FewerThanFiveLinesIsPastTheEnd) {
  for (const Lines& lines : {Lines{}, Lines{"a"}, Lines{"a", "b", "c", "d"}}) {
    try {
      ParseSetupLines(lines);
      ADD_FAILURE() << lines.size() << " lines were accepted";
    } catch (const dos::DosError& e) {
      EXPECT_EQ(e.error(), dos::err::kPastEnd);
    }
  }
}

}  // namespace
}  // namespace sk::startup
