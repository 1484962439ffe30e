// The gap sort of the tile index and the date order of two-digit years.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "archive/index.h"

namespace sk::archive {
namespace {

// Builds the index through FillIndex, so the sets start at entry 2 in the order given, behind the
// built-in one. A name containing TESSARIN would be dropped on the way, and more than 399 sets
// would not fit.
TileIndex Make(const std::vector<std::pair<std::string, std::string>>& sets) {
  std::vector<std::string> rows;
  for (const auto& [name, date] : sets) {
    std::string row = " " + name + ".TIL";
    row.resize(14, ' ');
    rows.push_back(row + date);
  }
  TileIndex index;
  FillIndex(index, false, rows);
  return index;
}

// Includes entry 1, so each expected list has to begin with "Tessarin".
std::vector<std::string> Names(const TileIndex& index) {
  std::vector<std::string> names;
  for (int n = 1; n <= index.count; ++n) names.push_back(index.At(n).name);
  return names;
}

// Years from 80 on count as earlier than 00 to 79, so 991231 comes before 000101 and 791231 is the
// latest. Comparing the plain text would put 000101 first.
TEST(DateSortKey, TwoDigitYearsInTimeOrder) {
  // Each date is later than the one before it.
  const std::vector<std::string> in_time_order = {"800101", "851231", "991231", "000101",
                                                  "240615", "241102", "791231"};
  for (size_t i = 1; i < in_time_order.size(); ++i)
    EXPECT_LT(DateSortKey(in_time_order[i - 1]), DateSortKey(in_time_order[i]))
        << in_time_order[i - 1] << " before " << in_time_order[i];
}

TEST(SortEntries, ByNameAscendingWithTheOwnSetFirst) {
  TileIndex index =
      Make({{"ZULU", "910101"}, {"ALPHA", "920101"}, {"MIKE", "930101"}, {"BRAVO", "940101"}});
  SortEntries(index, SortOrder::kByName);
  // "Tessarin" stays in front although ALPHA comes before it by name.
  EXPECT_EQ(Names(index), (std::vector<std::string>{"Tessarin", "ALPHA", "BRAVO", "MIKE", "ZULU"}));
}

TEST(SortEntries, ByDateNewestFirstAcrossTheCentury) {
  TileIndex index = Make({{"OLD", "850130"},
                          {"Y1999", "991231"},
                          {"Y2024", "240101"},
                          {"Y2000", "000101"},
                          {"MID", "910307"}});
  SortEntries(index, SortOrder::kByDate);
  EXPECT_EQ(Names(index),
            (std::vector<std::string>{"Tessarin", "Y2024", "Y2000", "Y1999", "MID", "OLD"}));
  EXPECT_EQ(index.At(1).date, "999999");  // the own set never takes part
}

TEST(SortEntries, RenumbersEveryEntryAndKeepsFieldsTogether) {
  TileIndex index = Make({{"C", "910101"}, {"B", "920101"}, {"A", "930101"}});
  // Make writes a blank flag for every set, so the mark is put on here. C moves from entry 2 to 4
  // and must take its flag and date along, while the number follows the new position.
  index.Mutable(2).has_arg = true;  // C has an argument file
  SortEntries(index, SortOrder::kByName);
  EXPECT_EQ(index.At(4).name, "C");
  EXPECT_TRUE(index.At(4).has_arg);
  EXPECT_EQ(index.At(4).date, "910101");
  for (int n = 1; n <= 4; ++n) EXPECT_EQ(index.At(n).number, DisplayNumber(n));
  EXPECT_TRUE(index.At(5).name.empty());
}

TEST(SortEntries, MatchesAFullSortForManySizes) {
  // A fixed seed gives the same names and dates on every run, so a failure can be repeated.
  std::mt19937 rng(1234);
  // Sizes 0 and 1 leave nothing to exchange; 399 sets and the built-in one fill all 400 entries.
  for (int sets : {0, 1, 2, 3, 7, 16, 40, 399}) {
    std::vector<std::pair<std::string, std::string>> input;
    for (int i = 0; i < sets; ++i) {
      std::string name(1 + rng() % 8, 'A');
      for (char& c : name) c = static_cast<char>('A' + rng() % 26);
      char date[8];
      // Six digits and the ending zero fit in the eight bytes. Days stop at 28, so each date
      // exists in every month.
      std::snprintf(date, sizeof date, "%02u%02u%02u", static_cast<unsigned>(rng() % 100),
                    static_cast<unsigned>(1 + rng() % 12), static_cast<unsigned>(1 + rng() % 28));
      input.emplace_back(name, date);
    }
    TileIndex by_name = Make(input);
    SortEntries(by_name, SortOrder::kByName);
    std::vector<std::string> names;
    for (const auto& s : input) names.push_back(s.first);
    std::sort(names.begin(), names.end());
    // Put in after the sort, because the built-in set keeps its place whatever its name.
    names.insert(names.begin(), "Tessarin");
    EXPECT_EQ(Names(by_name), names) << sets << " sets";

    TileIndex by_date = Make(input);
    SortEntries(by_date, SortOrder::kByDate);
    // The first pair compared is entries 2 and 3, as entry 1 is not sorted. Equal dates may stand
    // in either order, so the keys only must not rise.
    for (int n = 3; n <= by_date.count; ++n)
      EXPECT_GE(DateSortKey(by_date.At(n - 1).date), DateSortKey(by_date.At(n).date))
          << sets << " sets, " << n;
    std::vector<std::string> date_names = Names(by_date);
    // Sorting the names again from the second one on and comparing them with the full list shows
    // that the date sort lost and doubled no set.
    std::sort(date_names.begin() + 1, date_names.end());
    EXPECT_EQ(date_names, names) << sets << " sets";
  }
}

}  // namespace
}  // namespace sk::archive
