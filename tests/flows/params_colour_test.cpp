// The background and mouse colour screen, opened from row J of the option editor.
#include <gtest/gtest.h>

#include "params_flow.h"
#include "platform/screen/text_grid.h"

namespace sk::test {
namespace {

using platform::scan::kF5;
using platform::scan::kF6;
using platform::scan::kF9;

// Keys and checks are queued on the console and take effect only while Visit runs. A check passed
// to Then therefore sees the screen as it is between the keys queued before and after it.
struct Colours : ParamsFlow {
  // FOO's argument file holds `line`.
  void WithLine(const std::string& line) {
    Tiles({{"FOO.TIL", "foo"}, {"FOO.ARG", line + "\r\n"}, {"BAR.TIL", "bar"}});
  }
  // Opens the colour screen from the editor, runs `keys`, and leaves the editor
  // with Esc; returns row J's colour switch text ("off" when J is not set).
  std::string RowJAfter(const std::function<void()>& keys) {
    con.Type("j");
    keys();
    // Filled by the queued check during Visit, so it must not be read before then. The check
    // stands ahead of Esc because the editor has to be on screen still when row J is read.
    std::string shown;
    con.Then([&] { shown = At(17, 47, 13); });
    con.Esc();
    EXPECT_EQ(Visit("FOO"), Entry::kMainScreen);
    // For a blank field find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text is
    // erased and an empty string is left.
    shown.erase(shown.find_last_not_of(' ') + 1);
    if (!p.params.options[params::kRowColour].on) {
      EXPECT_EQ(p.params.options[params::kRowColour].sw, "");
      EXPECT_EQ(shown, "");
      return "off";
    }
    // The field is 13 columns wide, so this comparison holds only for switch texts of up to 13
    // characters; "-C20 -D99" has 9.
    EXPECT_EQ(shown, p.params.options[params::kRowColour].sw);
    return p.params.options[params::kRowColour].sw;
  }
  // Screen text is compared as UTF-8, so the name has to be converted from code page 437 first.
  std::string Name(int colour) const { return platform::Cp437ToUtf8(params::ColourName(colour)); }
  // Every cell of the background block is a full block in `colour` on black,
  // outside the mouse picture.
  void ExpectBlock(int colour) const {
    // The block is 10 rows by 20 columns. The 66 cells of the mouse rectangle are skipped whether
    // or not a mouse is drawn, which leaves 134 to check. ASSERT leaves this helper at the first
    // wrong cell, so one bad block does not report them all.
    for (int r = 4; r <= 13; ++r)
      for (int c = 56; c <= 75; ++c) {
        if (r >= 6 && r <= 11 && c >= 60 && c <= 70) continue;
        ASSERT_EQ(Cell(r, c).ch, 219) << r << "," << c;
        ASSERT_EQ(Cell(r, c).fg, colour) << r << "," << c;
        ASSERT_EQ(Cell(r, c).bg, 0) << r << "," << c;
      }
  }
};

TEST_F(Colours, DrawsTheListAndTheKeyLabels) {
  WithLine("-H");
  // The colour, by number, that the list shows for entry i. The two differ in three places: 2 and
  // 8 show as black (0), and 10 shows as colour 2.
  const int shown[16] = {0, 1, 0, 3, 4, 5, 6, 7, 0, 9, 2, 11, 12, 13, 14, 15};
  std::string bar;
  for (int k = 0; k < 15; ++k) bar += "█";
  std::string result = RowJAfter([&] {
    con.Then([&] {
      EXPECT_EQ(At(1, 22, 36), "╡ Select Background & Mouse Colors ╞");
      EXPECT_EQ(Cell(1, 22).fg, 14);
      EXPECT_EQ(Cell(1, 23).fg, 12);
      EXPECT_EQ(Cell(1, 23).bg, 3);
      EXPECT_EQ(Cell(1, 57).fg, 14);
      EXPECT_EQ(At(1, 1, 3), "╔══");
      EXPECT_EQ(At(24, 8, 17), "╡ F5·Background ╞");
      EXPECT_EQ(At(24, 30, 12), "╡ F6·Mouse ╞");
      EXPECT_EQ(At(24, 47, 13), "╡ Esc·Clear ╞");
      EXPECT_EQ(At(24, 65, 11), "╡ F9·Save ╞");
      for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE(i);
        // Colour 0 stands on row 3 and colour 15 on row 18. The clicks in the next test rely on
        // this: row 16 is colour 13.
        const int row = i + 3;
        std::string number = std::to_string(i);
        if (number.size() < 2) number = " " + number;
        // The 42 columns are the number (10-11), three blanks, a name padded to 16 (15-30), two
        // blanks, and the framed bar (33-51) whose 15 blocks fill 35-49. The colour checks below
        // pick cells by these columns.
        EXPECT_EQ(At(row, 10, 42), number + "   " + Name(shown[i]) + "  « " + bar + " »");
        // Black text on black could not be read, so entries shown as black have their text in
        // bright white (15). The bar keeps the real colour.
        EXPECT_EQ(Cell(row, 10).fg, shown[i] == 0 ? 15 : shown[i]);
        EXPECT_EQ(Cell(row, 32).fg, shown[i] == 0 ? 15 : shown[i]);
        EXPECT_EQ(Cell(row, 33).fg, 15);
        EXPECT_EQ(Cell(row, 35).fg, shown[i]);
        EXPECT_EQ(Cell(row, 49).fg, shown[i]);
        EXPECT_EQ(Cell(row, 51).fg, 15);
        EXPECT_EQ(Cell(row, 10).bg, 0);
      }
      // No preview while both numbers are 0.
      EXPECT_EQ(Cell(4, 56).ch, ' ');
      // This cell lies within the mouse picture, the one above it in the corner of the background
      // block, so neither preview is drawn.
      EXPECT_EQ(Cell(8, 66).ch, ' ');
    });
    con.Scan(kF9);
  });
  EXPECT_EQ(result, "off");
}

TEST_F(Colours, ChoosingColours) {
  struct Case {
    const char* name;
    std::function<void(platform::VirtualConsole&)> keys;
    const char* row_j;
    std::vector<int> tones;
  };
  // A number ends by itself at two characters, so "14" needs no Enter and "7" does. The text is
  // kept as typed in "05", while "-0" becomes 0. Numbers outside 0 to 15, an empty entry and an
  // abandoned one sound 100 Hz and set nothing. When only one colour is chosen, only its switch
  // appears.
  const std::vector<Case> cases = {
      {"F5 1 4", [](auto& c) { c.Scan(kF5).Type("14"); }, "-C14", {}},
      {"F5 click on colour 0", [](auto& c) { c.Scan(kF5).Click(3, 20); }, "-C0", {}},
      {"F5 click on colour 15", [](auto& c) { c.Scan(kF5).Click(18, 51); }, "-C15", {}},
      // Colours 1 and 13 share their numbers with the typed-text and Enter key codes.
      {"F6 click on colour 1", [](auto& c) { c.Scan(kF6).Click(4, 30); }, "-D1", {}},
      {"F5 click on colour 13", [](auto& c) { c.Scan(kF5).Click(16, 10); }, "-C13", {}},
      {"F6 16", [](auto& c) { c.Scan(kF6).Type("16"); }, "off", {100}},
      {"F6 x", [](auto& c) { c.Scan(kF6).Type("x\r"); }, "off", {1000}},
      {"F6 Enter", [](auto& c) { c.Scan(kF6).Enter(); }, "off", {100}},
      {"F5 Esc", [](auto& c) { c.Scan(kF5).Esc(); }, "off", {100}},
      {"F5 abandoned", [](auto& c) { c.Scan(kF5).Type("1").Key(9); }, "off", {100}},
      {"F5 05", [](auto& c) { c.Scan(kF5).Type("05"); }, "-C05", {}},
      {"F5 -0", [](auto& c) { c.Scan(kF5).Type("-0"); }, "-C0", {}},
      {"F5 -1", [](auto& c) { c.Scan(kF5).Type("-1"); }, "off", {100}},
      {"F5 7, F6 12",
       [](auto& c) { c.Scan(kF5).Type("7\r").Scan(kF6).Type("12"); },
       "-C7 -D12",
       {}},
      {"F6 3 alone", [](auto& c) { c.Scan(kF6).Type("3\r"); }, "-D3", {}},
      // The wheel is no key here: no tone, and the number prompt stays.
      {"the wheel",
       [](auto& c) { c.Wheel(5, 20, 1).Scan(kF5).Wheel(8, 20, -1).Type("14"); },
       "-C14",
       {}},
      {"wrong keys",
       [](auto& c) { c.Type("a").Scan(platform::scan::kF1).Enter(); },
       "off",
       {1000, 1000, 1000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WithLine("-H");
    // The console keeps the tones of earlier cases, so only those from this index on belong to
    // this one.
    const size_t before = con.Tones().size();
    std::string result = RowJAfter([&] {
      c.keys(con);
      con.Scan(kF9);
    });
    EXPECT_EQ(result, c.row_j);
    std::vector<int> tones;
    for (size_t i = before; i < con.Tones().size(); ++i) tones.push_back(con.Tones()[i].hz);
    EXPECT_EQ(tones, c.tones);
  }
}

TEST_F(Colours, PreviewsShowTheChosenColours) {
  WithLine("-H");
  RowJAfter([&] {
    con.Scan(kF5).Then([&] {
      EXPECT_EQ(At(21, 23, 21), "Enter Background No: ");
      EXPECT_EQ(Cell(21, 23).fg, 15);
      EXPECT_EQ(Cell(21, 23).bg, 4);
      EXPECT_EQ(At(20, 20, 3), "┌──");
    });
    // The second digit closes the prompt without Enter, so the preview is already drawn when the
    // check runs.
    con.Type("14").Then([&] {
      ExpectBlock(14);
      EXPECT_EQ(Cell(21, 23).ch, ' ');  // the prompt area is black again
      EXPECT_EQ(Cell(21, 23).bg, 0);
      EXPECT_EQ(Cell(20, 20).bg, 0);
    });
    con.Scan(kF5).Type("2\r").Then([&] {
      ExpectBlock(0);  // 2 shows as black, like the list
      EXPECT_EQ(At(5, 15, 5), "Black");
    });
    // The background is still 2 from the step before, so the block stays black around the mouse.
    con.Scan(kF6).Type("12").Then([&] {
      ExpectBlock(0);
      // The mouse, glyph by glyph, in light red on white.
      for (int r = 6; r <= 10; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(Cell(r, 60).ch, ' ');
        EXPECT_EQ(Cell(r, 60).bg, 0);
        EXPECT_EQ(Cell(r, 61).ch, 219);
        EXPECT_EQ(Cell(r, 61).fg, 12);
        EXPECT_EQ(Cell(r, 61).bg, 7);
        EXPECT_EQ(Cell(r, 70).ch, 219);
        EXPECT_EQ(Cell(r, 70).fg, 12);
        EXPECT_EQ(Cell(r, 68).bg, 7);
      }
      // Character 223 is the upper half block: its top half takes the foreground and its bottom
      // half the background. On the mouse's top edge the lower half is white like the body; on the
      // bottom edge, row 11, it is black.
      for (int c = 62; c <= 69; ++c) {
        EXPECT_EQ(Cell(6, c).ch, 223);
        EXPECT_EQ(Cell(6, c).fg, 12);
        EXPECT_EQ(Cell(6, c).bg, 7);
      }
      for (int c = 61; c <= 70; ++c) {
        EXPECT_EQ(Cell(11, c).ch, 223);
        EXPECT_EQ(Cell(11, c).fg, 12);
        EXPECT_EQ(Cell(11, c).bg, 0);
      }
      // Here the background block shows in the chosen colour, while the cells above it in column
      // 60 are blanks.
      EXPECT_EQ(Cell(11, 60).ch, 219);
      EXPECT_EQ(Cell(11, 60).fg, 0);
      EXPECT_EQ(At(7, 65, 3), "ö ö");
      EXPECT_EQ(At(8, 66, 1), "¿");
      EXPECT_EQ(At(9, 65, 3), "≈≈≈");
      EXPECT_EQ(Cell(7, 65).fg, 0);
      EXPECT_EQ(Cell(7, 65).bg, 7);
      EXPECT_EQ(Cell(9, 67).bg, 7);
    });
    con.Scan(kF9);
  });
}

TEST_F(Colours, OpeningWithColoursFromTheFile) {
  struct Case {
    const char* line;
    bool esc;   // leave with Esc instead of F9
    int block;  // the preview block's colour on opening, -1 for no preview
    const char* row_j;
  };
  // Esc drops both colours even when the file had set them. With F9, a file that names only one
  // colour gets the other as 0, so "-D5" comes back as "-C0 -D5". A pair of zeros draws no preview
  // but still counts as set and is kept.
  const Case cases[] = {
      {"-C1 -D14", true, 1, "off"},
      {"-D5", false, 0, "-C0 -D5"},
      {"-C9 -D12", false, 9, "-C9 -D12"},
      // Values the user does not change stay as they were read, game colours or not;
      // a number that is no game colour shows black.
      {"-C20", false, 0, "-C20 -D0"},
      {"-C3 -D99", false, 3, "-C3 -D99"},
      {"-C05 -D7", false, 5, "-C05 -D7"},
      {"-C1.6", false, 0, "-C1.6 -D0"},  // 1.6 counts as 2, which shows black
      {"-C0 -D0", false, -1, "-C0 -D0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    WithLine(c.line);
    std::string result = RowJAfter([&] {
      con.Then([&] {
        if (c.block < 0) {
          EXPECT_EQ(Cell(4, 56).ch, ' ');
        } else {
          ExpectBlock(c.block);
        }
      });
      if (c.esc)
        con.Esc();
      else
        con.Scan(kF9);
    });
    EXPECT_EQ(result, c.row_j);
    // Esc also has to reset the numbers behind the preview, not just the switch text.
    if (c.esc) {
      EXPECT_EQ(p.params.background_colour, 0);
      EXPECT_EQ(p.params.mouse_colour, 0);
    }
  }
}

TEST_F(Colours, OnlyTheChosenValueChanges) {
  struct Case {
    const char* line;
    std::function<void(platform::VirtualConsole&)> keys;
    const char* row_j;
  };
  // The range applies to what is typed, not to what was read: 16 is refused, yet the 20 from the
  // file stays. Changing one colour leaves the other's text alone, so -D99 survives a new
  // background.
  const std::vector<Case> cases = {
      {"-C20 -D99", [](auto& c) { c.Scan(kF6).Type("3\r"); }, "-C20 -D3"},
      {"-C05 -D99", [](auto& c) { c.Scan(kF5).Type("7\r"); }, "-C7 -D99"},
      {"-C20 -D99", [](auto& c) { c.Scan(kF5).Type("16"); }, "-C20 -D99"},  // refused: no change
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    WithLine(c.line);
    std::string result = RowJAfter([&] {
      c.keys(con);
      con.Scan(kF9);
    });
    EXPECT_EQ(result, c.row_j);
  }
}

TEST_F(Colours, UnchangedColoursGoBackToTheFileAsRead) {
  const char* lines[] = {"-C20 -D99", "-M -C05 -D7", "-C0 -D0"};
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    WithLine(line);
    // The first F9 closes the colour screen and the second saves from the editor. Rebuilding the
    // text from numbers would turn "-C05" into "-C5", which the comparison with the original line
    // would catch.
    con.Type("j").Scan(kF9).Scan(kF9);
    EXPECT_EQ(Visit("FOO"), Entry::kMainScreen);
    EXPECT_EQ(MemberLine("FOO.ARG"), line);
  }
}

TEST_F(Colours, ChosenColoursReachTheFileAndTheGame) {
  WithLine("-H");
  con.Type("j").Scan(kF5).Type("7\r").Scan(kF6).Type("12").Scan(kF9);
  // Between the two F9 keys the editor is back on screen and already shows the new switches,
  // before anything is saved.
  con.Then([&] { EXPECT_EQ(At(17, 47, 8), "-C7 -D12"); });
  con.Scan(kF9);
  EXPECT_EQ(Visit("BAR"), Entry::kMainScreen);
  // BAR had no argument file, so its new one holds just the two colours; the -H belongs to FOO.
  EXPECT_EQ(MemberLine("BAR.ARG"), "-C7 -D12");

  const std::string log = world.Host("game.log");
  // The variable is set only around the play, so that later tests in this process do not write to
  // this log.
  setenv("TESSARIN_LOG", log.c_str(), 1);
  p.run.current_tile_set = "BAR";
  EXPECT_EQ(RunUntilBrowser(Entry::kPlay), Entry::kTileBrowser);
  unsetenv("TESSARIN_LOG");
  // The game gets the saved line followed by -U and the name of the current set.
  EXPECT_EQ(FirstLine("game.log"), "-C7 -D12 -UBAR");
}

}  // namespace
}  // namespace sk::test
