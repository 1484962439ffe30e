// Filling the tile index from TILE.TBL lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "archive/index.h"

namespace sk::archive {
namespace {

// A TILE.TBL line as the rebuild writes it.
std::string Row(const std::string& name, const std::string& date = "910307", char flag = ' ') {
  // The flag takes column 1 and the name starts in column 2. Padding to 14 characters puts the
  // date in columns 15 to 20, as in "*DRAGONS.TIL  910307".
  std::string row = std::string(1, flag) + name + ".TIL";
  row.resize(14, ' ');
  return row + date;
}

std::vector<std::string> Rows(int n) {
  std::vector<std::string> rows;
  for (int i = 1; i <= n; ++i) {
    char name[16];
    // Line i is named SET plus four digits and lands in entry i + 1, because entry 1 belongs to
    // the built-in set.
    std::snprintf(name, sizeof name, "SET%04d", i);
    rows.push_back(Row(name));
  }
  return rows;
}

TEST(FillIndex, EmptyTableLeavesOnlyTheBuiltInSet) {
  for (bool builtin_arg : {false, true}) {
    TileIndex index;
    FillIndex(index, builtin_arg, {});
    EXPECT_EQ(index.count, 1);
    EXPECT_EQ(index.last_window, 0);
    const TileEntry& own = index.At(1);
    EXPECT_EQ(own.has_arg, builtin_arg);
    EXPECT_EQ(own.number, "  1");
    EXPECT_EQ(own.name, "Tessarin");
    EXPECT_EQ(own.date, "999999");
    // An entry past the count can be read and comes back empty.
    EXPECT_TRUE(index.At(2).name.empty());
  }
}

TEST(FillIndex, FieldsOfATableLine) {
  TileIndex index;
  FillIndex(index, false, {Row("DRAGONS", "910307", '*'), Row("ABCDEFGH", "241231")});
  ASSERT_EQ(index.count, 3);
  const TileEntry& e = index.At(2);
  EXPECT_TRUE(e.has_arg);
  EXPECT_EQ(e.number, "  2");
  EXPECT_EQ(e.name, "DRAGONS");
  EXPECT_EQ(e.date, "910307");
  EXPECT_FALSE(index.At(3).has_arg);
  EXPECT_EQ(index.At(3).name, "ABCDEFGH");
  EXPECT_EQ(index.At(3).date, "241231");
}

TEST(FillIndex, TessarinNamesAndEmptyLinesUseNoEntry) {
  TileIndex index;
  // The own-set flag follows only the built-in argument flag, not a TESSARIN.TIL mark.
  FillIndex(index, false, {"", Row("TESSARIN", "910101", '*'), Row("MYTESSARIN"), "", Row("KEEP")});
  // Of five lines only KEEP gets an entry. MYTESSARIN is dropped as well, so the name need not be
  // exactly TESSARIN, and KEEP is number 2 because dropped lines leave no gap in the numbering.
  EXPECT_EQ(index.count, 2);
  EXPECT_FALSE(index.At(1).has_arg);
  EXPECT_EQ(index.At(2).name, "KEEP");
  EXPECT_EQ(index.At(2).number, "  2");
}

TEST(FillIndex, LinesWithoutANameAreSkipped) {
  TileIndex index;
  // The first line has no dot to end a name. In the second the first dot stands in the flag column
  // and the next one follows at once, which leaves an empty name.
  FillIndex(index, false, {" NODOT        910307", "..TIL         910307", Row("OK")});
  EXPECT_EQ(index.count, 2);
  EXPECT_EQ(index.At(2).name, "OK");
}

// The count is the table lines plus the built-in set, at most 400. With 15 entries to a window the
// last window is (count - 1) / 15: 15 entries give 0, 16 give 1, and 400 give 26.
struct WindowCase {
  int table_lines;
  int count;
  int last_window;
};

TEST(FillIndex, EntryCountAndLastWindow) {
  const std::vector<WindowCase> cases = {
      {0, 1, 0}, {14, 15, 0}, {15, 16, 1}, {29, 30, 1}, {30, 31, 2}, {399, 400, 26}, {450, 400, 26},
  };
  for (const WindowCase& c : cases) {
    TileIndex index;
    FillIndex(index, false, Rows(c.table_lines));
    EXPECT_EQ(index.count, c.count) << c.table_lines << " lines";
    EXPECT_EQ(index.last_window, c.last_window) << c.table_lines << " lines";
  }
}

TEST(FillIndex, AtMostFourHundredEntries) {
  TileIndex index;
  FillIndex(index, false, Rows(450));
  EXPECT_EQ(index.count, 400);
  EXPECT_EQ(index.At(400).name, "SET0399");  // the 399th line fills entry 400
  EXPECT_EQ(index.At(400).number, "400");
  EXPECT_TRUE(index.At(401).name.empty());  // past the table reads as empty
}

TEST(FillIndex, DisplayNumbers) {
  TileIndex index;
  FillIndex(index, false, Rows(200));
  // Numbers are right-aligned in three characters, enough for the largest entry, 400.
  EXPECT_EQ(index.At(7).number, "  7");
  EXPECT_EQ(index.At(42).number, " 42");
  EXPECT_EQ(index.At(123).number, "123");
}

TEST(FillIndex, ReloadWithFewerSetsEmptiesTheRest) {
  TileIndex index;
  FillIndex(index, true, Rows(40));
  FillIndex(index, false, Rows(5));
  EXPECT_EQ(index.count, 6);
  EXPECT_EQ(index.last_window, 0);
  EXPECT_FALSE(index.At(1).has_arg);
  // The first fill used entries 1 to 41 and the second uses 6. Entries 7 to 41 must lose every
  // field, or sets from the old table would still show.
  for (int n = 7; n <= 45; ++n) {
    const TileEntry& e = index.At(n);
    EXPECT_TRUE(!e.has_arg && e.number.empty() && e.name.empty() && e.date.empty()) << n;
  }
}

TEST(FillIndex, ShortLineGivesShortDate) {
  TileIndex index;
  // The line ends before column 15, where the date would start. It still makes an entry, only with
  // an empty date.
  FillIndex(index, false, {" X.TIL"});
  ASSERT_EQ(index.count, 2);
  EXPECT_EQ(index.At(2).name, "X");
  EXPECT_EQ(index.At(2).date, "");
}

}  // namespace
}  // namespace sk::archive
