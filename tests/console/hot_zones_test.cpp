/*
 * Compares the mouse zone table kHotZones and the lookup FindHotZone with a second copy of the
 * table kept in this test. ExpectedRows builds that copy in position order, from literal rows and
 * from loops where a screen has evenly spaced zones. One test compares the two field by field, one
 * looks up cells on and just beside zone edges, and one scans the 25 by 80 grid of each screen for
 * overlaps. Positions count from 1, which leaves 0 free to mean that no zone was hit. Moving a
 * zone to another position means changing both the expected rows and the lookup cases.
 */
#include <gtest/gtest.h>

#include <vector>

#include "console/input.h"

namespace sk::console {
namespace {

// The table row by row, written out from its ranges: position, screen, row,
// first column, last column, code.
struct Row {
  int position, screen, row, first, last, code;
};

std::vector<Row> ExpectedRows() {
  std::vector<Row> rows = {
      {1, 1, 8, 37, 39, 69},     {2, 1, 9, 37, 39, 78},     {3, 1, 10, 37, 39, 65},
      {4, 1, 10, 44, 46, 68},    {5, 1, 11, 37, 43, 13},    {6, 1, 12, 37, 39, 1072},
      {7, 1, 12, 41, 43, 1080},  {8, 1, 13, 37, 41, 1073},  {9, 1, 13, 43, 47, 1081},
      {10, 1, 14, 37, 41, 1071}, {11, 1, 14, 44, 47, 1079}, {12, 1, 8, 10, 10, 1072},
  };
  // The 15 list lines: screen rows 8 to 22 become positions 13 to 27 with codes -1 to -15, so row
  // 10 gives position 15 and code -3.
  for (int r = 8; r <= 22; ++r) rows.push_back({13 + r - 8, 1, r, 11, 28, -(r - 7)});
  const std::vector<Row> middle = {
      {28, 1, 22, 10, 10, 1080}, {29, 1, 15, 53, 57, 1082}, {30, 1, 24, 13, 22, 1060},
      {31, 1, 24, 31, 46, 1061}, {32, 1, 24, 50, 61, 1062}, {33, 1, 24, 65, 76, 1063},
      {34, 2, 21, 53, 57, 89},   {35, 2, 21, 59, 63, 78},   {36, 3, 20, 40, 46, 13},
      {37, 4, 19, 19, 21, 1072}, {38, 4, 19, 23, 25, 1080}, {39, 4, 19, 33, 38, 1066},
      {40, 4, 19, 51, 56, 1067}, {41, 4, 20, 22, 26, 27},   {42, 4, 20, 45, 50, 1064},
  };
  rows.insert(rows.end(), middle.begin(), middle.end());
  // Rows 10 to 14 become positions 43 to 47 with codes 1059 to 1063.
  for (int r = 10; r <= 14; ++r) rows.push_back({43 + r - 10, 4, r, 40, 75, 1049 + r});
  const std::vector<Row> screen5 = {{48, 5, 24, 8, 24, 1063},
                                    {49, 5, 24, 30, 41, 1064},
                                    {50, 5, 24, 47, 60, 27},
                                    {51, 5, 24, 65, 73, 1067}};
  rows.insert(rows.end(), screen5.begin(), screen5.end());
  // Rows 3 to 18 become positions 52 to 67 with codes 1000 to 1015.
  for (int r = 3; r <= 18; ++r) rows.push_back({52 + r - 3, 6, r, 10, 51, 997 + r});
  // Rows 8 to 18 become positions 68 to 78 with codes 65 to 75, the characters A to K.
  for (int r = 8; r <= 18; ++r) rows.push_back({68 + r - 8, 7, r, 25, 48, 57 + r});
  const std::vector<Row> tail = {
      {79, 7, 24, 47, 60, 27},  {80, 7, 24, 65, 75, 1067}, {81, 7, 24, 27, 41, 1065},
      {82, 7, 24, 5, 18, 1062}, {83, 8, 20, 48, 49, 89},   {84, 8, 20, 51, 52, 78},
      {85, 9, 13, 32, 38, 13},  {86, 9, 7, 41, 48, 1068},  {87, 9, 24, 47, 56, 27},
      {88, 10, 17, 31, 33, 69}, {89, 10, 17, 41, 43, 68},  {90, 10, 24, 47, 60, 27},
      {91, 11, 12, 34, 47, 49}, {92, 11, 13, 34, 47, 50},  {93, 11, 24, 47, 56, 27},
  };
  rows.insert(rows.end(), tail.begin(), tail.end());
  int p = 94;
  // The letter grid uses each second column, and its codes are negated ASCII letters. This row has
  // nine cells, A to I, at positions 94 to 102; the next has J to R, and the third has eight, S to
  // Z, ending at position 119. The last cell, position 120, is added separately because its code
  // breaks the sequence.
  for (int c = 47; c <= 63; c += 2) rows.push_back({p++, 12, 17, c, c, -(65 + (c - 47) / 2)});
  for (int c = 47; c <= 63; c += 2) rows.push_back({p++, 12, 19, c, c, -(74 + (c - 47) / 2)});
  for (int c = 47; c <= 61; c += 2) rows.push_back({p++, 12, 21, c, c, -(83 + (c - 47) / 2)});
  rows.push_back({120, 12, 21, 63, 63, -32});
  return rows;
}

TEST(HotZones, TableHoldsEveryRowInItsPosition) {
  const std::vector<Row> rows = ExpectedRows();
  ASSERT_EQ(rows.size(), 120u);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.position);
    // Positions start at 1 and the array at 0.
    const HotZone& z = kHotZones[static_cast<size_t>(r.position - 1)];
    EXPECT_EQ(z.screen, r.screen);
    EXPECT_EQ(z.row, r.row);
    EXPECT_EQ(z.first, r.first);
    EXPECT_EQ(z.last, r.last);
    EXPECT_EQ(z.code, r.code);
  }
}

