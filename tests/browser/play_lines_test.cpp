// The rule for the first line of NAME.ARG.
#include "browser/play_lines.h"

#include <gtest/gtest.h>

namespace sk::browser {
namespace {

TEST(ArgumentLine, PreparedAndClassified) {
  struct Case {
    const char* first_line;
    const char* prepared;
    ArgumentLineUse use;
  };
  const Case cases[] = {
      {"  -e -m  ", "-E -M", ArgumentLineUse::kUse},
      {"", "", ArgumentLineUse::kEmpty},
      {"    ", "", ArgumentLineUse::kEmpty},
      {"-E -uOTHER", "-E -UOTHER", ArgumentLineUse::kNotUsed},  // "-u" counts once upper-cased
      {"-U", "-U", ArgumentLineUse::kNotUsed},
      {"-E-UX", "-E-UX", ArgumentLineUse::kNotUsed},  // anywhere in the line
      {"-E U", "-E U", ArgumentLineUse::kUse},
  };
  for (const Case& c : cases) {
    std::string prepared = PrepareArgumentLine(c.first_line);
    EXPECT_EQ(prepared, c.prepared);
    EXPECT_EQ(ClassifyArgumentLine(prepared), c.use) << '"' << c.first_line << '"';
  }
}

}  // namespace
}  // namespace sk::browser
