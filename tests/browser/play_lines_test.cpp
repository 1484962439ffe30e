// The pure pieces of a play: the extraction and game command lines, and the rule
// for the first line of NAME.ARG.
#include "browser/play_lines.h"

#include <gtest/gtest.h>

namespace sk::browser {
namespace {

TEST(ExtractCommandLine, AsDesigned) {
  EXPECT_EQ(ExtractCommandLine("C:\\UTIL\\", "C:\\GAMES\\", "DRAGONS", " > nul"),
            "C:\\UTIL\\PKUNZIP C:\\GAMES\\TESSTILE DRAGONS.* > nul");
  EXPECT_EQ(ExtractCommandLine("", "", "A", " > zip.out"), "PKUNZIP TESSTILE A.* > zip.out");
}

TEST(GameCommandLine, Table) {
  struct Case {
    const char* active;
    const char* name;
    const char* line;
  };
  const Case cases[] = {
      {"-E -M", "DRAGONS", "C:\\GAMES\\TESSARIN -E -M -UDRAGONS"},
      {"", "DRAGONS", "C:\\GAMES\\TESSARIN  -UDRAGONS"},  // two blanks before -U
      {"-E", "TESSARIN", "C:\\GAMES\\TESSARIN -E"},       // the built-in set: no switch
      {"", "TESSARIN", "C:\\GAMES\\TESSARIN "},
      {"-E", "A", "C:\\GAMES\\TESSARIN -E -UA"},          // a name like a command word
      // redirections from a file's line go to the game as blanks
      {"-M >..\\X.TXT", "DRAGONS", "C:\\GAMES\\TESSARIN -M  ..\\X.TXT -UDRAGONS"},
      {"-M>>X <Y|Z", "TESSARIN", "C:\\GAMES\\TESSARIN -M  X  Y Z"},
  };
  for (const Case& c : cases) EXPECT_EQ(GameCommandLine("C:\\GAMES\\", c.active, c.name), c.line);
}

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
      {"-E-UX", "-E-UX", ArgumentLineUse::kNotUsed},            // anywhere in the line
      {"-E U", "-E U", ArgumentLineUse::kUse},
  };
  for (const Case& c : cases) {
    std::string prepared = PrepareArgumentLine(c.first_line);
    EXPECT_EQ(prepared, c.prepared);
    EXPECT_EQ(ClassifyArgumentLine(prepared), c.use) << '"' << c.first_line << '"';
  }
}

TEST(IsBuiltInSet, ExactName) {
  EXPECT_TRUE(IsBuiltInSet("TESSARIN"));
  EXPECT_FALSE(IsBuiltInSet("Tessarin"));  // the browser hands the name over in upper case
  EXPECT_FALSE(IsBuiltInSet("TESSARIN2"));
}

}  // namespace
}  // namespace sk::browser
