#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "startup/trap.h"

namespace sk::startup {
namespace {

struct Case {
  int error;
  int site;
  TrapAction action;
  Entry next;
  bool failed_exit;
};

class DecideTest : public ::testing::TestWithParam<Case> {};

TEST_P(DecideTest, FirstMatchingRowDecides) {
  const Case& c = GetParam();
  const TrapRow& row = Decide(c.error, c.site);
  EXPECT_EQ(row.action, c.action) << "error " << c.error << " site " << c.site;
  EXPECT_EQ(row.next, c.next) << "error " << c.error << " site " << c.site << ": "
                              << EntryName(row.next);
  EXPECT_EQ(row.failed_exit, c.failed_exit) << "error " << c.error << " site " << c.site;
}

using A = TrapAction;
using E = Entry;

INSTANTIATE_TEST_SUITE_P(
    Rows, DecideTest,
    ::testing::Values(
        // silent passes of a play
        Case{53, 115, A::kNone, E::kPlayRunGame, false},
        Case{62, 115, A::kNone, E::kPlayRunGame, false},
        Case{53, 130, A::kNone, E::kPlayDeleteArg, false},
        Case{70, 140, A::kNone, E::kPlayFinish, false},
        Case{53, 80, A::kNone, E::kPlayDeleteOldArg, false},
        Case{53, 85, A::kNone, E::kPlayExtract, false},
        // the tile file missing after extraction ends the program with its message
        Case{53, 100, A::kUnableToFindTile, E::kProgramExit, true},
        // the five-file check and the PATH search
        Case{53, 50, A::kNone, E::kPathSearch, false},
        // a file there that may not be read is said to be so, not searched for
        Case{70, 50, A::kAccessDenied, E::kSetupForPaths, false},
        Case{76, 50, A::kNone, E::kPathSearch, false},
        Case{71, 5000, A::kNone, E::kNextPathDirectory, false},
        Case{53, 5010, A::kNone, E::kProgramExit, true},
        // the setup file and TESSARIN.PRM
        Case{53, 30, A::kNone, E::kPrmReading, false},
        Case{70, 30, A::kNone, E::kPrmReading, false},
        Case{62, 45, A::kNone, E::kFiveFileCheck, false},
        Case{53, 45, A::kNone, E::kFiveFileCheck, false},
        Case{62, 35, A::kCorruptSetupFile, E::kProgramExit, true},
        Case{57, 35, A::kCorruptSetupFile, E::kProgramExit, true},
        // archive maintenance: only three error numbers are handled at its path step
        Case{71, 4060, A::kDriveNotReady, E::kMaintenancePathStep, false},
        Case{76, 4060, A::kInvalidSubdirectory, E::kMaintenancePathStep, false},
        Case{53, 4060, A::kNone, E::kMaintenanceWork, false},
        Case{61, 4060, A::kFatalBox, E::kProgramExit, true},
        Case{71, 4070, A::kFatalBox, E::kProgramExit, true},
        // the printer, and a missing parameter file
        Case{24, 1000, A::kPrinterNotReady, E::kTileBrowser, false},
        Case{25, 1000, A::kPrinterNotReady, E::kTileBrowser, false},
        Case{24, 1020, A::kFatalBox, E::kProgramExit, true},
        Case{53, 7000, A::kResetOptions, E::kOptionEditor, false},
        Case{62, 7000, A::kResetOptions, E::kOptionEditor, false},
        // a parameter file that cannot be read is not an empty one
        Case{57, 7000, A::kParamFileUnreadable, E::kMainScreen, false},
        Case{75, 7000, A::kParamFileUnreadable, E::kMainScreen, false},
        // everything else is fatal, start-up and the setup screen included
        Case{70, 0, A::kFatalBox, E::kProgramExit, true},
        Case{61, 6400, A::kFatalBox, E::kProgramExit, true},
        Case{53, 48, A::kFatalBox, E::kProgramExit, true},
        Case{53, 8099, A::kFatalBox, E::kProgramExit, true},
        Case{5, 16000, A::kFatalBox, E::kProgramExit, true},
        Case{53, -1, A::kFatalBox, E::kProgramExit, true},
        Case{-1, 70, A::kFatalBox, E::kProgramExit, true}));

TEST(TrapTable, HasTwentyOneRowsEndingInTheCatchAll) {
  const auto& t = TrapTable();
  ASSERT_EQ(t.size(), 21u);
  EXPECT_EQ(t.back().site, -1);
  EXPECT_EQ(t.back().error, -1);
  EXPECT_EQ(t.back().action, TrapAction::kFatalBox);
  // Every row but the last names a site of its own and is reachable: no earlier
  // row covers the same (site, error) pair.
  std::set<std::pair<int, int>> seen;
  for (size_t i = 0; i + 1 < t.size(); ++i) {
    EXPECT_NE(t[i].site, -1) << "row " << i + 1;
    EXPECT_TRUE(seen.insert({t[i].site, t[i].error}).second) << "row " << i + 1;
    const int probe_error = t[i].error == -1 ? 9999 : t[i].error;
    EXPECT_EQ(&Decide(probe_error, t[i].site), &t[i]) << "row " << i + 1 << " is shadowed";
  }
}

TEST(TrapTable, OrderOfTheMaintenanceRowsAroundThePrinterRow) {
  const auto& t = TrapTable();
  // Rows 14 to 17 as the decision lists them: drive not ready, printer, invalid
  // subdirectory, probe file missing.
  EXPECT_EQ(std::make_tuple(t[13].site, t[13].error), std::make_tuple(4060, 71));
  EXPECT_EQ(t[14].site, 1000);
  EXPECT_EQ(std::make_tuple(t[15].site, t[15].error), std::make_tuple(4060, 76));
  EXPECT_EQ(std::make_tuple(t[16].site, t[16].error), std::make_tuple(4060, 53));
  EXPECT_EQ(t[17].site, 7000);
}

struct LineCase {
  int error;
  int site;
  const char* text;
};

TEST(FatalErrorLine, EachNumberHasABlankBeforeAndAfter) {
  const LineCase cases[] = {
      {61, 6400, "Error:  61 , @ Line  6400 "},
      {70, 0, "Error:  70 , @ Line  0 "},
      {5, 16000, "Error:  5 , @ Line  16000 "},
      {-3, 7, "Error: -3 , @ Line  7 "},
  };
  for (const auto& c : cases) EXPECT_EQ(FatalErrorLine(c.error, c.site), c.text);
  EXPECT_EQ(FatalErrorLine(61, 6400).size(), 26u);
}

}  // namespace
}  // namespace sk::startup
