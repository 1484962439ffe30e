// The index rebuild and load through the real interpreter, PKZIP, PKUNZIP and SORT.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive/commands.h"
#include "archive/index.h"
#include "flows/browser_fixture.h"
#include "platform/dos/dos_error.h"

namespace sk::test {
namespace {

// Loads the tile set index from archives built in a simulated DOS world, then checks the entries
// in memory, the screen, the log and the files left on disk. A typical test makes an archive,
// calls StartLogging and then MainScreen, which rebuilds the index file and loads it. Names reads
// the entries back in index order, counting from 1; entry 1 is the game's own set, Tessarin, with
// or without an archive. NoWorkFilesLeft checks that the temporary files are gone, and the failure
// tests put a folder where one of those files belongs.
std::vector<std::string> Names(const TileIndex& index) {
  std::vector<std::string> names;
  for (int n = 1; n <= index.count; ++n) names.push_back(index.At(n).name);
  return names;
}

bool NoWorkFilesLeft(const World& w) {
  return !w.Exists("TS.LST") && !w.Exists("TS.WRK") && !w.Exists("TILE.TBL") &&
         !w.Exists("zip.out");
}

// LONELY.ARG has no tile file beside it and README.TXT is neither kind, so neither becomes an
// entry. TESSARIN from the archive gives no second entry: it lends its argument mark to entry 1.
TEST(IndexLoad, ListsTheTileSetsOfTheArchiveWithMarksAndDates) {
  BrowserWorld b;
  b.MakeArchive({{"EAGLES", "241102", false},
                 {"DRAGONS", "910307", true},
                 {"TESSARIN", "990101", true},
                 {"ORPHAN", "910307", false}},
                {"README.TXT", "LONELY.ARG"});
  archive::StartLogging(b.p, false);
  b.MainScreen();

  const TileIndex& index = b.p.index.tiles;
  EXPECT_EQ(Names(index), (std::vector<std::string>{"Tessarin", "DRAGONS", "EAGLES", "ORPHAN"}));
  EXPECT_TRUE(index.At(1).has_arg);  // TESSARIN.ARG is in the archive
  // The date 990101 from the archive is not used for the game's own set. It carries 999999
  // instead.
  EXPECT_EQ(index.At(1).date, "999999");
  EXPECT_TRUE(index.At(2).has_arg);
  EXPECT_EQ(index.At(2).date, "910307");
  EXPECT_FALSE(index.At(3).has_arg);
  EXPECT_EQ(index.At(3).date, "241102");
  EXPECT_EQ(index.At(4).number, "  4");
  // Windows count from 0 and hold 15 entries, so four entries leave window 0 as the last.
  EXPECT_EQ(index.last_window, 0);
  EXPECT_TRUE(b.p.index.builtin_arg_flag);
  EXPECT_TRUE(NoWorkFilesLeft(b.w));
  EXPECT_FALSE(b.w.Exists("ZIP.LOG"));
  EXPECT_EQ(b.w.con.NowMs(), 2000);  // the two-second pause after the rebuild
}

TEST(IndexLoad, BuiltInFlagFollowsEachRebuild) {
  BrowserWorld b;
  b.MakeArchive({{"TESSARIN", "910307", true}, {"DRAGONS", "910307", false}});
  archive::StartLogging(b.p, false);
  b.MainScreen();
  EXPECT_TRUE(b.p.index.tiles.At(1).has_arg);
  EXPECT_EQ(Names(b.p.index.tiles), (std::vector<std::string>{"Tessarin", "DRAGONS"}));

  // Deleting the argument file while the index is loaded shows that the second rebuild clears the
  // flag and the mark set by the first.
  b.w.Run("Z:\\PKZIP -D TESSTILE TESSARIN.ARG > nul");
  b.MainScreen();
  EXPECT_FALSE(b.p.index.builtin_arg_flag);
  EXPECT_FALSE(b.p.index.tiles.At(1).has_arg);
}

TEST(IndexLoad, LogHoldsTheAddOutputsThenTheRawListing) {
  BrowserWorld b;
  b.MakeArchive({{"OLD", "910307", false}});
  b.w.Write("NEW/FRESH.TIL", "tiles\r\n");
  b.w.Write("NEW/FRESH.ARG", "-B2\r\n");
  archive::StartLogging(b.p, true);
  // Taken before the load, so that the log can be cut into three parts: this header, the output of
  // the adds, and the listing.
  const std::string header = b.w.Read("ZIP.LOG");
  b.p.index.add_request = true;
  b.p.index.source_directory = "NEW\\";
  b.MainScreen();

  EXPECT_EQ(Names(b.p.index.tiles), (std::vector<std::string>{"Tessarin", "FRESH", "OLD"}));
  EXPECT_TRUE(b.p.index.tiles.At(2).has_arg);
  EXPECT_TRUE(NoWorkFilesLeft(b.w));
  EXPECT_TRUE(b.p.index.add_request);  // the rebuild only reads it

  // The listing as PKUNZIP gives it now is the last thing in the log.
  b.w.Run("Z:\\PKUNZIP -V TESSTILE > now.lst");
  const std::string listing = b.w.Read("now.lst");
  const std::string log = b.w.Read("ZIP.LOG");
  // Keeps the unsigned subtractions below from wrapping around, and demands that something stands
  // between header and listing.
  ASSERT_GT(log.size(), header.size() + listing.size());
  EXPECT_EQ(log.substr(0, header.size()), header);
  EXPECT_EQ(log.substr(log.size() - listing.size()), listing);
  const std::string adds = log.substr(header.size(), log.size() - header.size() - listing.size());
  const size_t til = adds.find("FRESH.TIL");
  const size_t arg = adds.find("FRESH.ARG");
  ASSERT_NE(til, std::string::npos) << adds;
  ASSERT_NE(arg, std::string::npos) << adds;
  EXPECT_LT(til, arg);  // the tile files are added first
}

// No archive exists beforehand, so the add has to create it. The index ends with two entries
// although the archive has one member, because the game's own set is no member.
TEST(IndexLoad, AddFromTheCurrentDirectory) {
  BrowserWorld b;
  b.w.Write("HERE.TIL", "tiles\r\n");
  archive::StartLogging(b.p, false);
  b.p.index.add_request = true;
  b.p.index.source_directory = "";
  b.MainScreen();
  EXPECT_EQ(Names(b.p.index.tiles), (std::vector<std::string>{"Tessarin", "HERE"}));
  EXPECT_EQ(b.w.ArchiveMembers(), (std::vector<std::string>{"HERE.TIL"}));
}

TEST(IndexLoad, MissingArchiveGivesOnlyTheBuiltInSet) {
  BrowserWorld b;
  archive::StartLogging(b.p, false);
  b.MainScreen();
  EXPECT_EQ(b.p.index.tiles.count, 1);
  EXPECT_EQ(b.p.index.tiles.At(1).name, "Tessarin");
  EXPECT_FALSE(b.p.index.tiles.At(1).has_arg);
  EXPECT_TRUE(NoWorkFilesLeft(b.w));
}

// The game's own set takes one of the 400 places, so 399 sets from the archive fit and T0400 to
// T0450 are dropped without an error. Entry n holds set n - 1: entry 400 is T0399, and entry 8 is
// T0007, the first with an argument file. The last window is (400 - 1) / 15 = 26.
TEST(IndexLoad, FourHundredFiftySetsFillFourHundredEntries) {
  BrowserWorld b;
  std::vector<TileSet> sets;
  for (int i = 1; i <= 450; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "T%04d", i);
    sets.push_back({name, "910307", i % 7 == 0});
  }
  b.MakeArchive(sets);
  archive::StartLogging(b.p, false);
  b.MainScreen();
  EXPECT_EQ(b.p.index.tiles.count, 400);
  EXPECT_EQ(b.p.index.tiles.last_window, 26);
  EXPECT_EQ(b.p.index.tiles.At(400).name, "T0399");
  EXPECT_EQ(b.p.index.tiles.At(400).number, "400");
  EXPECT_EQ(b.p.index.tiles.At(8).name, "T0007");
  EXPECT_TRUE(b.p.index.tiles.At(8).has_arg);
  EXPECT_TRUE(NoWorkFilesLeft(b.w));
}

// The names are written straight into the zip as raw members. Those left out have a wildcard, a
// second dot, a path, a drive, a space, a pipe sign or more than eight letters before the dot,
// among others.
TEST(IndexLoad, MemberNamesThatAreNoPlainDosNamesAreLeftOut) {
  BrowserWorld b;
  std::vector<RawMember> members;
  for (const char* name :
       {"GOOD.TIL", "GOOD.ARG", "*.TIL", "*.ARG", "A.B.TIL", "A.TIL", "DIR/X.TIL", "..\\UP.TIL",
        "TWO WORD.TIL", "ABCDEFGHI.TIL", "ABCDEFGHIJKLM.TIL", "A|B.TIL", "C:X.TIL", "Q?.TIL",
        "$E.TIL", "LAST.TIL"})
    members.push_back({name, std::string("data of ") + name});
  WriteStoredZip(b.w.Host("TESSTILE.ZIP"), members);
  b.w.Run("Z:\\PKUNZIP -V TESSTILE > all.lst");
  const std::string listing = b.w.Read("all.lst");
  // Each odd name must show up in the PKUNZIP listing first. Otherwise a name missing from the
  // index could have been lost before the load saw it.
  for (const RawMember& m : members) ASSERT_NE(listing.find(m.name), std::string::npos) << m.name;
  archive::StartLogging(b.p, false);
  b.MainScreen();
  EXPECT_EQ(Names(b.p.index.tiles), (std::vector<std::string>{"Tessarin", "A", "GOOD", "LAST"}));
  EXPECT_FALSE(b.p.index.tiles.At(2).has_arg);  // "*.ARG" marks nothing
  EXPECT_TRUE(b.p.index.tiles.At(3).has_arg);
  EXPECT_TRUE(NoWorkFilesLeft(b.w));
}

TEST(IndexLoad, ProgressLinesThenTheBlankBox) {
  BrowserWorld b;
  b.MakeArchive({{"DRAGONS", "910307", false}});
  archive::StartLogging(b.p, false);
  b.p.index.add_request = true;
  b.p.index.source_directory = "";
  console::DrawBox(b.p.ui, 19, 35, 22, 75, console::kSingleBox, b.p.ui.cmap[kRed],
                   b.p.ui.cmap[kLightGrey]);
  // Called directly instead of through MainScreen, so that the progress lines are still on the
  // screen and TILE.TBL is still on the disk when the checks run.
  archive::RebuildIndex(b.p);
  EXPECT_EQ(b.Text(19, 37, 34), "Adding *.TIL/ARG files to TESSTILE");
  EXPECT_EQ(b.Text(20, 37, 30), "Extract & Sort Tile File Names");
  EXPECT_EQ(b.Text(21, 37, 35), "Loading Tile File Name Index       ");
  // The text is padded to 35 characters, columns 37 to 71. The colour checks below take its first
  // cell, one inside the words and the last blank of the padding.
  for (int col : {37, 60, 71}) {
    EXPECT_EQ(b.At(21, col).fg, 7) << col;
    EXPECT_EQ(b.At(21, col).bg, 4) << col;
  }
  EXPECT_EQ(b.w.Read("TILE.TBL"), " DRAGONS.TIL  910307\r\n");  // 20 characters a line
  EXPECT_FALSE(b.w.Exists("TS.LST"));
  EXPECT_FALSE(b.w.Exists("TS.WRK"));

  b.MainScreen();
  for (int row = 17; row <= 22; ++row)
    for (int col = 35; col <= 75; ++col) {
      // The cleared area starts two rows above the box drawn earlier, which began at row 19.
      const platform::Cell& c = b.At(row, col);
      ASSERT_TRUE(c.ch == ' ' && c.bg == 0) << row << "," << col;
    }
}

// The pause looks at the key without taking it: the clock stops at 500 ms instead of 2000, and the
// key can still be read afterwards.
TEST(IndexLoad, AKeyEndsTheRebuildPauseAndStaysWaiting) {
  BrowserWorld b;
  b.MakeArchive({{"DRAGONS", "910307", false}});
  archive::StartLogging(b.p, false);
  b.w.con.At(500).Key('x');
  b.MainScreen();
  EXPECT_EQ(b.w.con.NowMs(), 500);
  auto key = b.w.con.PollKey();
  ASSERT_TRUE(key.has_value());
  EXPECT_EQ(key->ch, 'x');
}

// The newest set comes first, with the years read across the century: 240101 is 2024 and goes
// before 991231, which is 1999. Comparing the six digits as text would swap them. Entry 1 stays in
// front in both orders, and the numbers are given out after sorting.
TEST(IndexLoad, ReloadKeepsTheDateOrder) {
  BrowserWorld b;
  b.MakeArchive({{"AAA", "850101", false}, {"BBB", "240101", false}, {"CCC", "991231", false}});
  archive::StartLogging(b.p, false);
  b.p.index.sort_order = SortOrder::kByDate;
  b.MainScreen();
  EXPECT_EQ(Names(b.p.index.tiles), (std::vector<std::string>{"Tessarin", "BBB", "CCC", "AAA"}));
  EXPECT_EQ(b.p.index.tiles.At(2).number, "  2");
  EXPECT_EQ(b.Text(24, 33, 12), "F3·Sort Name");
  b.p.index.sort_order = SortOrder::kByName;
  b.MainScreen();
  EXPECT_EQ(Names(b.p.index.tiles), (std::vector<std::string>{"Tessarin", "AAA", "BBB", "CCC"}));
}

TEST(IndexLoad, UnreadableSortedListingIsFatalAtItsSite) {
  BrowserWorld b;
  b.MakeArchive({{"DRAGONS", "910307", false}});
  archive::StartLogging(b.p, false);
  b.w.MakeDir("TS.WRK");  // the sorted listing cannot be written or read
  // Any value other than 9000 would do here. It shows that a failed load leaves the number of the
  // failing step instead of putting the caller's back.
  b.p.site = 65;
  try {
    b.MainScreen();
    FAIL() << "the load went on without its sorted listing";
  } catch (const dos::DosError&) {
    EXPECT_EQ(b.p.site, 9000);
  }
}

// The sorted listing is fine here, so the load gets past step 9000 and fails at a later one, which
// has its own number.
TEST(IndexLoad, IndexFileThatCannotBeWrittenIsFatalAtTheClosingSite) {
  BrowserWorld b;
  b.MakeArchive({{"DRAGONS", "910307", false}});
  archive::StartLogging(b.p, false);
  b.w.MakeDir("TILE.TBL");  // a folder in the way of the index file
  try {
    b.MainScreen();
    FAIL() << "the load went on without its index file";
  } catch (const dos::DosError&) {
    EXPECT_EQ(b.p.site, 9050);
  }
}

// The counterpart of the two failures above: once the load succeeds, the caller's number is
// restored. There is no archive here, and that does not count as a failure.
TEST(IndexLoad, SiteIsBackAfterASuccessfulLoad) {
  BrowserWorld b;
  archive::StartLogging(b.p, false);
  b.p.site = 65;
  b.MainScreen();
  EXPECT_EQ(b.p.site, 65);
}

}  // namespace
}  // namespace sk::test
