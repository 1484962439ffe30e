/*
 * Draws boxes, the title screen and the key bar on a virtual console, then compares the resulting
 * grid with the expected layout. The fixture pairs a console with a Ui built on it, and googletest
 * makes a fresh pair for each fixture test and parameter. Several tests first paint a sentinel
 * pattern, so that both missed and stray cells show up. They then call a drawing routine and read
 * back glyphs as UTF-8 rows, colours as single cells, and the colours, cursor and mouse state left
 * behind. Key bar and label tests draw the title box first, because the labels sit on its bottom
 * frame.
 */
#include "console/screen.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "core/sort_order.h"
#include "support/virtual_console.h"

namespace sk::console {
namespace {

using platform::Cell;
using platform::VirtualConsole;

struct Screen : ::testing::Test {
  Screen() { ui.mouse.Reset(); }
  // Fills the grid with '.' in colours (2, 5), so every cell a routine touches shows.
  void FillSentinel() {
    // These colours stay set after the fill; the test for too-small boxes relies on finding 2 on 5
    // again.
    con.SetColours(2, 5);
    for (int r = 1; r <= 25; ++r) {
      con.Locate(r, 1);
      con.Write(std::string(80, '.'));
    }
  }
  const Cell& At(int r, int c) const { return con.CellAt(r, c); }
  // Must stay declared before ui: members are initialised in declaration order, and ui is
  // constructed from con.
  VirtualConsole con;
  Ui ui{con};
};

// Each cell of a drawn box: glyph and colours; every cell outside stays untouched.
TEST_F(Screen, BoxesDrawTheirStyleAndFillTheirInterior) {
  struct Case {
    BoxStyle style;
    const char* top;
    const char* middle;
    const char* bottom;
    int fg;  // expected foreground
  };
  const Case cases[] = {
      {kSingleBox, "┌──────┐", "│      │", "└──────┘", 14},
      {kDoubleBox, "╔══════╗", "║      ║", "╚══════╝", 14},
      {kBlankBox, "        ", "        ", "        ", 4},  // foreground = background
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    FillSentinel();
    // The corners are inclusive: rows 3 to 6 and columns 5 to 12 give 4 rows of 8 cells, so rows 4
    // and 5 are the interior. Background 4 comes before foreground 14.
    DrawBox(ui, 3, 5, 6, 12, c.style, 4, 14);
    EXPECT_EQ(con.RowUtf8(3, 5, 8), c.top);
    EXPECT_EQ(con.RowUtf8(4, 5, 8), c.middle);
    EXPECT_EQ(con.RowUtf8(5, 5, 8), c.middle);
    EXPECT_EQ(con.RowUtf8(6, 5, 8), c.bottom);
    for (int r = 1; r <= 25; ++r)
      for (int col = 1; col <= 80; ++col) {
        const bool inside = r >= 3 && r <= 6 && col >= 5 && col <= 12;
        const Cell& cell = At(r, col);
        if (inside) {
          // ASSERT ends the test at the first wrong cell; EXPECT could report up to 2000 of them
          // per style.
          ASSERT_EQ(cell.fg, c.fg) << r << "," << col;
          ASSERT_EQ(cell.bg, 4) << r << "," << col;
        } else {
          ASSERT_EQ(cell, (Cell{'.', 2, 5})) << r << "," << col;
        }
      }
    // The colours stay as the box set them, the cursor just after the bottom-right corner.
    EXPECT_EQ(con.Grid().Foreground(), c.fg);
    EXPECT_EQ(con.Grid().Background(), 4);
    EXPECT_EQ(con.CursorRow(), 6);
    EXPECT_EQ(con.CursorCol(), 13);
  }
}

TEST_F(Screen, BoxesUnderThreeByThreeDrawNothingAndKeepTheColours) {
  struct Size {
    int top, left, bottom, right;
  };
  // In order: two rows, one row, two columns, one column, bottom above top, right edge before
  // left.
  const Size too_small[] = {{3, 5, 4, 12}, {3, 5, 3, 12}, {3, 5, 6, 6},
                            {3, 5, 6, 5},  {6, 5, 3, 12}, {3, 12, 6, 5}};
  for (const Size& s : too_small) {
    SCOPED_TRACE(testing::Message() << s.top << "," << s.left << "," << s.bottom << "," << s.right);
    FillSentinel();
    con.Locate(10, 10);
    // Taken after the fill and the Locate, so that only a change made by DrawBox can alter it.
    const auto version = con.Grid().Version();
    DrawBox(ui, s.top, s.left, s.bottom, s.right, kSingleBox, 4, 14);
    EXPECT_EQ(con.Grid().Version(), version);
    EXPECT_EQ(con.Grid().Foreground(), 2);
    EXPECT_EQ(con.Grid().Background(), 5);
    EXPECT_EQ(con.CursorRow(), 10);
    EXPECT_EQ(con.CursorCol(), 10);
  }
  // Exactly 3 x 3 is drawn.
  DrawBox(ui, 3, 5, 5, 7, kSingleBox, 4, 14);
  EXPECT_EQ(con.RowUtf8(3, 5, 3), "┌─┐");
  EXPECT_EQ(con.RowUtf8(4, 5, 3), "│ │");
  EXPECT_EQ(con.RowUtf8(5, 5, 3), "└─┘");
}

TEST_F(Screen, TextAfterABoxWithOnlyAForegroundChangeKeepsTheBoxBackground) {
  DrawBox(ui, 7, 35, 15, 75, kSingleBox, ui.cmap[kCyan], ui.cmap[kBlack]);
  con.SetForeground(15);
  con.Locate(8, 37);
  con.Write("x");
  // Background 3 is what kCyan maps to in the default map; SetForeground must not disturb it.
  EXPECT_EQ(At(8, 37), (Cell{'x', 15, 3}));
  // A style-0 box leaves foreground and background equal.
  DrawBox(ui, 3, 5, 5, 21, kBlankBox, ui.cmap[kBlack], ui.cmap[kLightGrey]);
  EXPECT_EQ(con.Grid().Foreground(), 0);
  EXPECT_EQ(con.Grid().Background(), 0);
}

TEST(UnscrambleText, YieldsOurFourteenCharacters) {
  EXPECT_EQ(UnscrambleText(), "Made for tiles");
  EXPECT_EQ(std::string(kVersionLine).size(), 13u);
}

// One display type and the colours expected on it: the frame, the spaced title in the top line,
// the two heading lines in rows 2 and 3, and the text in row 4.
struct TitleCase {
  bool colour;
  int frame_fg, title_fg, heading_fg, text_fg;
};

class TitleBox : public Screen, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(TitleBox, MatchesTheLayoutCellByCell) {
  const TitleCase& tc = GetParam();
  ui.cmap = BuildColourMap(tc.colour);
  FillSentinel();
  // Shown on purpose, so that the hidden mouse cursor checked at the end is the work of
  // DrawTitleBox.
  ui.mouse.Show();
  DrawTitleBox(ui);

