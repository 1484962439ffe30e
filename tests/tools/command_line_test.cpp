// The command lines of the two host programs, selkoran and selkoran-mkdemo, as a
// user of GNU programs expects them: --help and --version on standard output with
// status 0, a wrong command line answered by the usage on standard error with
// status 2, and nothing made or drawn on the way.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tools/tool_runner.h"

namespace sk::test {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

struct Case {
  const char* program;  // beside the Z: folder in the build tree
  std::vector<std::string> args;
  int status;
  const char* out_start;   // what standard output begins with ("" for nothing at all)
  const char* err_start;   // the same for standard error
  bool out_whole = false;  // out_start is all of standard output
};

const Case kCases[] = {
    {"selkoran", {"--version"}, 0, "selkoran 1.0.0\n", "", true},
    {"selkoran", {"/z", "--version", "/M"}, 0, "selkoran 1.0.0\n", "", true},
    {"selkoran", {"--help"}, 0, "Usage: selkoran [/Z] [/M]\n", ""},
    {"selkoran", {"-h"}, 0, "Usage: selkoran [/Z] [/M]\n", ""},
    {"selkoran", {"/?"}, 0, "Usage: selkoran [/Z] [/M]\n", ""},
    {"selkoran",
     {"--bogus"},
     2,
     "",
     "selkoran: unknown word '--bogus' on the command line; try 'selkoran --help'\n"},
    {"selkoran",
     {"/Z", "C:/zips/tiles"},
     2,
     "",
     "selkoran: unknown word 'C:/zips/tiles' on the command line; try 'selkoran --help'\n"},
    {"selkoran-mkdemo", {"--version"}, 0, "selkoran-mkdemo 1.0.0\n", "", true},
    {"selkoran-mkdemo", {"--help"}, 0, "usage: selkoran-mkdemo [--count N] [--force] FOLDER\n", ""},
    {"selkoran-mkdemo", {"--bogus", "DEMO"}, 2, "", "usage: selkoran-mkdemo [--count N]"},
    {"selkoran-mkdemo", {"-h"}, 2, "", "usage: selkoran-mkdemo [--count N]"},
    {"selkoran-mkdemo", {}, 2, "", "usage: selkoran-mkdemo [--count N]"},
    {"selkoran-mkdemo", {"DEMO", "MORE"}, 2, "", "usage: selkoran-mkdemo [--count N]"},
    {"selkoran-mkdemo", {"--count"}, 2, "", "usage: selkoran-mkdemo [--count N]"},
    {"selkoran-mkdemo",
     {"--count", "0", "DEMO"},
     2,
     "",
     "selkoran-mkdemo: the count must be 1 to 399, not '0'\n"},
    {"selkoran-mkdemo",
     {"--count", "400", "DEMO"},
     2,
     "",
     "selkoran-mkdemo: the count must be 1 to 399, not '400'\n"},
    {"selkoran-mkdemo",
     {"--count", "7x", "DEMO"},
     2,
     "",
     "selkoran-mkdemo: the count must be 1 to 399, not '7x'\n"},
    {"selkoran-mkdemo",
     {"--count", "", "DEMO"},
     2,
     "",
     "selkoran-mkdemo: the count must be 1 to 399, not ''\n"},
};

TEST(CommandLine, HelpVersionAndWrongUse) {
  for (const Case& c : kCases) {
    TempDir dir;
    ToolOptions opt;
    opt.cwd = dir.path;
    opt.split_stderr = true;
    const std::string line = std::string(c.program) + " " + ::testing::PrintToString(c.args);
    const ToolRun run = RunTool(std::string("../") + c.program, c.args, opt);
    EXPECT_EQ(run.exit_code, c.status) << line;
    if (c.out_whole) {
      EXPECT_EQ(run.out, c.out_start) << line;
    } else if (*c.out_start) {
      EXPECT_THAT(run.out, StartsWith(c.out_start)) << line;
    } else {
      EXPECT_EQ(run.out, "") << line;
    }
    if (*c.err_start) {
      EXPECT_THAT(run.err, StartsWith(c.err_start)) << line;
      EXPECT_THAT(run.err, HasSubstr("--help")) << line;
    } else {
      EXPECT_EQ(run.err, "") << line;
    }
    // Neither a workspace nor a screen: the folder stays empty, and nothing on
    // standard output is a terminal's escape sequence.
    EXPECT_EQ(dir.Files(), std::vector<std::string>{}) << line;
    EXPECT_EQ(run.out.find('\x1b'), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace sk::test
