// The list line form and the letter search walk.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive/index.h"
#include "browser/browse.h"

namespace sk::browser {
namespace {

TEST(ListLine, EighteenCharacterForm) {
  struct Case {
    TileEntry entry;
    const char* line;
  };
  const std::vector<Case> cases = {
      {{true, "  1", "Tessarin", "999999"}, " *   1  Tessarin  "},
      {{false, "  7", "DRAGONS", "910307"}, "     7  DRAGONS   "},
      {{true, "123", "A", "910307"}, " * 123  A         "},
      {{false, "400", "ABCDEFGHIJKL", "910307"}, "   400  ABCDEFGH  "},  // cut after 8
      {{}, "                  "},                                        // an empty entry
  };
  for (const Case& c : cases) {
    const std::string line = ListLine(c.entry);
    EXPECT_EQ(line, c.line) << c.entry.name;
    EXPECT_EQ(line.size(), 18u);
  }
}

TEST(HasName, BlankNamesAreEmpty) {
  EXPECT_FALSE(HasName(TileEntry{}));
  EXPECT_FALSE(HasName(TileEntry{false, "  2", "   ", "910307"}));
  EXPECT_TRUE(HasName(TileEntry{false, "  2", "A", "910307"}));
}

TileIndex NameIndex(const std::vector<std::string>& names) {
  std::vector<std::string> rows;
  for (const std::string& name : names) {
    std::string row = " " + name + ".TIL";
    row.resize(14, ' ');
    rows.push_back(row + "910307");
  }
  TileIndex index;
  archive::FillIndex(index, false, rows);
  return index;
}

TEST(FindLetter, FirstSetOfTheLetterOrTheLastBeforeIt) {
  // Entry 1 "Tessarin", then 2 ALPHA, 3 BETA, 4 DELTA, 5 TANGO, 6 TIGER, 7 ZULU.
  const TileIndex index = NameIndex({"ALPHA", "BETA", "DELTA", "TANGO", "TIGER", "ZULU"});
  struct Case {
    char letter;
    Position at;
  };
  const std::vector<Case> cases = {
      {'A', {0, 2}}, {'B', {0, 3}}, {'C', {0, 3}},  // no C: the last entry before it
      {'T', {0, 5}},                                // not the game's own set
      {'U', {0, 6}}, {'Z', {0, 7}},
  };
  for (const Case& c : cases) EXPECT_EQ(FindLetter(index, c.letter), c.at) << c.letter;
}

TEST(FindLetter, NothingBeforeTheLetterGivesEntryOne) {
  const TileIndex index = NameIndex({"MANGO", "PEACH"});
  EXPECT_EQ(FindLetter(index, 'A'), (Position{0, 1}));
  EXPECT_EQ(FindLetter(index, 'T'), (Position{0, 3}));  // only the own set starts with T
  EXPECT_EQ(FindLetter(NameIndex({}), 'T'), (Position{0, 1}));
}

TEST(FindLetter, PositionsInLaterWindows) {
  std::vector<std::string> names;
  for (char c = 'A'; c <= 'Z'; ++c) {
    if (c == 'Q') continue;
    names.push_back(std::string(1, c) + "ONE");
    names.push_back(std::string(1, c) + "TWO");
  }
  const TileIndex index = NameIndex(names);  // 51 entries
  // "AONE" is entry 2; the letter k-th in the list (Q left out) starts at 2 + 2k.
  EXPECT_EQ(FindLetter(index, 'H'), (Position{1, 1}));  // entry 16
  EXPECT_EQ(FindLetter(index, 'Q'), (Position{2, 3}));  // no Q: "PTWO", entry 33
  EXPECT_EQ(FindLetter(index, 'Z'), (Position{3, 5}));  // entry 50
}

}  // namespace
}  // namespace sk::browser
