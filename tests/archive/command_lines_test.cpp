// The command lines of the external programs, byte for byte, each built from the
// rows of the tool path table that it names.
#include <gtest/gtest.h>

#include <string>

#include "archive/commands.h"

namespace sk::archive {
namespace {

// Every row different, so a line that takes a path from the wrong row shows it.
const ToolTable kPaths = {"C:\\GAMES\\", "D:\\TILES\\", "Z:\\", "C:\\UTIL\\", "C:\\DOS\\"};
const ToolTable kNoPaths = {};

TEST(CommandLines, EachFromItsOwnRows) {
  struct Case {
    std::string got;
    const char* line;
  };
  const Case cases[] = {
      {TileSetExtractCommand(kPaths, "", "DRAGONS", " > nul"),
       "Z:\\PKUNZIP D:\\TILES\\TESSTILE DRAGONS.* > nul"},
      {TileSetExtractCommand(kPaths, "-O ", "DRAGONS", " > zip.out"),
       "Z:\\PKUNZIP -O D:\\TILES\\TESSTILE DRAGONS.* > zip.out"},
      {TileSetExtractCommand(kNoPaths, "", "A", " > zip.out"), "PKUNZIP TESSTILE A.* > zip.out"},
      {TileSetDeleteCommand(kPaths, "*.*", " > zip.out"),
       "C:\\UTIL\\PKZIP -D D:\\TILES\\TESSTILE *.* > zip.out"},
      {TileSetDeleteCommand(kNoPaths, "DRAGONS.*", " > nul"), "PKZIP -D TESSTILE DRAGONS.* > nul"},
      {StatisticsCommand(kPaths, "TESSTATS", "-D"), "C:\\GAMES\\SCORVEX TESSTATS -D"},
      {StatisticsCommand(kNoPaths, "FOO", "-E"), "SCORVEX FOO -E"},
      {MemberListCommand(kPaths, "DRAGONS.ARG", "TS.LST"),
       "Z:\\PKUNZIP.EXE -V D:\\TILES\\TESSTILE.ZIP DRAGONS.ARG > TS.LST"},
      {ArgumentExtractCommand(kPaths, "Dragons", " > zip.out"),
       "Z:\\PKUNZIP.EXE -o D:\\TILES\\TESSTILE.ZIP Dragons.arg > zip.out"},
      {ArgumentAddCommand(kPaths, "DRAGONS.ARG", " > nul"),
       "C:\\UTIL\\PKZIP.EXE -a D:\\TILES\\TESSTILE.ZIP DRAGONS.ARG > nul"},
      {ArgumentDeleteCommand(kPaths, "Dragons", " > nul"),
       "C:\\UTIL\\PKZIP.EXE -d D:\\TILES\\TESSTILE.ZIP Dragons.arg > nul"},
      {ArgumentDeleteCommand(kNoPaths, "X", ""), "PKZIP.EXE -d TESSTILE.ZIP X.arg"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.line);
}

TEST(GameCommand, Table) {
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
      {"-E", "A", "C:\\GAMES\\TESSARIN -E -UA"},  // a name like a command word
      // redirections from a file's line go to the game as blanks
      {"-M >..\\X.TXT", "DRAGONS", "C:\\GAMES\\TESSARIN -M  ..\\X.TXT -UDRAGONS"},
      {"-M>>X <Y|Z", "TESSARIN", "C:\\GAMES\\TESSARIN -M  X  Y Z"},
  };
  for (const Case& c : cases) EXPECT_EQ(GameCommand(kPaths, c.active, c.name), c.line);
}

TEST(IsBuiltInSet, ExactName) {
  EXPECT_TRUE(IsBuiltInSet("TESSARIN"));
  EXPECT_FALSE(IsBuiltInSet("Tessarin"));  // the browser hands the name over in upper case
  EXPECT_FALSE(IsBuiltInSet("TESSARIN2"));
}

TEST(MakeRebuildCommands, ExactCommandLines) {
  struct Case {
    ToolTable paths;
    const char* source;
    const char* suffix;
    RebuildCommands expected;
  };
  const Case cases[] = {
      {kNoPaths,
       "",
       " > nul",
       {"PKZIP -A TESSTILE *.TIL *.ARG > nul", "PKUNZIP -V TESSTILE  > TS.LST",
        "SORT /+61 < TS.LST > TS.WRK"}},
      {kPaths,
       "A:\\NEW\\",
       " > zip.out",
       {"C:\\UTIL\\PKZIP -A D:\\TILES\\TESSTILE A:\\NEW\\*.TIL A:\\NEW\\*.ARG > zip.out",
        "Z:\\PKUNZIP -V D:\\TILES\\TESSTILE  > TS.LST", "C:\\DOS\\SORT /+61 < TS.LST > TS.WRK"}},
  };
  for (const Case& c : cases) {
    const RebuildCommands got = MakeRebuildCommands(c.paths, c.source, c.suffix);
    EXPECT_EQ(got.add, c.expected.add);
    EXPECT_EQ(got.list, c.expected.list);
    EXPECT_EQ(got.sort, c.expected.sort);
  }
}

}  // namespace
}  // namespace sk::archive
