// The parameter file selection and the option editor, driven from "$kolor" on a
// real archive with the bundled PKZIP and PKUNZIP.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstring>

#include "archive/commands.h"
#include "params_flow.h"

namespace sk::test {
namespace {

using platform::scan::kF7;
using platform::scan::kF9;

struct Editor : ParamsFlow {
  Editor() {
    Tiles({{"FOO.TIL", "foo tiles"},
           {"FOO.ARG", "-h -m -b5\r\n"},
           {"BAR.TIL", "bar tiles"},
           {"BAZ.TIL", "baz tiles"},
           {"BAZ.ARG", "-n -b7\r\n"}});
  }
  // Row i of the editor up to the value column: " A.  Hercules         ".
  static std::string Label(char letter, const std::string& label) {
    std::string padded = label;
    padded.resize(17, ' ');
    return std::string(" ") + letter + ".  " + padded;
  }
  static std::string Rep(const char* glyph, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += glyph;
    return out;
  }
};

TEST_F(Editor, ShowsTheFileReadFromTheArchive) {
  con.Then([&] {
    EXPECT_EQ(At(7, 22, 39), "╔" + Rep("═", 10) + "╡ Tile: FOO ╞" + Rep("═", 14) + "╗");
    EXPECT_EQ(Cell(7, 41).fg, 15);  // the name in bright white on red
    EXPECT_EQ(Cell(7, 41).bg, 4);
    EXPECT_EQ(At(8, 25, 30), Label('A', "Hercules") + "-H      ");
    EXPECT_EQ(At(11, 25, 30), Label('D', "Laptop") + std::string(8, ' '));
    EXPECT_EQ(At(13, 25, 24), Label('F', "Use Mouse") + "-M");
    EXPECT_EQ(At(15, 25, 24), Label('H', "Play Board #") + "5 ");
    EXPECT_EQ(At(18, 25, 30), Label('K', "Stat File") + std::string(8, ' '));
    EXPECT_EQ(Cell(8, 47).fg, 15);
    EXPECT_EQ(Cell(8, 25).fg, 7);
    EXPECT_EQ(At(20, 33, 18), "Select {A-K}      ");
    EXPECT_EQ(At(24, 5, 14), "╡ F4·Scorvex ╞");
    EXPECT_EQ(At(24, 27, 16), "╡ F7·Clear ARG ╞");
    EXPECT_EQ(At(24, 47, 14), "╡ Esc·Cancel ╞");
    EXPECT_EQ(At(24, 65, 11), "╡ F9·Save ╞");
    EXPECT_TRUE(p.params.updating);
  });
  con.Esc();
  EXPECT_EQ(Visit("FOO"), Entry::kMainScreen);
  EXPECT_TRUE(p.run.keep_index);
  EXPECT_EQ(Values(), "1|.|.|.|.|1|.|5|.|.|.");
  EXPECT_FALSE(world.Exists("FOO.ARG"));  // read and deleted again
  EXPECT_TRUE(con.Tones().empty());
}

TEST_F(Editor, LongValuesFromAFileStayInsideTheBox) {
  Tiles({{"FOO.TIL", "foo"}, {"FOO.ARG", "-fabcdefghijklmnopq -cbluebluebluebluex\r\n"}});
  con.Then([&] {
    EXPECT_EQ(At(18, 47, 14), "ABCDEFGHIJKLM║");
    EXPECT_EQ(At(17, 47, 14), "-CBLUEBLUEBLU║");
  });
  con.Esc();
  EXPECT_EQ(Visit("FOO"), Entry::kMainScreen);
  EXPECT_EQ(params::WriteParameterLine(p), "-CBLUEBLUEBLUEBLUEX -FABCDEFGHIJKLMNOPQ");
}

TEST_F(Editor, ANewValueLeavesNoTailOfALongerOne) {
  // Accepted, not set, and rejected entries each replace the whole shown value.
  struct Case {
    const char* keys;
    const char* shown;  // columns 47 to 60
  };
  const Case cases[] = {
      // clang-format off
      {"k" "xy\r", "xy           ║"},
      {"k" "   \r", "             ║"},
      {"h" "9x\r", "             ║"},
      // clang-format on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    const int row = c.keys[0] == 'k' ? 18 : 15;
    Tiles({{"FOO.TIL", "foo"}, {"FOO.ARG", "-fabcdefghijklmnopq -b123456789012\r\n"}});
    con.Type(c.keys).Then([&] { EXPECT_EQ(At(row, 47, 14), c.shown); });
    con.Esc();
    EXPECT_EQ(Visit("FOO"), Entry::kMainScreen);
  }
}

TEST_F(Editor, DisplayGroupAndSwitches) {
  con.Type("a").Type("c").Then([&] {
    EXPECT_EQ(At(8, 47, 5), "     ");
    EXPECT_EQ(At(10, 47, 5), "-L   ");
    EXPECT_EQ(Cell(10, 47).fg, 15);
    EXPECT_EQ(Values(), ".|.|1|.|.|1|.|5|.|.|.");
  });
  con.Type("C").Then([&] { EXPECT_EQ(Values(), ".|.|1|.|.|1|.|5|.|.|."); });
  con.Type("d").Then([&] {
    EXPECT_EQ(At(10, 47, 5), "     ");
    EXPECT_EQ(At(11, 47, 5), "-LI  ");
  });
  con.Type("e").Then([&] {
    EXPECT_EQ(At(12, 47, 2), "-N");
    EXPECT_TRUE(p.params.options[4].on);
  });
  con.Type("e").Then([&] {
    EXPECT_EQ(At(12, 47, 2), "  ");
    EXPECT_FALSE(p.params.options[4].on);
  });
  // A click on the row of G picks it like the letter.
  con.Click(14, 30).Then([&] { EXPECT_EQ(At(14, 47, 2), "-Y"); });
  con.Type("z").Type("1");                // not a row letter: 90 Hz each
  con.Enter().Scan(platform::scan::kF1);  // asked again without a sound
  con.Wheel(10, 30, 1);                   // the wheel over row C changes nothing
  con.Esc();
  EXPECT_EQ(Visit("FOO"), Entry::kMainScreen);
  EXPECT_EQ(TonesHz(), (std::vector<int>{90, 90}));
  EXPECT_EQ(Values(), ".|.|.|1|.|1|1|5|.|.|.");
}

TEST_F(Editor, ValueEntriesAcceptOnlyTheirRange) {
  struct Case {
    char letter;
    const char* keys;   // "\r" is Enter
    const char* shown;  // columns 47 to 54 afterwards
    const char* value;  // "0", or the stored text trimmed
    bool tone;          // the 350 Hz tone of a rejected entry
  };
  const Case cases[] = {
      {'h', "65535", "65535   ", "65535", false},  // five digits end the entry
      {'h', "65536", "        ", "0", true},
      {'h', "12\r", "12      ", "12", false},
      {'h', "\r", "        ", "0", true},
      {'h', "0\r", "        ", "0", false},  // 0 means not set
      {'h', "1x\r", "        ", "0", true},
      {'i', "30", "30      ", "30", false},
      {'i', "31", "        ", "0", true},
      {'i', "-1", "        ", "0", true},
      {'i', "\x1b", "        ", "0", true},
      {'k', "stats\r", "stats   ", "stats", false},
      {'k', "abcdefgh", "abcdefgh", "abcdefgh", false},
      {'k', "   \r", "        ", "0", false},     // blanks only: not set
      {'k', "a-b\r", "        ", "0", true},      // would start a switch in the line
      {'k', "a>b\r", "        ", "0", true},      // would redirect the game's command line
      {'k', "my file\r", "        ", "0", true},  // would reach the game as two words
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.letter) + " " + c.keys);
    const size_t r = static_cast<size_t>(c.letter - 'a');
    const int row = static_cast<int>(r) + 8;
    con.Type(std::string(1, c.letter)).Then([this, row] {
      EXPECT_EQ(Cell(row, 47).fg, 14);  // the entry field is yellow on black
      EXPECT_EQ(Cell(row, 47).bg, 0);
    });
    con.Type(c.keys).Then([this, c, row, r] {
      EXPECT_EQ(At(row, 47, 8), c.shown);
      std::string v = p.params.options[r].on ? p.params.options[r].value : "0";
      v.erase(v.find_last_not_of(' ') + 1);
      EXPECT_EQ(v, c.value);
      EXPECT_EQ(Cell(row, 47).bg, 4);
    });
  }
  con.Esc();
  EXPECT_EQ(Visit("FOO"), Entry::kMainScreen);
  std::vector<int> expected;
  for (const Case& c : cases)
    if (c.tone) expected.push_back(350);
  EXPECT_EQ(TonesHz(), expected);
}

