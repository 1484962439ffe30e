// SORT: the collation on its own, and the real executable on standard input.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/collate.h"
#include "tools/tool_runner.h"

namespace sk::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Tests the helpers behind the sorting by direct calls, then SORT.EXE with text on its standard
// input. KeyLess settles the order of two keys, SortKey cuts the key from a line, and SplitDosText
// turns input into lines. The program tests then look at the resulting order, the switches and the
// exit codes.
TEST(Collate, OrdersKeysIgnoringCaseWithDotFirst) {
  struct Case {
    const char* a;
    const char* b;
  };
  // each pair: a sorts strictly before b
  const Case cases[] = {
      {"NAME.ARG", "NAME.TIL"},
      {"NAME.TIL", "NAME1.TIL"},
      {"NAME.TIL", "NAME-2.TIL"},
      {"NAME.TIL", "NAME_X.TIL"},
      {"apple.til", "BANANA.TIL"},
      {"A", "AB"},
      {"", "A"},
      {"Z.TIL", "ZZ.TIL"},
      {"9.TIL", "A.TIL"},
  };
  // Both directions are tried, since an order that called each key less than the other would pass
  // the first check alone.
  for (const Case& c : cases) {
    EXPECT_TRUE(tools::KeyLess(c.a, c.b)) << c.a << " < " << c.b;
    EXPECT_FALSE(tools::KeyLess(c.b, c.a)) << c.b << " < " << c.a;
  }
  // Names that differ only in case are equal: neither is less than the other.
  EXPECT_FALSE(tools::KeyLess("dragons.til", "DRAGONS.TIL"));
  EXPECT_FALSE(tools::KeyLess("DRAGONS.TIL", "dragons.til"));
}

TEST(Collate, KeyStartsAtTheColumn) {
  EXPECT_EQ(tools::SortKey("abcdef", 1), "abcdef");
  EXPECT_EQ(tools::SortKey("abcdef", 3), "cdef");
  // Columns count from 1, so column 4 is just past the end of "abc"; from there on the key is
  // empty, not an error.
  EXPECT_EQ(tools::SortKey("abc", 4), "");
  EXPECT_EQ(tools::SortKey("abc", 61), "");
}

TEST(Collate, SplitsDosText) {
  EXPECT_THAT(tools::SplitDosText("a\r\nb\nc"), ElementsAre("a", "b", "c"));
  // An empty line in the middle is kept, but the line end that closes the text adds no empty line
  // after it.
  EXPECT_THAT(tools::SplitDosText("a\r\n\r\nb\r\n"), ElementsAre("a", "", "b"));
  EXPECT_THAT(tools::SplitDosText("a\r\nb\r\n\x1a"
                                  "garbage\r\n"),
              ElementsAre("a", "b"));
  // Empty text has no lines, rather than one empty line.
  EXPECT_THAT(tools::SplitDosText(""), ElementsAre());
}

TEST(SortProgram, SortsAListingByTheNameColumn) {
  // listing-like lines: the text before column 61 must not decide the order
  std::string input = "banner line\r\n" + std::string("zzz") + std::string(57, ' ') +
                      "FOO.TIL\r\n" + std::string("aaa") + std::string(57, ' ') + "FOO.ARG\r\n" +
                      std::string("mmm") + std::string(57, ' ') + "foo1.til\r\n" +
                      std::string("bbb") + std::string(57, ' ') + "BAR.TIL\r\n" +
                      std::string("ccc") + std::string(57, ' ') + "bar.arg\r\n";
  ToolOptions opt;
  // Three letters and 57 blanks fill columns 1 to 60, so each name starts at column 61. The banner
  // is shorter, its key is empty, and it therefore comes first.
  opt.input = input;
  ToolRun r = RunTool("SORT.EXE", {"/+61"}, opt);
  ASSERT_EQ(r.exit_code, 0) << r.out;
  std::vector<std::string> names;
  for (const std::string& line : Lines(r.out))
    names.push_back(line.size() > 60 ? line.substr(60) : "(" + line + ")");
  EXPECT_THAT(names,
              ElementsAre("(banner line)", "bar.arg", "BAR.TIL", "FOO.ARG", "FOO.TIL", "foo1.til"));
  EXPECT_THAT(r.out, HasSubstr("FOO.ARG\r\n"));
}

TEST(SortProgram, OptionsAndInputForms) {
  struct Case {
    std::vector<std::string> args;
    std::string input;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {{}, "pear\ncherry\nApple\n", {"Apple", "cherry", "pear"}},
      {{"/R"}, "pear\r\ncherry\r\nApple\r\n", {"pear", "cherry", "Apple"}},
      {{"/r", "/+2"}, "xb\nya\nzc\n", {"zc", "xb", "ya"}},
      // equal keys keep their order
      {{"/+3"}, "1 B\n2 a\n3 b\n4 A\n", {"2 a", "4 A", "1 B", "3 b"}},
      {{}, "b\r\na\r\n\x1a", {"a", "b"}},
      {{}, "last line has no end\nfirst\n", {"first", "last line has no end"}},
  };
  for (const Case& c : cases) {
    ToolOptions opt;
    opt.input = c.input;
    ToolRun r = RunTool("SORT.EXE", c.args, opt);
    EXPECT_EQ(r.exit_code, 0) << r.out;
    EXPECT_EQ(Lines(r.out), c.expected) << ::testing::PrintToString(c.args);
  }
  ToolRun empty = RunTool("SORT.EXE", {"/+61"});
  EXPECT_EQ(empty.exit_code, 0);
  EXPECT_EQ(empty.out, "");
}

TEST(SortProgram, RefusesUnknownSwitches) {
  // Columns start at 1, so "/+0" is refused, and "/+12a" shows that the whole rest of the word
  // must be a number. A file name is refused in the same way.
  for (const char* bad : {"/X", "/+", "/+0", "/+12a", "file.txt"}) {
    ToolRun r = RunTool("SORT.EXE", {bad});
    EXPECT_EQ(r.exit_code, 2) << bad;
    EXPECT_THAT(r.out, HasSubstr(std::string("Invalid switch - ") + bad));
  }
}

}  // namespace
}  // namespace sk::test
