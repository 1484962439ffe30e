// What the tile list browser draws: the menu, the list window, its marks and the
// argument file box, on indexes loaded from real archives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flows/browser_fixture.h"
#include "platform/screen/text_grid.h"

namespace sk::test {
namespace {

using platform::scan::kDown;
using platform::scan::kEnd;
using platform::scan::kPgDn;

const std::string kBlankLine(18, ' ');

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

void ExpectColours(const BrowserWorld& b, int row, int first, int last, int fg, int bg) {
  for (int col = first; col <= last; ++col) {
    EXPECT_EQ(b.At(row, col).fg, fg) << "row " << row << " col " << col;
    EXPECT_EQ(b.At(row, col).bg, bg) << "row " << row << " col " << col;
  }
}

TEST(BrowserScreen, MenuBoxAndItsLines) {
  BrowserWorld b;
  b.MakeArchiveOfEntries(40);
  b.MainScreen();
  b.w.con.Then([&] {
    EXPECT_EQ(b.Text(7, 35, 41), "┌" + Repeat("─", 39) + "┐");
    EXPECT_EQ(b.Text(15, 35, 17), "└" + Repeat("─", 16));
    ExpectColours(b, 7, 35, 75, 0, 3);
    EXPECT_EQ(b.Text(8, 37, 18), "{E} = Exit Program");
    EXPECT_EQ(b.Text(9, 37, 31), "{N} = Create a New TESSTILE.ZIP");
    EXPECT_EQ(b.Text(10, 37, 35), "{A}dd, {D}elete *.TIL & *.ARG Files");
    EXPECT_EQ(b.Text(11, 37, 31), "{Enter} = Select Hilighted Tile");
    EXPECT_EQ(b.Text(12, 37, 29), "{ ↑ ↓ } = Up/Down Single Line");
    EXPECT_EQ(b.Text(13, 37, 34), "{PgUp,PgDn} = Forward»«Back Window");
    EXPECT_EQ(b.Text(14, 37, 32), "{Home, End} = First»«Last Window");
    // The key letters stand out in red; the braces and the rest are black, all on cyan.
    ExpectColours(b, 8, 37, 37, 0, 3);
    ExpectColours(b, 8, 38, 38, 4, 3);
    ExpectColours(b, 8, 39, 54, 0, 3);
    ExpectColours(b, 10, 45, 45, 4, 3);
    ExpectColours(b, 11, 38, 42, 4, 3);
    ExpectColours(b, 13, 38, 46, 4, 3);
    // "Ins" on the bottom edge.
    EXPECT_EQ(b.Text(15, 52, 7), "─┤Ins├─");
    ExpectColours(b, 15, 53, 53, 0, 3);
    ExpectColours(b, 15, 54, 56, 4, 3);
    ExpectColours(b, 15, 57, 57, 0, 3);
    // No global parameter file: the top edge is plain.
    EXPECT_EQ(b.Text(7, 44, 3), "───");
  });
  b.w.con.Esc();
  EXPECT_EQ(b.Browse(), kExitResult);
}

TEST(BrowserScreen, PrmActiveMarker) {
  BrowserWorld b;
  b.MainScreen();
  b.p.setup.prm_active = true;
  b.w.con.Then([&] {
    EXPECT_EQ(b.Text(7, 44, 23), "─┤TESSARIN.PRM Active├─");
    ExpectColours(b, 7, 45, 45, 0, 3);
    ExpectColours(b, 7, 46, 64, 14, 3);
    ExpectColours(b, 7, 65, 65, 0, 3);
  });
  b.w.con.Esc();
  b.Browse();
}

TEST(BrowserScreen, FirstWindowOfFortyEntries) {
  BrowserWorld b;
  b.MakeArchiveOfEntries(40);
  b.MainScreen();
  b.w.con.Then([&] {
    EXPECT_EQ(b.Text(7, 10, 1), "┌");
    EXPECT_EQ(b.Text(23, 29, 1), "┘");
    ExpectColours(b, 23, 10, 29, 15, 1);
    EXPECT_EQ(b.ListRow(1), "     1  Tessarin  ");
    ExpectColours(b, 8, 11, 28, 14, 4);  // the highlight, yellow on red
    EXPECT_EQ(b.ListRow(2), "     2  ALPHA     ");
    EXPECT_EQ(b.ListRow(15), "    15  HAVEN     ");
    for (int row = 9; row <= 22; ++row) ExpectColours(b, row, 11, 28, 15, 1);
    EXPECT_EQ(b.HighlightedLine(), 1);
    // Scroll marker: more below, first window.
    EXPECT_EQ(b.Marker(), "↓");
    ExpectColours(b, 22, 29, 29, 30, 1);
    // The clickable marks on the left edge.
    EXPECT_EQ(b.Text(8, 10, 1), "◘");
    EXPECT_EQ(b.Text(22, 10, 1), "◘");
    ExpectColours(b, 8, 10, 10, 15, 1);
    ExpectColours(b, 22, 10, 10, 15, 1);
    // No argument file for the game's own set: the box area is blank.
    for (int row = 3; row <= 5; ++row) ExpectColours(b, row, 5, 25, 0, 0);
    EXPECT_EQ(b.Text(4, 5, 21), std::string(21, ' '));
    // The letter grid is blanked in plain white on black.
    for (int row = 16; row <= 22; ++row) {
      EXPECT_EQ(b.Text(row, 45, 22), std::string(22, ' '));
      ExpectColours(b, row, 45, 66, 7, 0);
    }
    EXPECT_EQ(b.p.index.current_entry, 1);
  });
  b.w.con.Esc();
  b.Browse();
}

struct MarkerCase {
  int entries;
  std::vector<uint8_t> keys;
  const char* marker;
  int first_entry;  // the entry on line 1
  int lines_used;   // lines holding an entry
};

class ScrollMarker : public testing::TestWithParam<MarkerCase> {};

TEST_P(ScrollMarker, ForTheWindowShown) {
  const MarkerCase& c = GetParam();
  BrowserWorld b;
  b.MakeArchiveOfEntries(c.entries);
  b.MainScreen();
  for (uint8_t k : c.keys) b.w.con.Scan(k);
  b.w.con.Then([&] {
    EXPECT_EQ(b.Marker(), c.marker);
    for (int line = 1; line <= 15; ++line) {
      if (line <= c.lines_used) {
        EXPECT_EQ(b.ListRow(line).substr(3, 3), archive::DisplayNumber(c.first_entry + line - 1))
            << line;
      } else {
        EXPECT_EQ(b.ListRow(line), kBlankLine) << line;
        ExpectColours(b, line + 7, 11, 28, 15, 1);
      }
    }
  });
  b.w.con.Esc();
  b.Browse();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScrollMarker,
    testing::Values(MarkerCase{1, {}, "↓", 1, 1},          // only the game's own set
                    MarkerCase{15, {}, "↓", 1, 15},        // one full window
                    MarkerCase{16, {}, "↓", 1, 15},        // the first window wins
                    MarkerCase{16, {kEnd}, "↑", 16, 1},    // the last window
                    MarkerCase{30, {kPgDn}, "↑", 16, 15},  // a full last window
                    MarkerCase{31, {kPgDn}, "↕", 16, 15},  // more on both sides
                    MarkerCase{40, {kPgDn}, "↕", 16, 15}, MarkerCase{40, {kEnd}, "↑", 31, 10},
                    MarkerCase{400, {kEnd}, "↑", 391, 10}));  // past the table reads empty

TEST(BrowserScreen, ArgumentFileBoxFollowsTheHighlight) {
  BrowserWorld b;
  b.MakeArchive({{"DRAGONS", "910307", true}, {"EAGLES", "910307", false}});
  b.MainScreen();
  b.w.con.Scan(kDown).Then([&] {
    EXPECT_EQ(b.ListRow(2), " *   2  DRAGONS   ");
    EXPECT_EQ(b.Text(3, 5, 17), "┌───────────────┐");
    EXPECT_EQ(b.Text(4, 5, 17), "│ Argument File │");
    EXPECT_EQ(b.Text(5, 5, 17), "└───────────────┘");
    ExpectColours(b, 4, 5, 21, 14, 4);
    // The rest of the blank area stays black.
    ExpectColours(b, 4, 22, 25, 0, 0);
  });
  b.w.con.Scan(kDown).Then([&] {
    EXPECT_EQ(b.ListRow(3), "     3  EAGLES    ");
    for (int row = 3; row <= 5; ++row) {
      EXPECT_EQ(b.Text(row, 5, 21), std::string(21, ' '));
      ExpectColours(b, row, 5, 25, 0, 0);
    }
  });
  b.w.con.Esc();
  b.Browse();
}

TEST(BrowserScreen, OwnSetMarkedWhenItsArgumentFileIsArchived) {
  BrowserWorld b;
  b.MakeArchive({{"TESSARIN", "910307", true}});
  b.MainScreen();
  b.w.con.Then([&] {
    EXPECT_EQ(b.ListRow(1), " *   1  Tessarin  ");
    EXPECT_EQ(b.Text(4, 7, 13), "Argument File");
    EXPECT_EQ(b.ListRow(2), kBlankLine);  // TESSARIN.TIL is not listed
  });
  b.w.con.Esc();
  b.Browse();
}

}  // namespace
}  // namespace sk::test