TEST_F(Editor, SaveWithNothingSetLeavesTheArchiveAlone) {
  // -n -b7: E off again, and a board of 0 means no board.
  con.Type("e").Type("h").Type("0\r").Then([&] { EXPECT_EQ(Values(), ".|.|.|.|.|.|.|.|.|.|."); });
  con.Scan(kF9);
  EXPECT_EQ(Visit("BAZ"), Entry::kMainScreen);
  EXPECT_FALSE(p.run.keep_index);  // the index is reloaded
  EXPECT_EQ(MemberLine("BAZ.ARG"), "-n -b7");
  EXPECT_FALSE(world.Exists("BAZ.ARG"));
  EXPECT_TRUE(con.Tones().empty());
}

TEST_F(Editor, SaveAddsANewArgumentFile) {
  p.index.tiles.Mutable(EntryOf("BAR")).has_arg = false;
  con.Type("b").Type("h").Type("7\r").Type("k").Type("stats\r").Scan(kF9);
  EXPECT_EQ(Visit("BAR"), Entry::kMainScreen);
  EXPECT_EQ(At(11, 32, 14), "Adding BAR.ARG");
  EXPECT_EQ(At(12, 35, 14), "Please wait...");
  EXPECT_EQ(Cell(11, 32).fg, 14);
  EXPECT_EQ(At(10, 29, 3), "╔══");
  EXPECT_TRUE(p.run.keep_index);
  EXPECT_TRUE(p.index.tiles.At(EntryOf("BAR")).has_arg);
  EXPECT_FALSE(world.Exists("BAR.ARG"));
  EXPECT_EQ(MemberLine("BAR.ARG"), "-E -B7 -Fstats");
  // One line with CR LF, nothing else.
  world.MakeDir("whole");
  world.Run("cd whole");
  world.Run("Z:\\PKUNZIP -o ..\\TESSTILE.ZIP BAR.ARG > nul");
  world.Run("cd ..");
  EXPECT_EQ(world.Read("whole/BAR.ARG"), "-E -B7 -Fstats\r\n");
}