  // Columns 1 and 80 are the corners, so the loop covers 2 to 79. The title is 17 characters for
  // columns 33 to 49: column 33 takes index 0, a space, and column 34 takes index 1, the first
  // letter.
  EXPECT_EQ(
      con.RowUtf8(1), "╔" + [] {
        std::string s;
        for (int c = 2; c <= 79; ++c) {
          if (c == 26 || c == 57)
            s += "╦";
          else if (c == 32)
            s += "╡";
          else if (c == 50)
            s += "╞";
          else if (c >= 33 && c <= 49)
            s += std::string(1, " S E L K O R A N "[c - 33]);
          else
            s += "═";
        }
        return s;
      }() + "╗");
  // 32 cells from column 26 end at column 57, so the inner box hangs from the two joints in row 1.
  EXPECT_EQ(con.RowUtf8(2, 26, 32), "║  Tessarin Tile File Manager  ║");
  EXPECT_EQ(con.RowUtf8(3, 26, 32), "║         Version 1.0.0        ║");
  EXPECT_EQ(con.RowUtf8(4, 26, 32), "║        Made for tiles        ║");
  EXPECT_EQ(con.RowUtf8(5, 26, 32), "╚══════════════════════════════╝");
  EXPECT_EQ(con.RowUtf8(5, 1, 3), "║  ");
  EXPECT_EQ(con.RowUtf8(12, 1, 80), "║" + std::string(78, ' ') + "║");
  EXPECT_EQ(
      con.RowUtf8(24), "╚" + [] {
        std::string s;
        for (int i = 0; i < 78; ++i) s += "═";
        return s;
      }() + "╝");
  // Row 25 is not touched.
  for (int c = 1; c <= 80; ++c) ASSERT_EQ(At(25, c), (Cell{'.', 2, 5})) << c;

  // Colours: frame and joints, heading, the two text lines, the accent line.
  for (int c : {1, 26, 31, 32, 50, 57, 80}) EXPECT_EQ(At(1, c).fg, tc.frame_fg) << c;
  for (int c = 33; c <= 49; ++c) EXPECT_EQ(At(1, c).fg, tc.title_fg) << c;
  for (int c = 29; c <= 54; ++c) EXPECT_EQ(At(2, c).fg, tc.heading_fg) << c;
  for (int c = 36; c <= 48; ++c) EXPECT_EQ(At(3, c).fg, tc.heading_fg) << c;
  for (int c = 35; c <= 48; ++c) EXPECT_EQ(At(4, c).fg, tc.text_fg) << c;
  // The sentinel background was 5, so a 0 everywhere in rows 1 to 24 proves that blank cells were
  // painted too.
  for (int r = 1; r <= 24; ++r)
    for (int c = 1; c <= 80; ++c) ASSERT_EQ(At(r, c).bg, 0) << r << "," << c;

