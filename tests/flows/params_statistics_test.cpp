// The statistics command from F4 of the option editor, with the bundled SCORVEX
// recording the command tail it was given.
#include <gtest/gtest.h>

#include "params_flow.h"

namespace sk::test {
namespace {

using platform::scan::kF10;
using platform::scan::kF4;

struct Statistics : ParamsFlow {
  Statistics() {
    Tiles({{"FOO.TIL", "foo"}, {"FOO.ARG", "-m\r\n"}});
    log = world.Host("scorvex.log");
    setenv("SCORVEX_LOG", log.c_str(), 1);
  }
  ~Statistics() override { unsetenv("SCORVEX_LOG"); }
  std::string log;
};

TEST_F(Statistics, RunsTheProgramAndReadsTheFileAfresh) {
  con.Type("e").Scan(kF4).Then([&] {
    EXPECT_EQ(At(11, 28, 26), "Enter Statistics Filename:");
    EXPECT_EQ(Cell(11, 28).fg, 7);
    EXPECT_EQ(Cell(11, 28).bg, 4);
    EXPECT_EQ(At(13, 32, 18), "{Enter} = TESSTATS");
    EXPECT_EQ(Cell(13, 33).fg, 15);
    EXPECT_EQ(Cell(13, 32).fg, 7);
    EXPECT_EQ(Cell(15, 38).bg, 0);
    EXPECT_EQ(Cell(15, 45).bg, 0);
    EXPECT_EQ(At(9, 24, 35), std::string(35, ' '));  // the box is blank red inside
    EXPECT_EQ(Cell(9, 24).bg, 4);
    EXPECT_EQ(At(7, 33, 13), "╡ Tile: FOO ╞");  // its frame and top edge stay
    EXPECT_EQ(At(12, 22, 1), "║");
  });
  con.Enter().Then([&] {
    EXPECT_EQ(At(15, 38, 8), "TESSTATS");
    EXPECT_EQ(Cell(15, 38).fg, 15);
    EXPECT_EQ(Cell(15, 38).bg, 4);
    EXPECT_EQ(At(17, 30, 21), " {E}dit or {D}isplay ");
    EXPECT_EQ(Cell(17, 32).fg, 14);
    EXPECT_EQ(Cell(17, 30).fg, 7);
  });
  con.Type("d").Then([&] {
    // The program has run on a cleared screen; the manager waits for a key and
    // says so (the virtual screen shows no program's output).
    EXPECT_EQ(FirstLine("scorvex.log"), "TESSTATS -D");
    EXPECT_EQ(At(1, 1, 31), "Press any key to continue . . .");
    for (int r = 2; r <= 25; ++r) EXPECT_EQ(At(r, 1, 80), std::string(80, ' ')) << r;
  });
  con.Type("x").Then([&] {
    // Back through the setup screen: the file was read again, E is lost.
    EXPECT_EQ(Values(), ".|.|.|.|.|1|.|.|.|.|.");
    EXPECT_EQ(At(2, 29, 26), "Tessarin Tile File Manager");
  });
  con.Esc();
  EXPECT_EQ(Visit("FOO"), Entry::kMainScreen);
  EXPECT_TRUE(con.Tones().empty());
  EXPECT_EQ(con.Pending(), 0u);
}

TEST_F(Statistics, NameAndModeEntries) {
  using Keys = std::function<void(platform::VirtualConsole&)>;
  struct Case {
    const char* name;
    Keys name_keys;  // up to the name being taken
    Keys mode_keys;
    const char* shown;  // row 15 from column 38 once the name is taken
    const char* tail;
    std::vector<int> tones;
  };
  const std::vector<Case> cases = {
      {"Enter, D",
       [](auto& c) { c.Enter(); },
       [](auto& c) { c.Type("D"); },
       "TESSTATS",
       "TESSTATS -D",
       {}},
      {"F10, E",
       [](auto& c) { c.Scan(kF10); },
       [](auto& c) { c.Type("e"); },
       "FOO     ",
       "FOO -E",
       {}},
      {"click on the name",
       [](auto& c) { c.Click(7, 42); },
       [](auto& c) { c.Click(17, 42); },
       "FOO     ",
       "FOO -D",
       {}},
      {"click on Enter",
       [](auto& c) { c.Click(13, 35); },
       [](auto& c) { c.Click(17, 32); },
       "TESSTATS",
       "TESSTATS -E",
       {}},
      {"eight letters",
       [](auto& c) { c.Type("abcdefgh"); },
       [](auto& c) { c.Type("E"); },
       "ABCDEFGH",
       "ABCDEFGH -E",
       {}},
      {"short name",
       [](auto& c) { c.Type("ab\r"); },
       [](auto& c) { c.Type("d"); },
       "AB      ",
       "AB -D",
       {}},
      {"wrong mode keys",
       [](auto& c) { c.Enter(); },
       [](auto& c) { c.Type(" ").Type("x").Enter().Type("d"); },
       "TESSTATS",
       "TESSTATS -D",
       {110, 110, 110}},
      {"wrong name keys",
       [](auto& c) { c.Scan(platform::scan::kF1).Key(9).Type("a b\r").Enter(); },
       [](auto& c) { c.Type("e"); },
       "TESSTATS",
       "TESSTATS -E",
       {90, 90, 90}},
      // Extended keys whose scan codes are the numbers of Enter and Esc.
      {"scan codes 13 and 27",
       [](auto& c) { c.Scan(13).Scan(27).Enter(); },
       [](auto& c) { c.Scan(27).Type("d"); },
       "TESSTATS",
       "TESSTATS -D",
       {90, 90, 110}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world.Run("DEL scorvex.log");
    const size_t before = con.Tones().size();
    std::string shown;
    con.Scan(kF4);
    c.name_keys(con);
    con.Then([&] { shown = At(15, 38, 8); });
    c.mode_keys(con);
    con.Type("x").Esc();
    EXPECT_EQ(Visit("FOO"), Entry::kMainScreen);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(FirstLine("scorvex.log"), c.tail);
    std::vector<int> tones;
    for (size_t i = before; i < con.Tones().size(); ++i) tones.push_back(con.Tones()[i].hz);
    EXPECT_EQ(tones, c.tones);
  }
}

TEST_F(Statistics, EscGoesBackToTheEditorWithTheValuesKept) {
  struct Case {
    const char* name;
    std::function<void(platform::VirtualConsole&)> keys;
  };
  const std::vector<Case> cases = {
      {"Esc at the name", [](auto& c) { c.Esc(); }},
      {"Esc zone at the name", [](auto& c) { c.Click(24, 50); }},
      {"Esc at the mode", [](auto& c) { c.Enter().Esc(); }},
      {"Esc zone at the mode", [](auto& c) { c.Type("ab\r").Click(24, 58); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    con.Type("e").Type("h").Type("9\r").Scan(kF4);
    c.keys(con);
    con.Then([&] {
      EXPECT_EQ(At(8, 25, 12), " A.  Hercule");  // the editor is drawn anew
      EXPECT_EQ(At(12, 47, 2), "-N");
      EXPECT_EQ(At(15, 47, 2), "9 ");
      EXPECT_EQ(Values(), ".|.|.|.|1|1|.|9|.|.|.");
    });
    con.Esc();
    EXPECT_EQ(Visit("FOO"), Entry::kMainScreen);
    EXPECT_FALSE(world.Exists("scorvex.log"));
  }
}

}  // namespace
}  // namespace sk::test