TEST_F(Editor, SaveUpdatesAnExistingArgumentFile) {
  // The mark is left as it was, even when it was wrong.
  p.index.tiles.Mutable(EntryOf("FOO")).has_arg = false;
  con.Type("a").Type("n").Scan(kF9);  // "n" is no row: 90 Hz
  EXPECT_EQ(Visit("FOO"), Entry::kMainScreen);
  EXPECT_EQ(At(11, 32, 16), "Updating FOO.ARG");
  EXPECT_FALSE(p.index.tiles.At(EntryOf("FOO")).has_arg);
  EXPECT_EQ(MemberLine("FOO.ARG"), "-H -M -B5");
  EXPECT_FALSE(world.Exists("FOO.ARG"));

  // The next visit, and a play, read it back.
  con.Esc();
  EXPECT_EQ(Visit("FOO"), Entry::kMainScreen);
  EXPECT_EQ(Values(), "1|.|.|.|.|1|.|5|.|.|.");
}

TEST_F(Editor, SaveIsConfirmedThroughAListerOfTheUsersOwn) {
  // A PKUNZIP of the user's own whose listing fills only the date columns (31-38)
  // and the name (from column 61); it extracts like ours.
  world.Write("OWN/PKUNZIP.EXE",
              "#!/bin/sh\n"
              "if [ \"$1\" = -V ]; then\n"
              "  '" +
                  world.zdrive +
                  "/PKUNZIP.EXE' \"$@\" |\n"
                  "    awk '{ sub(/\\r$/, \"\"); printf \"%30s%-30s%s\\r\\n\", \"\", substr($0, "
                  "31, 8), substr($0, 61) }'\n"
                  "else\n"
                  "  exec '" +
                  world.zdrive +
                  "/PKUNZIP.EXE' \"$@\"\n"
                  "fi\n");
  ASSERT_EQ(::chmod(world.Host("OWN/PKUNZIP.EXE").c_str(), 0755), 0);
  p.setup.tool_paths[Tool::kUnzip] = "C:\\OWN\\";
  p.index.tiles.Mutable(EntryOf("BAR")).has_arg = false;
  struct Case {
    const char* set;
    const char* shown;
    const char* member;
  };
  const Case cases[] = {
      {"FOO", "Updating FOO.ARG", "-H -N -M -B5"},
      {"BAR", "Adding BAR.ARG", "-N"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    con.Type("e").Scan(kF9);
    EXPECT_EQ(Visit(c.set), Entry::kMainScreen);
    EXPECT_EQ(At(11, 32, static_cast<int>(strlen(c.shown))), c.shown);
    // No "Unable to save": the listing named the member, so the local copy went.
    EXPECT_EQ(At(21, 39, 14), "              ");
    EXPECT_FALSE(world.Exists(std::string(c.set) + ".ARG"));
    EXPECT_TRUE(p.index.tiles.At(EntryOf(c.set)).has_arg);
    EXPECT_EQ(MemberLine(std::string(c.set) + ".ARG"), c.member);
  }
  EXPECT_TRUE(con.Tones().empty());
}

TEST_F(Editor, ASavedArgumentFileReachesTheGame) {
  const std::string log = world.Host("game.log");
  setenv("TESSARIN_LOG", log.c_str(), 1);
  con.Type("e").Scan(kF9);
  EXPECT_EQ(Visit("FOO"), Entry::kMainScreen);
  p.run.current_tile_set = "FOO";
  EXPECT_EQ(RunUntilBrowser(Entry::kPlay), Entry::kTileBrowser);
  unsetenv("TESSARIN_LOG");
  EXPECT_EQ(FirstLine("game.log"), "-H -N -M -B5 -UFOO");
}

TEST_F(Editor, ClearIsConfirmedOnlyByY) {
  struct Case {
    const char* keys;
  };
  const Case cancels[] = {{"n"}, {"N"}, {"q"}, {"\x1b"}};
  for (const Case& c : cancels) {
    SCOPED_TRACE(c.keys);
    con.Scan(kF7).Then([&] {
      EXPECT_EQ(At(20, 30, 23), "Confirm Deletion: {Y,N}");
      EXPECT_EQ(Cell(20, 49).fg, 28);  // Y blinking light red
      EXPECT_EQ(Cell(20, 30).fg, 0);
      EXPECT_EQ(Cell(20, 30).bg, 3);
      EXPECT_EQ(At(19, 29, 3), "┌──");
    });
    con.Type(c.keys).Then([&] {
      // The confirmation area is blank red again around the letter prompt.
      EXPECT_EQ(At(19, 29, 25), std::string(25, ' '));
      EXPECT_EQ(At(21, 29, 25), std::string(25, ' '));
      EXPECT_EQ(At(20, 29, 4), "    ");
      EXPECT_EQ(At(20, 51, 3), "   ");
      EXPECT_EQ(Cell(19, 29).bg, 4);
      EXPECT_EQ(Cell(20, 53).bg, 4);
      EXPECT_EQ(Values(), "1|.|.|.|.|1|.|5|.|.|.");
    });
  }
  // Enter is no answer: 90 Hz and the question again; a click on "N" cancels.
  con.Scan(kF7).Enter().Click(20, 51);
  con.Esc();
  EXPECT_EQ(Visit("FOO"), Entry::kMainScreen);
  EXPECT_EQ(TonesHz(), (std::vector<int>{90}));
  EXPECT_EQ(MemberLine("FOO.ARG"), "-h -m -b5");
}

TEST_F(Editor, ClearDeletesTheArgumentFileFromTheArchive) {
  con.Scan(kF7).Type("y");
  EXPECT_EQ(Visit("FOO"), Entry::kMainScreen);
  EXPECT_EQ(At(20, 33, 16), "Deleting...Wait!");
  EXPECT_TRUE(p.run.keep_index);
  EXPECT_FALSE(p.index.tiles.At(EntryOf("FOO")).has_arg);
  EXPECT_EQ(Values(), ".|.|.|.|.|.|.|.|.|.|.");
  EXPECT_EQ(world.ArchiveMembers(),
            (std::vector<std::string>{"BAR.TIL", "BAZ.ARG", "BAZ.TIL", "FOO.TIL"}));
}

TEST_F(Editor, NoArgumentFileStartsWithEverythingOff) {
  archive::StartLogging(p, true);
  const size_t header = world.Read("ZIP.LOG").size();
  con.Then([&] {
    EXPECT_EQ(Values(), ".|.|.|.|.|.|.|.|.|.|.");
    EXPECT_FALSE(p.params.updating);
    EXPECT_EQ(At(22, 4, 18), std::string(18, ' '));  // no message
  });
  con.Esc();
  EXPECT_EQ(Visit("BAR"), Entry::kMainScreen);
  EXPECT_TRUE(con.Tones().empty());
  // The extraction's output reached the operation log.
  EXPECT_GT(world.Read("ZIP.LOG").size(), header);
  EXPECT_FALSE(world.Exists("zip.out"));
}

TEST_F(Editor, AnEmptyArgumentFileIsNotDeleted) {
  Tiles({{"FOO.TIL", "foo"}, {"FOO.ARG", ""}});
  con.Then([&] {
    EXPECT_FALSE(p.params.updating);
    EXPECT_EQ(Values(), ".|.|.|.|.|.|.|.|.|.|.");
  });
  con.Esc();
  EXPECT_EQ(Visit("FOO"), Entry::kMainScreen);
  EXPECT_TRUE(world.Exists("FOO.ARG"));
}

struct BuiltIn : ParamsFlow {
  BuiltIn() {
    Tiles({{"FOO.TIL", "foo"}, {"TESSARIN.ARG", "-E\r\n"}});
    world.Write("TESSARIN.PRM", "-m\r\nsecond line\r\n");
  }
};

TEST_F(BuiltIn, ChoosesBetweenArgumentAndParameterFile) {
  con.Then([&] {
    EXPECT_EQ(At(11, 30, 18), "Select ARG or PRM:");
    EXPECT_EQ(At(12, 30, 18), "1 = {TESSARIN.ARG}");
    EXPECT_EQ(At(13, 30, 18), "2 = {TESSARIN.PRM}");
    EXPECT_EQ(Cell(12, 35).fg, 15);
    EXPECT_EQ(Cell(12, 34).fg, 7);
    EXPECT_EQ(Cell(12, 30).bg, 1);
  });
  con.Type("3").Type("x").Enter().Type("1");
  con.Then([&] {
    EXPECT_EQ(Values(), ".|1|.|.|.|.|.|.|.|.|.");
    EXPECT_EQ(At(24, 27, 16), "╡ F7·Clear ARG ╞");
  });
  con.Esc();
  EXPECT_EQ(Visit("Tessarin"), Entry::kMainScreen);
  EXPECT_EQ(TonesHz(), (std::vector<int>{130, 130, 130}));
  EXPECT_EQ(p.params.file_kind, ParamFileKind::kArg);
}

TEST_F(BuiltIn, EscAtTheChoiceGoesBackWithoutReload) {
  con.Click(24, 50);  // the Esc zone of the choice
  EXPECT_EQ(Visit("Tessarin"), Entry::kMainScreen);
  EXPECT_TRUE(p.run.keep_index);
  EXPECT_TRUE(p.params.options_loaded);
}

TEST_F(BuiltIn, SavesAndClearsTheParameterFile) {
  con.Click(13, 40);  // "2"
  con.Then([&] {
    EXPECT_EQ(Values(), ".|.|.|.|.|1|.|.|.|.|.");
    EXPECT_EQ(At(24, 27, 16), "╡ F7·Clear PRM ╞");
  });
  con.Type("e").Scan(kF9);
  EXPECT_EQ(Visit("Tessarin"), Entry::kMainScreen);
  EXPECT_EQ(world.Read("TESSARIN.PRM"), "-N -M\r\n");
  // TESSARIN.PRM was read again: it is the active line now.
  EXPECT_EQ(p.setup.active_param_line, "-N -M");
  EXPECT_TRUE(p.setup.prm_active);
  EXPECT_TRUE(p.run.keep_index);
  EXPECT_EQ(MemberLine("TESSARIN.ARG"), "-E");  // the archive was not touched

  p.run.keep_index = false;
  con.Type("2").Scan(kF7).Type("Y");
  EXPECT_EQ(Visit("Tessarin"), Entry::kMainScreen);
  EXPECT_FALSE(world.Exists("TESSARIN.PRM"));
  EXPECT_EQ(p.setup.active_param_line, "");
  EXPECT_FALSE(p.setup.prm_active);
  EXPECT_TRUE(p.run.keep_index);

  // Clearing again finds no file and still goes on.
  p.run.keep_index = false;
  con.Type("2").Then([&] { EXPECT_FALSE(p.params.updating); });
  con.Scan(kF7).Type("y");
  EXPECT_EQ(Visit("Tessarin"), Entry::kMainScreen);
  EXPECT_TRUE(p.run.keep_index);
}

TEST_F(BuiltIn, AFailedSaveLeavesTheOldFileWhole) {
  // A file size limit makes the write fail as a full disk would, even for root.
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct sigaction ignore {};
  struct sigaction old {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &old);
  con.Type("2").Type("e").Then([&] {
    rlimit small = saved;
    small.rlim_cur = 4;
    setrlimit(RLIMIT_FSIZE, &small);
  });
  con.Scan(kF9).Then([&] { setrlimit(RLIMIT_FSIZE, &saved); });
  con.Type("x");  // the key that ends the fatal error box
  EXPECT_EQ(Visit("Tessarin"), Entry::kProgramExit);
  setrlimit(RLIMIT_FSIZE, &saved);
  sigaction(SIGXFSZ, &old, nullptr);
  EXPECT_EQ(At(19, 7, 26), "Error:  61 , @ Line  7300 ");
  EXPECT_EQ(world.Read("TESSARIN.PRM"), "-m\r\nsecond line\r\n");
  EXPECT_EQ(world.Files(), (std::vector<std::string>{"TESSARIN.PRM", "TESSTILE.ZIP"}));
}

TEST_F(BuiltIn, ANewParameterFileGetsItsDosName) {
  world.Run("DEL TESSARIN.PRM");
  con.Type("2").Then([&] { EXPECT_FALSE(p.params.updating); });
  con.Type("g").Scan(kF9);
  EXPECT_EQ(Visit("Tessarin"), Entry::kMainScreen);
  EXPECT_EQ(At(11, 32, 19), "Adding TESSARIN.PRM");
  const auto files = world.Files();
  EXPECT_NE(std::find(files.begin(), files.end(), "TESSARIN.PRM"), files.end());
  EXPECT_EQ(world.Read("TESSARIN.PRM"), "-Y\r\n");
  EXPECT_EQ(p.setup.active_param_line, "-Y");
}

}  // namespace
}  // namespace sk::test
