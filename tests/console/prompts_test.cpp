/*
 * Checks the prompt routines by what they leave on a virtual console: characters, colours, cursor,
 * tones and elapsed time. Each routine writes at the current position or in a fixed field, and the
 * message routines then sound a tone and pause on the simulated clock, so the tests take no real
 * time. Cells just outside a field are filled beforehand to show that the routine keeps within it.
 * Colours go through the map in Ui, which is why the same message differs on a monochrome display.
 * The routines differ in what they restore afterwards: some bring the mouse cursor back, one
 * leaves it hidden, and ShowNotice puts the whole screen back.
 */
#include "console/prompts.h"

#include <gtest/gtest.h>

#include <string>

#include "support/virtual_console.h"

namespace sk::console {
namespace {

using platform::Cell;
using platform::VirtualConsole;

struct Prompts : ::testing::Test {
  Prompts() { ui.mouse.Reset(); }
  // Declared before ui, which is built from it; members are constructed in this order, and the
  // constructor body that resets the mouse runs after both.
  VirtualConsole con;
  Ui ui{con};
};

TEST_F(Prompts, PrintHighlightedColoursOnlyWhatIsBetweenBraces) {
  struct Case {
    const char* text;
    const char* colours;  // per character: p plain, h highlighted
  };
  // The braces are printed in the plain colour, and only text with a closing brace after it is
  // highlighted: in "a{b" the b stays plain. A second closing brace, as in "x}{y}}", is plain
  // text.
  const Case cases[] = {
      {"no braces at all", "pppppppppppppppp"},
      {"{E} = Exit Program", "phpppppppppppppppp"},
      {"Continue: {Y}es, {N}o ", "ppppppppppphpppppphppp"},
      {"{}", "pp"},
      {"ends in {", "ppppppppp"},
      {"a{b", "ppp"},
      {"{Enter} {F10}", "phhhhhppphhhp"},
      {"x}{y}}", "ppphpp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string text = c.text;
    // Foreground 2 is neither the plain 7 nor the highlight 15, so a character printed without its
    // own colour would show up.
    con.SetColours(2, 3);
    con.Locate(10, 5);
    PrintHighlighted(ui, 15, text, 7);
    EXPECT_EQ(con.RowUtf8(10, 5, static_cast<int>(text.size())), text);
    for (size_t i = 0; i < text.size(); ++i) {
      const Cell& cell = con.CellAt(10, 5 + static_cast<int>(i));
      EXPECT_EQ(cell.fg, c.colours[i] == 'h' ? 15 : 7) << "character " << i;
      EXPECT_EQ(cell.bg, 3) << "character " << i;  // the background stays
    }
    // The plain colour stays current, and the cursor stands right after the text, so a caller can
    // go on printing.
    EXPECT_EQ(con.Grid().Foreground(), 7);
    EXPECT_EQ(con.CursorCol(), 5 + static_cast<int>(text.size()));
  }
}

TEST_F(Prompts, ShowMessageWritesExactlyThirtyFiveCharactersWithAToneAndAPause) {
  struct Case {
    std::string message;
    std::string shown;
  };
  // The field holds a leading space and 34 characters, so the last six of these forty are cut off.
  const std::string forty = "0123456789012345678901234567890123456789";
  const Case cases[] = {
      {"Printer Not Ready!", " Printer Not Ready!" + std::string(16, ' ')},
      {forty, " " + forty.substr(0, 34)},
      {"", std::string(35, ' ')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    VirtualConsole vc;
    Ui u{vc};
    u.mouse.Reset();
    u.mouse.Show();
    // Column 73 is the first one right of the field, which covers 38 to 38 + 35 - 1 = 72. The dots
    // have to survive.
    vc.Locate(21, 73);
    vc.SetColours(2, 5);
    vc.Write("..");
    ShowMessage(u, c.message);
    EXPECT_EQ(vc.RowUtf8(21, 38, 35), c.shown);
    for (int col = 38; col <= 72; ++col) EXPECT_EQ(vc.CellAt(21, col).fg, 14) << col;
    for (int col = 38; col <= 72; ++col) EXPECT_EQ(vc.CellAt(21, col).bg, 4) << col;
    EXPECT_EQ(vc.CellAt(21, 73), (Cell{'.', 2, 5}));
    EXPECT_EQ(vc.CellAt(21, 37), (Cell{' ', 7, 0}));
    ASSERT_EQ(vc.Tones().size(), 1u);
    EXPECT_EQ(vc.Tones()[0].hz, 1000);
    EXPECT_EQ(vc.Tones()[0].ticks, 6);
    // A tick counts as 55 ms here: 6 * 55 = 330.
    EXPECT_EQ(vc.NowMs(), 330 + 3000);  // 6 ticks of the tone, then 3 seconds
    EXPECT_EQ(vc.Grid().Foreground(), 14);
    EXPECT_EQ(vc.Grid().Background(), 4);
    EXPECT_TRUE(vc.Mouse().CursorShown());
  }
}

TEST_F(Prompts, AKeyEndsTheMessagePauseAndStaysWaiting) {
  // At 1000 ms the tone, which ends at 330, is over and the pause would run until 3330, so the key
  // falls inside the pause.
  con.At(1000).Type("k");
  ShowMessage(ui, "Wait");
  EXPECT_EQ(con.NowMs(), 1000);
  auto key = con.PollKey();
  ASSERT_TRUE(key.has_value());
  EXPECT_EQ(key->ch, 'k');
}

TEST_F(Prompts, MonochromeMessageIsBrightWhiteOnBlack) {
  // The monochrome map folds entry 14 to 15 and entry 4 to 0, which gives the colours expected
  // below. The x is in column 39 because column 38 holds the leading space.
  ui.cmap = BuildColourMap(false);
  ShowMessage(ui, "x");
  EXPECT_EQ(con.CellAt(21, 39), (Cell{'x', 15, 0}));
}

TEST_F(Prompts, UnableToFindBlanksTheLineAndLeavesTheMouseAlone) {
  for (bool shown : {true, false}) {
    SCOPED_TRACE(shown);
    VirtualConsole vc;
    Ui u{vc};
    u.mouse.Reset();
    if (shown) u.mouse.Show();
    vc.SetColours(2, 5);
    vc.Locate(22, 1);
    // Fills the row edge to edge. Only the 74 columns from 4 to 77 may be rewritten, which leaves
    // three dots on each side.
    vc.Write(std::string(80, '.'));
    ShowUnableToFind(u, "DRAGONS.TIL from TESSTILE.ZIP");
    const std::string text = "Unable to find: DRAGONS.TIL from TESSTILE.ZIP";
    const int n = static_cast<int>(text.size());
    EXPECT_EQ(vc.RowUtf8(22), "..." + text + std::string(74 - text.size(), ' ') + "...");
    // The words in entry 15, the name in entry 27, the blanks after it in entry 15.
    for (int col = 4; col <= 77; ++col) {
      // "Unable to find: " has 16 characters, so the name starts in column 20; with 45 characters
      // of text in all it ends in column 48.
      const bool name = col >= 4 + 16 && col < 4 + n;
      EXPECT_EQ(vc.CellAt(22, col).fg, u.cmap[name ? 27 : 15]) << col;
      EXPECT_EQ(vc.CellAt(22, col).bg, u.cmap[0]) << col;
    }
    ASSERT_EQ(vc.Tones().size(), 1u);
    EXPECT_EQ(vc.Tones()[0].hz, 60);
    EXPECT_EQ(vc.Tones()[0].ticks, 3);
    EXPECT_EQ(vc.NowMs(), 165 + 4000);              // 3 ticks of the tone, then 4 seconds
    EXPECT_EQ(vc.Grid().Foreground(), u.cmap[27]);  // the name's colours stay
    EXPECT_EQ(vc.Mouse().CursorShown(), shown);
  }
}

TEST_F(Prompts, NoParametersWarningHighlightsTheFileAndStays) {
  // Starts with the brace that closes the highlighted part; the opening one is added in front of
  // the name below.
  const char* const tail = "} file has no parameters on line one:  will use defaults!";
  for (std::string braced : {"DRAGONS.ARG", " TESSARIN.PRM "}) {
    SCOPED_TRACE(braced);
    VirtualConsole vc;
    Ui u{vc};
    u.mouse.Reset();
    u.mouse.Show();
    WarnNoParameters(u, braced);
    const std::string text = "{" + braced + tail;
    EXPECT_EQ(vc.RowUtf8(22, 4, static_cast<int>(text.size())), text);
    for (size_t i = 0; i < text.size(); ++i) {
      // Index 0 is the opening brace and braced.size() + 1 the closing one, so DRAGONS.ARG is
      // highlighted from 1 to 11. Spaces around the second name lie inside the braces and count as
      // highlighted.
      const bool inside = i >= 1 && i <= braced.size();
      EXPECT_EQ(vc.CellAt(22, 4 + static_cast<int>(i)).fg, u.cmap[inside ? 27 : 15]) << i;
    }
    ASSERT_EQ(vc.Tones().size(), 1u);
    EXPECT_EQ(vc.Tones()[0].hz, 60);
    EXPECT_EQ(vc.Tones()[0].ticks, 3);
    EXPECT_EQ(vc.NowMs(), 165 + 5000);  // 3 ticks of the tone, then 5 seconds
    // The cursor was shown before the call and stays hidden after it, unlike with
    // ShowUnableToFind.
    EXPECT_FALSE(vc.Mouse().CursorShown());
  }
}

TEST_F(Prompts, ClearMessageLineBlanksRow22InTheCurrentColours) {
  con.SetColours(2, 5);
  for (int r : {21, 22, 23}) {
    con.Locate(r, 1);
    con.Write(std::string(80, '.'));
  }
  // Changed after the dots are written, so the blanks can be told from them by colour as well.
  con.SetColours(14, 4);
  ClearMessageLine(ui);
  EXPECT_EQ(con.RowUtf8(22), "..." + std::string(74, ' ') + "...");
  for (int col = 4; col <= 77; ++col) EXPECT_EQ(con.CellAt(22, col), (Cell{' ', 14, 4})) << col;
  EXPECT_EQ(con.RowUtf8(21), std::string(80, '.'));
  EXPECT_EQ(con.RowUtf8(23), std::string(80, '.'));
}

TEST_F(Prompts, NoticeStandsItsSecondsThenTheScreenIsAsBefore) {
  // 0 stands for no key at all, in which case the notice stays for its full 4 seconds.
  for (const int64_t key_at : {int64_t{0}, int64_t{1000}}) {
    SCOPED_TRACE(key_at);
    VirtualConsole vc;
    Ui u{vc};
    u.mouse.Reset();
    for (int r = 1; r <= 25; ++r) {
      // Neighbouring rows differ in letter and colours, B in row 1 up to Z in row 25, so a row
      // restored in the wrong place would be noticed.
      vc.SetColours(r % 16, r % 8);
      vc.Locate(r, 1);
      vc.Write(std::string(80, static_cast<char>('A' + r)));
    }
    vc.Locate(9, 33, false);
    vc.SetColours(11, 2);
    // A copy of the grid, taken after the cursor and colours are set, so that it holds the state
    // the call must bring back.
    const platform::TextGrid before = vc.Grid();
    if (key_at > 0) vc.At(key_at).Key('x');
    ShowNotice(u, "399 of 450 tile sets are listed (the list holds 400)");
    EXPECT_EQ(vc.NowMs(), key_at > 0 ? key_at : 4000);
    for (int r = 1; r <= 25; ++r)
      for (int c = 1; c <= 80; ++c) ASSERT_EQ(vc.CellAt(r, c), before.At(r, c)) << r << "," << c;
    EXPECT_EQ(vc.CursorRow(), 9);
    EXPECT_EQ(vc.CursorCol(), 33);
    EXPECT_FALSE(vc.Grid().CursorVisible());
    EXPECT_EQ(vc.Grid().Foreground(), 11);
    EXPECT_EQ(vc.Grid().Background(), 2);
    EXPECT_GT(vc.Grid().Version(), before.Version());  // a terminal shows the change
    EXPECT_TRUE(vc.Tones().empty());
    if (key_at > 0) {
      const auto k = vc.PollKey();  // the key that ended it stays waiting
      ASSERT_TRUE(k.has_value());
      EXPECT_EQ(k->ch, 'x');
    }
  }
}

}  // namespace
}  // namespace sk::console
