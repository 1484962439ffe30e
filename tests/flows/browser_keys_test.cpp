// Every key and click of the tile list browser, on indexes loaded from real archives.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "flows/browser_fixture.h"
#include "platform/dos/dos_error.h"
#include "platform/screen/text_grid.h"
#include "startup/trap.h"

namespace sk::test {
namespace {

namespace scan = platform::scan;
using VC = platform::VirtualConsole;

// List line `line` in the plain colours, bright white on blue.
void ExpectPlain(const BrowserWorld& b, int line) {
  for (int col = 11; col <= 28; ++col) {
    EXPECT_EQ(b.At(line + 7, col).fg, 15) << "line " << line << " col " << col;
    EXPECT_EQ(b.At(line + 7, col).bg, 1) << "line " << line << " col " << col;
  }
}

// ---------------------------------------------------------------------------
// What the browser ends with

struct WordCase {
  const char* what;
  // Queues the keys and clicks before the browser starts; Browse then takes them one after
  // another. The script has to end with something that leaves the browser.
  std::function<void(platform::VirtualConsole&)> script;
  BrowseResult word;
  // The entry under the highlight on return, counted from 1 over all windows and not within the
  // window shown.
  int current_entry;
};

// One case for each way out of the browser, so that a key, its other letter case and the matching
// click can be compared by result.
class ResultWord : public testing::TestWithParam<WordCase> {};

TEST_P(ResultWord, ReturnedToTheMainLoop) {
  const WordCase& c = GetParam();
  BrowserWorld b;
  b.MakeArchiveOfEntries(40);
  // The script is queued after this call, because a key already waiting would cut short the pause
  // that follows the index rebuild.
  b.MainScreen();
  c.script(b.w.con);
  EXPECT_EQ(b.Browse(), c.word) << c.what;
  EXPECT_EQ(b.p.index.current_entry, c.current_entry) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ResultWord,
    testing::Values(
        WordCase{"E", [](VC& c) { c.Type("E"); }, kExitResult, 1},
        WordCase{"e", [](VC& c) { c.Type("e"); }, kExitResult, 1},
        WordCase{"n", [](VC& c) { c.Type("n"); }, kReplaceResult, 1},
        WordCase{"A", [](VC& c) { c.Type("A"); }, kAppendResult, 1},
        WordCase{"d", [](VC& c) { c.Type("d"); }, kRemoveResult, 1},
        WordCase{"Esc", [](VC& c) { c.Esc(); }, kExitResult, 1},
        WordCase{"q", [](VC& c) { c.Type("q"); }, kExitResult, 1},
        WordCase{"Q on entry 2", [](VC& c) { c.Scan(scan::kDown).Type("Q"); }, kExitResult, 2},
        WordCase{"F10", [](VC& c) { c.Scan(scan::kF10); }, kExitResult, 1},
        WordCase{"F2", [](VC& c) { c.Scan(scan::kF2); }, kPrintResult, 1},
        WordCase{"F4 on entry 3",
                 [](VC& c) { c.Scan(scan::kDown).Scan(scan::kDown).Scan(scan::kF4); },
                 kColoursResult, 3},
        WordCase{"F5", [](VC& c) { c.Scan(scan::kF5); }, kSetupResult, 1},
        WordCase{"Enter on the own set", [](VC& c) { c.Enter(); }, BrowseResult::Play("TESSARIN"),
                 1},
        WordCase{"Enter on entry 2", [](VC& c) { c.Scan(scan::kDown).Enter(); },
                 BrowseResult::Play("ALPHA"), 2},
        WordCase{"Enter in window 1", [](VC& c) { c.Scan(scan::kPgDn).Scan(scan::kDown).Enter(); },
                 BrowseResult::Play("JADE"), 17},
        WordCase{"right click", [](VC& c) { c.Scan(scan::kDown).Click(3, 70, 1); },
                 BrowseResult::Play("ALPHA"), 2},
        WordCase{"click {E}", [](VC& c) { c.Click(8, 38); }, kExitResult, 1},
        WordCase{"click {N}", [](VC& c) { c.Click(9, 37); }, kReplaceResult, 1},
        WordCase{"click {A}", [](VC& c) { c.Click(10, 39); }, kAppendResult, 1},
        WordCase{"click {D}", [](VC& c) { c.Click(10, 45); }, kRemoveResult, 1},
        WordCase{"click {Enter}", [](VC& c) { c.Click(12, 20).Click(11, 41); },
                 BrowseResult::Play("BEACH"), 5},
        WordCase{"click F2", [](VC& c) { c.Click(24, 20); }, kPrintResult, 1},
        WordCase{"click F4", [](VC& c) { c.Click(24, 55); }, kColoursResult, 1},
        WordCase{"click F5", [](VC& c) { c.Click(24, 70); }, kSetupResult, 1}));

// ---------------------------------------------------------------------------
// Moving the highlight and paging

TEST(BrowserKeys, TypedKeysThatAreNoCommandChangeNothing) {
  BrowserWorld b;
  b.MakeArchiveOfEntries(40);
  b.MainScreen();
  std::vector<platform::Cell> before;
  // The screen is copied from inside the script, since the Down key is not handled until Browse
  // runs. The highlight is moved off entry 1 first, so that a key that jumps to the top would be
  // noticed.
  b.w.con.Scan(scan::kDown).Then([&] { before = b.Cells(); });
  b.w.con.Type("x").Type("1").Key(9).Key(8).Scan(scan::kF6).Scan(scan::kF7).Scan(scan::kF9).Scan(
      scan::kLeft);
  b.w.con.Then([&] {
    EXPECT_TRUE(b.Cells() == before);
    EXPECT_EQ(b.p.index.current_entry, 2);
  });
  b.w.con.Esc();
  EXPECT_EQ(b.Browse(), kExitResult);
}

TEST(BrowserKeys, DownAndUpAcrossWindows) {
  BrowserWorld b;
  b.MakeArchiveOfEntries(40);
  b.MainScreen();
  VC& con = b.w.con;
  for (int i = 0; i < 14; ++i) con.Scan(scan::kDown);
  con.Then([&] {
    EXPECT_EQ(b.HighlightedLine(), 15);
    EXPECT_EQ(b.ListRow(15), "    15  HAVEN     ");
    EXPECT_EQ(b.ListRow(14), "    14  GROVE     ");
    ExpectPlain(b, 14);
  });
  con.Scan(scan::kDown).Then([&] {  // line 15: on to the next window
    EXPECT_EQ(b.HighlightedLine(), 1);
    EXPECT_EQ(b.ListRow(1), "    16  IVORY     ");
    // Window 1 of 0 to 2 has entries on both sides, so the marker points both ways. In window 0 it
    // points down, and in the last window up.
    EXPECT_EQ(b.Marker(), "↕");
    EXPECT_EQ(b.p.index.current_entry, 16);
  });
  con.Scan(scan::kUp).Then([&] {  // line 1: back to line 15 of the window before
    EXPECT_EQ(b.HighlightedLine(), 15);
    EXPECT_EQ(b.ListRow(1), "     1  Tessarin  ");
    EXPECT_EQ(b.Marker(), "↓");
    EXPECT_EQ(b.p.index.current_entry, 15);
  });
  con.Scan(scan::kUp).Then([&] {
    EXPECT_EQ(b.HighlightedLine(), 14);
    EXPECT_EQ(b.p.index.current_entry, 14);
  });
  con.Esc();
  b.Browse();
}

// A wheel step is three Up or Down keys, wherever the pointer is; past the window's
// edge the list pages as the keys do, and the last entry stops it.
TEST(BrowserKeys, TheWheelMovesThreeLinesAStepAndPagesAtTheEdge) {
  BrowserWorld b;
  b.MakeArchiveOfEntries(40);
  b.MainScreen();
  VC& con = b.w.con;
  struct Step {
    // Positive steps go down the list, negative ones up.
    int steps;
    int row, col;  // where the pointer is
    int entry;     // the current entry afterwards
    int line;
    const char* marker;
  };
  // Each row starts from the entry the row before left: 1 + 3 = 4, then 4 + 12 = 16, then 16 - 3 =
  // 13. Six steps up would be 18 lines, and they stop at entry 1.
  const std::vector<Step> steps = {
      {1, 12, 20, 4, 4, "↓"},    // on a list line: no click
      {4, 3, 70, 16, 1, "↕"},    // eleven lines down, then on to the next window
      {-1, 8, 38, 13, 13, "↓"},  // over {E}: back a window, two lines up
      {-6, 22, 10, 1, 1, "↓"},   // over the lower mark: the first entry stops it
      {-1, 24, 20, 1, 1, "↓"},   // over the F2 label
  };
  for (const Step& s : steps) {
    // The step is captured by value because the check runs later, inside Browse, when this loop is
    // long over.
    con.Wheel(s.row, s.col, s.steps).Then([&b, s] {
      SCOPED_TRACE(s.steps);
      EXPECT_EQ(b.p.index.current_entry, s.entry);
      EXPECT_EQ(b.HighlightedLine(), s.line);
      EXPECT_EQ(b.Marker(), s.marker);
    });
  }
  con.Scan(scan::kEnd).Wheel(12, 20, 5).Then([&] {  // fifteen Downs from entry 31
    EXPECT_EQ(b.p.index.current_entry, 40);
    EXPECT_EQ(b.HighlightedLine(), 10);
    EXPECT_EQ(b.ListRow(10), "    40  YUCCA     ");
    EXPECT_EQ(b.Marker(), "↑");
  });
  con.Enter();
  EXPECT_EQ(b.Browse(), BrowseResult::Play("YUCCA"));
  EXPECT_TRUE(con.Tones().empty());
  // Nothing may be left in the queue: leftover input would mean that the browser ended before it
  // had taken the whole script.
  EXPECT_EQ(con.Pending(), 0u);
}

// PgDn lands on the first line of the next window and PgUp on the last line of the one before, so
// the two do not undo each other: 31 goes up to 30, not to 16. End means the first entry of the
// last window, not the last entry of the list.
TEST(BrowserKeys, PagingHomeAndEnd) {
  BrowserWorld b;
  b.MakeArchiveOfEntries(40);
  b.MainScreen();
  VC& con = b.w.con;
  struct Step {
    uint8_t key;
    int entry;  // the current entry afterwards
  };
  const std::vector<Step> steps = {
      {scan::kPgUp, 1},  {scan::kPgDn, 16}, {scan::kPgDn, 31}, {scan::kPgDn, 31},  // no window 3
      {scan::kPgUp, 30}, {scan::kPgUp, 15}, {scan::kEnd, 31},  {scan::kEnd, 31},
      {scan::kHome, 1},  {scan::kHome, 1},  {scan::kDown, 2},  {scan::kEnd, 31},
  };
  for (const Step& s : steps) {
    con.Scan(s.key).Then([&b, s] {
      EXPECT_EQ(b.p.index.current_entry, s.entry) << "after scan " << int(s.key);
      // Turns an entry number into its line in a window of 15: 30 gives 29 % 15 + 1 = 15, and 31
      // gives 30 % 15 + 1 = 1.
      EXPECT_EQ(b.HighlightedLine(), (s.entry - 1) % 15 + 1);
    });
  }
  con.Esc();
  b.Browse();
}

TEST(BrowserKeys, DownOnTheLastEntryOfTheLastWindowDoesNothing) {
  BrowserWorld b;
  b.MakeArchiveOfEntries(40);
  b.MainScreen();
  VC& con = b.w.con;
  con.Scan(scan::kEnd);
  for (int i = 0; i < 9; ++i) con.Scan(scan::kDown);
  con.Then([&] { EXPECT_EQ(b.p.index.current_entry, 40); });
  con.Scan(scan::kDown).Scan(scan::kPgDn).Then([&] {
    EXPECT_EQ(b.p.index.current_entry, 40);
    EXPECT_EQ(b.HighlightedLine(), 10);
  });
  con.Enter();
  EXPECT_EQ(b.Browse(), BrowseResult::Play("YUCCA"));
}

// A list length and a place in it from which PgDn, Down and End all have nowhere to go.
struct StuckCase {
  // The total with the game's own set, so 1 means that no set comes from the archive.
  int entries;
  std::vector<uint8_t> setup;  // keys that bring the highlight to its place
  int entry;                   // where it is then
};

class NothingToMoveTo : public testing::TestWithParam<StuckCase> {};

// PgDn, Down and End where there is nothing further: the screen stays as it was,
// scroll marker included (the key only waits again).
TEST_P(NothingToMoveTo, ScreenUnchanged) {
  const StuckCase& c = GetParam();
  BrowserWorld b;
  b.MakeArchiveOfEntries(c.entries);
  b.MainScreen();
  VC& con = b.w.con;
  for (uint8_t k : c.setup) con.Scan(k);
  std::vector<platform::Cell> before;
  // Copied after the setup keys and before the three keys under test. The vector is filled during
  // Browse, so it has to live until that call returns.
  con.Then([&] { before = b.Cells(); });
  con.Scan(scan::kPgDn).Scan(scan::kDown).Scan(scan::kEnd).Then([&] {
    EXPECT_TRUE(b.Cells() == before);
    EXPECT_EQ(b.p.index.current_entry, c.entry);
  });
  con.Enter();
  b.Browse();
}

INSTANTIATE_TEST_SUITE_P(Cases, NothingToMoveTo,
                         testing::Values(StuckCase{1, {}, 1},
                                         StuckCase{15, std::vector<uint8_t>(14, scan::kDown), 15},
                                         StuckCase{16, {scan::kEnd}, 16}));

// Without an archive every movement key has to leave the highlight on entry 1, so Enter still
// plays the game's own set.
TEST(BrowserKeys, OneEntryEnterGivesTheOwnSet) {
  BrowserWorld b;
  b.MainScreen();
  b.w.con.Scan(scan::kPgDn)
      .Scan(scan::kDown)
      .Scan(scan::kEnd)
      .Scan(scan::kUp)
      .Scan(scan::kPgUp)
      .Enter();
  EXPECT_EQ(b.Browse(), BrowseResult::Play("TESSARIN"));
}

// Characters written over the screen behind the browser's back show what a key redraws: an X that
// survives was not drawn again.
TEST(BrowserKeys, HomeOnTheFirstWindowRedrawsOnlyTheMarks) {
  BrowserWorld b;
  b.MakeArchiveOfEntries(40);
  b.MainScreen();
  VC& con = b.w.con;
  con.Then([&] {
    // Spoil the marker, a mark and a list cell.
    con.Locate(22, 29);
    con.Write("X");
    con.Locate(8, 10);
    con.Write("X");
    con.Locate(12, 20);
    con.Write("X");
  });
  con.Scan(scan::kHome).Then([&] {
    EXPECT_EQ(b.Marker(), "↓");
    EXPECT_EQ(b.Text(8, 10, 1), "◘");
    EXPECT_EQ(b.Text(12, 20, 1), "X");  // the list itself was not redrawn
  });
  // Home goes by the window and not by the entry. In window 0 it leaves the highlight on entry 2
  // instead of taking it to 1.
  con.Scan(scan::kDown).Scan(scan::kHome).Then([&] { EXPECT_EQ(b.p.index.current_entry, 2); });
  con.Scan(scan::kPgDn).Scan(scan::kHome).Then([&] {
    EXPECT_EQ(b.p.index.current_entry, 1);
    EXPECT_EQ(b.ListRow(5), "     5  BEACH     ");  // window 0 drawn again
  });
  con.Esc();
  b.Browse();
}

TEST(BrowserKeys, ClickOnAListLine) {
  BrowserWorld b;
  b.MakeArchive({{"DRAGONS", "910307", false}, {"EAGLES", "910307", true}});
  b.MainScreen();
  VC& con = b.w.con;
  con.Click(10, 20).Then([&] {
    EXPECT_EQ(b.HighlightedLine(), 3);
    EXPECT_EQ(b.p.index.current_entry, 3);
    EXPECT_EQ(b.Text(4, 7, 13), "Argument File");
    ExpectPlain(b, 1);
  });
  con.Click(12, 20).Then([&] {  // an empty line: a low tone, the highlight stays
    ASSERT_FALSE(con.Tones().empty());
    EXPECT_EQ(con.Tones().back().hz, 100);
    EXPECT_EQ(con.Tones().back().ticks, 3);
    EXPECT_EQ(b.HighlightedLine(), 3);
    EXPECT_EQ(b.p.index.current_entry, 3);
  });
  // Column 11 is the first one that counts as the list. One column to the left, the same row holds
  // the upper scroll mark.
  con.Click(8, 11).Then([&] { EXPECT_EQ(b.HighlightedLine(), 1); });
  con.Esc();
  b.Browse();
}

TEST(BrowserKeys, DraggingWithTheLeftButtonMovesTheHighlight) {
  BrowserWorld b;
  b.MakeArchiveOfEntries(40);
  b.MainScreen();
  VC& con = b.w.con;
  // A check runs once the program waits again; the short delay lets it take in
  // the last move first.
  con.Press(8, 15).MoveTo(10, 15).MoveTo(13, 16).After(10).Then(
      [&] { EXPECT_EQ(b.HighlightedLine(), 6); });
  con.MoveTo(11, 28).Release(11, 28).After(20).Then([&] {
    EXPECT_EQ(b.HighlightedLine(), 4);
    EXPECT_EQ(b.p.index.current_entry, 4);
  });
  con.Enter();
  EXPECT_EQ(b.Browse(), BrowseResult::Play("ARROW"));
}

TEST(BrowserKeys, HoldingTheLowerMarkScrolls) {
  BrowserWorld b;
  b.MakeArchiveOfEntries(40);
  b.MainScreen();
  VC& con = b.w.con;
  // Held for a second: the down mark repeats, so the highlight travels well past
  // one line (a single click moves it by one).
  con.Press(22, 10).After(1000).Release(22, 10).Then([&] {
    // The bounds are wide on purpose, since the test does not fix the repeat rate. At least five
    // moves prove the repeat, and staying below 40 proves that the list did not run to its end.
    EXPECT_GE(b.p.index.current_entry, 6);
    EXPECT_LT(b.p.index.current_entry, 40);
  });
  con.Esc();
  b.Browse();
}

// The marks stand in column 10, the upper one on row 8 and the lower one on row 22. Each click
// moves one line: 3 up to 2, then twice down to 4.
TEST(BrowserKeys, UpperMarkIsUp) {
  BrowserWorld b;
  b.MakeArchiveOfEntries(40);
  b.MainScreen();
  VC& con = b.w.con;
  con.Scan(scan::kDown).Scan(scan::kDown).Click(8, 10).Then([&] {
    EXPECT_EQ(b.p.index.current_entry, 2);
  });
  con.Click(22, 10).Click(22, 10).Then([&] { EXPECT_EQ(b.p.index.current_entry, 4); });
  con.Esc();
  b.Browse();
}

// ---------------------------------------------------------------------------
// Letter search

struct LetterCase {
  const char* what;
  // Runs after Ins has opened the grid, so it has to supply the one key or click that closes it.
  std::function<void(VC&)> pick;  // what is typed or clicked on the grid
  int entry;                      // the current entry afterwards (2 before the search)
};

// Covers letters with and without a matching set, typed or clicked, and the ways to close the grid
// without a search.
class LetterSearch : public testing::TestWithParam<LetterCase> {};

TEST_P(LetterSearch, MovesToTheFirstSetOfTheLetter) {
  const LetterCase& c = GetParam();
  BrowserWorld b;
  b.MakeArchiveOfEntries(40);
  b.MainScreen();
  VC& con = b.w.con;
  // The search starts from entry 2. A case that expects 2 therefore shows that nothing moved,
  // which entry 1 could not tell apart from a jump to the top.
  con.Scan(scan::kDown).Scan(scan::kIns);
  c.pick(con);
  con.Then([&] {
    EXPECT_EQ(b.p.index.current_entry, c.entry) << c.what;
    EXPECT_EQ(b.HighlightedLine(), (c.entry - 1) % 15 + 1) << c.what;
    EXPECT_EQ(b.Text(16, 45, 22), std::string(22, ' ')) << c.what;  // the grid is gone
  });
  // This Esc leaves the browser. In the case named Esc the first one closes the grid and goes no
  // further.
  con.Esc();
  b.Browse();
}

// A letter without a set gives the last entry that sorts before it: C ends on 7, and Z on 40. T
// skips Tessarin in entry 1, which stands outside the name order, and finds 32. The grid letters
// are two columns apart from column 47 on, so M, the fourth in its row, is at 47 + 3 * 2 = 53, and
// the arrow, the ninth, at 63. The Down key closes the grid and does not move the highlight as
// well.
INSTANTIATE_TEST_SUITE_P(
    Cases, LetterSearch,
    testing::Values(LetterCase{"typed b", [](VC& c) { c.Type("b"); }, 5},
                    LetterCase{"typed C: none, the last before it", [](VC& c) { c.Type("C"); }, 7},
                    LetterCase{"typed t: not the game's own set", [](VC& c) { c.Type("t"); }, 32},
                    LetterCase{"typed Z: none, the last entry", [](VC& c) { c.Type("z"); }, 40},
                    LetterCase{"clicked M", [](VC& c) { c.Click(19, 53); }, 20},
                    LetterCase{"clicked S", [](VC& c) { c.Click(21, 47); }, 29},
                    LetterCase{"clicked the arrow cell", [](VC& c) { c.Click(21, 63); }, 2},
                    LetterCase{"a digit", [](VC& c) { c.Type("5"); }, 2},
                    LetterCase{"Esc", [](VC& c) { c.Esc(); }, 2},
                    LetterCase{"Enter", [](VC& c) { c.Enter(); }, 2},
                    LetterCase{"an arrow key", [](VC& c) { c.Scan(scan::kDown); }, 2}));

TEST(BrowserKeys, LetterGridWhileItWaits) {
  BrowserWorld b;
  b.MakeArchiveOfEntries(40);
  b.MainScreen();
  VC& con = b.w.con;
  con.Scan(scan::kIns).Then([&] {
    EXPECT_EQ(b.Text(16, 45, 21), " ┌─┬─┬─┬─┬─┬─┬─┬─┬─┐ ");
    EXPECT_EQ(b.Text(17, 45, 21), " │A│B│C│D│E│F│G│H│I│ ");
    EXPECT_EQ(b.Text(18, 45, 21), " ├─┼─┼─┼─┼─┼─┼─┼─┼─┤ ");
    EXPECT_EQ(b.Text(19, 45, 21), " │J│K│L│M│N│O│P│Q│R│ ");
    EXPECT_EQ(b.Text(20, 45, 21), " ├─┼─┼─┼─┼─┼─┼─┼─┼─┤ ");
    EXPECT_EQ(b.Text(21, 45, 21), " │S│T│U│V│W│X│Y│Z│↑│ ");
    EXPECT_EQ(b.Text(22, 45, 21), " └─┴─┴─┴─┴─┴─┴─┴─┴─┘ ");
    EXPECT_EQ(b.At(16, 46).fg, 0);
    EXPECT_EQ(b.At(16, 46).bg, 3);
    EXPECT_EQ(b.At(19, 53).fg, 4);  // M
    EXPECT_EQ(b.At(19, 53).bg, 3);
    EXPECT_EQ(b.At(21, 63).fg, 30);  // the arrow cell
    EXPECT_EQ(b.At(21, 63).bg, 1);
  });
  // The letter closes the grid and Esc then leaves the browser. With the letter missing, Esc would
  // be spent on the grid and Browse would go on waiting.
  con.Type("m").Esc();
  b.Browse();
}

TEST(BrowserKeys, LetterSearchInDateOrderOnlySoundsATone) {
  BrowserWorld b;
  b.MakeArchiveOfEntries(40);
  // Set before MainScreen, so that the load itself sorts by date and the browser starts in that
  // order.
  b.p.index.sort_order = SortOrder::kByDate;
  b.MainScreen();
  VC& con = b.w.con;
  con.Scan(scan::kIns).Then([&] {
    ASSERT_FALSE(con.Tones().empty());
    EXPECT_EQ(con.Tones().back().hz, 100);
    // The same low pitch as a click on an empty list line, but five ticks long instead of three.
    EXPECT_EQ(con.Tones().back().ticks, 5);
    EXPECT_EQ(b.Text(16, 45, 22), std::string(22, ' '));  // no grid
  });
  // The letter goes to the list, not to a search: "a" is archive maintenance.
  con.Type("a");
  EXPECT_EQ(b.Browse(), kAppendResult);
}

// ---------------------------------------------------------------------------
// Re-sorting

TEST(BrowserKeys, F3SwitchesBetweenDateAndNameOrder) {
  BrowserWorld b;
  b.MakeArchive({{"ANCIENT", "850101", false},
                 {"NINETY9", "991231", true},
                 {"RECENT", "240615", false},
                 {"MIDDLE", "910307", false},
                 {"MILLENIA", "000101", false}});
  b.MainScreen();
  VC& con = b.w.con;
  con.Then([&] { EXPECT_EQ(b.Text(24, 33, 12), "F3·Sort Date"); });
  con.Scan(scan::kDown).Scan(scan::kDown).Scan(scan::kF3).Then([&] {
    EXPECT_EQ(b.p.index.sort_order, SortOrder::kByDate);
    EXPECT_EQ(b.Text(24, 31, 16), "╡ F3·Sort Name ╞");
    EXPECT_EQ(b.ListRow(1), "     1  Tessarin  ");
    EXPECT_EQ(b.ListRow(2), "     2  RECENT    ");
    EXPECT_EQ(b.ListRow(3), "     3  MILLENIA  ");
    EXPECT_EQ(b.ListRow(4), " *   4  NINETY9   ");  // 1999 comes after 2000 and 2024
    EXPECT_EQ(b.ListRow(5), "     5  MIDDLE    ");
    EXPECT_EQ(b.ListRow(6), "     6  ANCIENT   ");
    EXPECT_EQ(b.HighlightedLine(), 3);  // same window and line
    EXPECT_EQ(b.p.index.current_entry, 3);
  });
  con.Scan(scan::kF3).Then([&] {
    EXPECT_EQ(b.p.index.sort_order, SortOrder::kByName);
    EXPECT_EQ(b.Text(24, 31, 16), "╡ F3·Sort Date ╞");
    EXPECT_EQ(b.ListRow(2), "     2  ANCIENT   ");
    EXPECT_EQ(b.ListRow(3), "     3  MIDDLE    ");
    EXPECT_EQ(b.ListRow(4), "     4  MILLENIA  ");
    EXPECT_EQ(b.ListRow(5), " *   5  NINETY9   ");
    EXPECT_EQ(b.ListRow(6), "     6  RECENT    ");
  });
  con.Click(24, 40).Then(
      [&] { EXPECT_EQ(b.ListRow(2), "     2  RECENT    "); });  // the label is clickable
  con.Enter();
  // The click on the label brought back the date order, so entry 3 is MILLENIA. In name order
  // Enter would have played MIDDLE.
  EXPECT_EQ(b.Browse(), BrowseResult::Play("MILLENIA"));
}

TEST(BrowserKeys, DateOrderOutlivesTheCallAndTheReload) {
  BrowserWorld b;
  b.MakeArchive({{"OLDER", "900101", false}, {"NEWER", "230101", false}});
  b.MainScreen();
  b.w.con.Scan(scan::kF3).Esc();
  b.Browse();
  // The order is kept with the index and not inside the browser call. If it were lost here, the
  // checks after the reload would say nothing.
  ASSERT_EQ(b.p.index.sort_order, SortOrder::kByDate);
  b.MainScreen();  // the main loop reloads the index
  b.w.con.Then([&] {
    EXPECT_EQ(b.Text(24, 33, 12), "F3·Sort Name");
    EXPECT_EQ(b.ListRow(2), "     2  NEWER     ");
    EXPECT_EQ(b.ListRow(3), "     3  OLDER     ");
  });
  b.w.con.Esc();
  b.Browse();
}

// ---------------------------------------------------------------------------
// Site numbers: a failure while the browser waits names the step in the fatal box

struct SiteCase {
  const char* what;
  // Empty when the browser is to fail at its very first wait.
  std::function<void(platform::VirtualConsole&)> reach;  // the keys up to the failing wait
  // The text is compared with its blanks, all 26 characters from column 7 on.
  const char* line;                                      // row 19 of the fatal error box
};

// The number shown has to tell the wait on the list from the wait on the letter grid.
class BrowserSite : public testing::TestWithParam<SiteCase> {};

TEST_P(BrowserSite, ShownInTheFatalErrorBox) {
  const SiteCase& c = GetParam();
  BrowserWorld b;
  b.MakeArchiveOfEntries(20);
  b.MainScreen();
  c.reach(b.w.con);
  // Thrown from the script, so the error comes up in the middle of a wait for input and passes out
  // through Browse like a real keyboard failure.
  b.w.con.Then([] { throw dos::DosError(dos::err::kIoError, "keyboard"); });
  b.w.con.Type("x");  // the key the fatal box waits for
  try {
    b.Browse();
    FAIL() << c.what << ": the browser went on after the failure";
  } catch (const dos::DosError& e) {
    // Plays the part of the outer handler: it draws the fatal box with the site number left behind
    // by the browser. The site must still be unchanged since the throw, or the box would name the
    // wrong step.
    startup::Trap(b.p, e.error(), b.p.site, e.cause());
  }
  EXPECT_EQ(b.Text(19, 7, 26), c.line) << c.what;
}

// Moving and paging come back to the same wait, so the second case expects 8025 again. The open
// grid has a wait of its own, 8027.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrowserSite,
    testing::Values(SiteCase{"waiting on the list", [](VC&) {}, "Error:  57 , @ Line  8025 "},
                    SiteCase{"waiting after a move",
                             [](VC& c) { c.Scan(scan::kDown).Scan(scan::kPgDn); },
                             "Error:  57 , @ Line  8025 "},
                    SiteCase{"waiting on the letter grid", [](VC& c) { c.Scan(scan::kIns); },
                             "Error:  57 , @ Line  8027 "}));

// Unlike the index load, the browser does not put the caller's number back: 70 goes in and 8099
// comes out. F3 is pressed first, so the re-sort, here of a single entry, lies on the way.
TEST(BrowserKeys, LeavesAtItsLastSite) {
  BrowserWorld b;
  b.MainScreen();
  b.p.site = 70;
  b.w.con.Scan(scan::kF3).Enter();
  EXPECT_EQ(b.Browse(), BrowseResult::Play("TESSARIN"));
  EXPECT_EQ(b.p.site, 8099);
}

}  // namespace
}  // namespace sk::test