TEST(HotZones, LookupsHitTheRightZoneAndMissOutside) {
  struct Case {
    int screen, row, column;
    int position;  // 0: no zone
  };
  // Many cases probe both ends of a zone and the cell next to it. In row 12 of screen 1, column 39
  // is the last of zone 6, 40 lies in the gap and 41 opens zone 7. In row 8, columns 10 and 11
  // touch without a gap yet belong to zones 12 and 13. Screens 0 and 13 have no zones.
  const Case cases[] = {
      {1, 12, 37, 6},   {1, 12, 39, 6},  {1, 12, 40, 0},    {1, 12, 41, 7},    {1, 8, 10, 12},
      {1, 8, 11, 13},   {1, 8, 28, 13},  {1, 8, 29, 0},     {1, 22, 28, 27},   {1, 22, 10, 28},
      {1, 23, 15, 0},   {1, 24, 31, 31}, {1, 24, 46, 31},   {1, 24, 47, 0},    {1, 24, 12, 0},
      {2, 21, 53, 34},  {2, 21, 58, 0},  {3, 20, 46, 36},   {4, 12, 40, 45},   {4, 14, 75, 47},
      {4, 15, 50, 0},   {6, 3, 10, 52},  {6, 18, 51, 67},   {6, 19, 20, 0},    {7, 10, 30, 70},
      {7, 24, 5, 82},   {7, 24, 19, 0},  {8, 20, 50, 0},    {9, 7, 41, 86},    {10, 17, 42, 89},
      {11, 13, 34, 92}, {12, 17, 48, 0}, {12, 17, 63, 102}, {12, 21, 61, 119}, {12, 21, 63, 120},
      {0, 8, 38, 0},    {13, 8, 38, 0},  {5, 8, 38, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindHotZone(c.screen, c.row, c.column), c.position)
        << "screen " << c.screen << " row " << c.row << " column " << c.column;
  }
}

TEST(HotZones, ZonesOfOneScreenNeverOverlap) {
  for (int screen = 1; screen <= 12; ++screen)
    for (int row = 1; row <= 25; ++row)
      for (int column = 1; column <= 80; ++column) {
        // With at most one zone for a cell, the order in which a lookup walks the table cannot
        // change its answer.
        int hits = 0;
        for (const HotZone& z : kHotZones)
          if (z.screen == screen && z.row == row && column >= z.first && column <= z.last) ++hits;
        ASSERT_LE(hits, 1) << screen << " " << row << " " << column;
      }
}

}  // namespace
}  // namespace sk::console