  // Left behind: entry 14 on entry 0, a hidden text cursor, a hidden mouse cursor.
  EXPECT_EQ(con.Grid().Foreground(), tc.frame_fg);
  EXPECT_EQ(con.Grid().Background(), 0);
  EXPECT_FALSE(con.Grid().CursorVisible());
  // The flag kept in ui and the console's own mouse state are checked separately, since one could
  // change without the other.
  EXPECT_FALSE(ui.mouse.cursor_visible);
  EXPECT_FALSE(con.Mouse().CursorShown());
}

INSTANTIATE_TEST_SUITE_P(Displays, TitleBox,
                         ::testing::Values(TitleCase{true, 14, 15, 11, 12},
                                           TitleCase{false, 15, 15, 15, 7}),
                         [](const auto& case_info) {
                           // The name becomes part of the test's name, so it must be unique in the
                           // suite and hold only letters, digits or underscores.
                           return std::string(case_info.param.colour ? "Colour" : "Monochrome");
                         });

TEST_F(Screen, KeyBarLabelsSitOnTheFrameWithLogOnlyWhileLogging) {
  struct Case {
    bool colour;
    bool logging;
    const char* sort_word;
    const char* row24;
    int label_fg, label_bg, frame_fg;
  };
  const Case cases[] = {
      {true, false, "Name",
       "╚════════════╡ F2·Print ╞═════╡ F3·Sort Name ╞═══╡ F4·Color ╞═══╡ F5·Files ╞═══╝", 4, 3,
       14},
      {true, true, "Date",
       "╚╡ Log ╞═════╡ F2·Print ╞═════╡ F3·Sort Date ╞═══╡ F4·Color ╞═══╡ F5·Files ╞═══╝", 4, 3,
       14},
      {false, true, "Name",
       "╚╡ Log ╞═════╡ F2·Print ╞═════╡ F3·Sort Name ╞═══╡ F4·Color ╞═══╡ F5·Files ╞═══╝", 0, 7,
       15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row24);
    ui.cmap = BuildColourMap(c.colour);
    // Redrawn in each round after the map is set: it restores a plain bottom frame without the
    // last round's labels, and hides the mouse cursor, so that the check for a shown one means
    // something.
    DrawTitleBox(ui);
    DrawKeyBar(ui, c.sort_word, c.logging);
    EXPECT_EQ(con.RowUtf8(24), c.row24);
    // The F3 label: columns 31 to 46, the two joints in frame colours.
    EXPECT_EQ(At(24, 31).fg, c.frame_fg);
    EXPECT_EQ(At(24, 46).fg, c.frame_fg);
    for (int col = 32; col <= 45; ++col) {
      EXPECT_EQ(At(24, col).fg, c.label_fg) << col;
      EXPECT_EQ(At(24, col).bg, c.label_bg) << col;
    }
    // Columns 30 and 47 lie just outside the joints; the label's background must not spill onto
    // the frame.
    EXPECT_EQ(At(24, 30).bg, 0);
    EXPECT_EQ(At(24, 47).bg, 0);
    // Columns 2 to 8: the label's inside only while logging.
    EXPECT_EQ(At(24, 4).bg, c.logging ? c.label_bg : 0);
    // Every label shows the mouse cursor again.
    EXPECT_TRUE(con.Mouse().CursorShown());
  }
}

// The F3 label names the order F3 switches to, not the present one.
TEST(SortKey, WordAndLabelFollowTheOtherOrder) {
  EXPECT_STREQ(SortKeyWord(SortOrder::kByName), "Date");
  EXPECT_STREQ(SortKeyWord(SortOrder::kByDate), "Name");
  // 0xFA is the middle dot in code page 437, read back as '·' by RowUtf8. The hex escape ends at
  // 'S', which is no hex digit; a following letter from A to F would be swallowed.
  EXPECT_EQ(SortKeyLabel("Date"), "F3\xFASort Date");
}

TEST_F(Screen, KeyLabelWidthFollowsTheLabel) {
  DrawTitleBox(ui);
  DrawKeyLabel(ui, 31, "F3\xFASort Name");
  // Same start and length as the label before, so it covers it fully: 12 characters, a space on
  // either side and two joints make 16 cells, columns 31 to 46.
  DrawKeyLabel(ui, 31, "F3\xFASort Date");
  EXPECT_EQ(con.RowUtf8(24, 30, 18), "═╡ F3·Sort Date ╞═");
  // The frame colours are back after a label, so later text does not come out in the label's own.
  EXPECT_EQ(con.Grid().Foreground(), 14);
  EXPECT_EQ(con.Grid().Background(), 0);
}

}  // namespace
}  // namespace sk::console
