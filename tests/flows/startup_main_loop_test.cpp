// The main loop with the error trap: program exit, the fatal error box, the
// recovery points and a failure raised while the trap works.
#include <gtest/gtest.h>

#include "archive/commands.h"
#include "core/failure.h"
#include "flows/startup_probe.h"
#include "startup/trap.h"
#include "support/browse_result_print.h"

namespace sk::test {
namespace {

using startup::HandlerTable;

// A step of the given site that fails with the given error number.
template <int Site, int Error>
Entry Failing(Program& p) {
  // The exception is given no site, so the trap can name one only if it is stored here before the
  // throw.
  p.site = Site;
  throw dos::DosError(Error, "test step");
}

// What the browser stand-in ends with.
BrowseResult& Preset() {
  // One value shared by the tests, so each test that uses it sets it before its run;
  // DispatchPreset reads it only when the browser is entered.
  static BrowseResult result;
  return result;
}

Entry DispatchPreset(Program& p) { return startup::DispatchBrowseResult(p, Preset()); }

// Starts from StartupHandlers and replaces one entry, so the other screens are still noted and end
// the run. A null handler is allowed and stands for an entry point without a function.
HandlerTable With(Entry e, startup::Handler h) {
  HandlerTable t = StartupHandlers();
  t[static_cast<size_t>(e)] = h;
  return t;
}

// Fills all 25 rows with a character and colours that differ from those of a cleared screen, so a
// cell that was missed fails the blank check whichever part of it is compared.
void Scribble(platform::VirtualConsole& con) {
  con.SetColours(14, 4);
  for (int r = 1; r <= 25; ++r) {
    con.Locate(r, 1);
    con.Write(std::string(80, '#'));
  }
}

bool ScreenIsBlankWhiteOnBlack(const platform::VirtualConsole& con) {
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) {
      const platform::Cell& cell = con.CellAt(r, c);
      if (cell.ch != ' ' || cell.fg != 7 || cell.bg != 0) return false;
    }
  return true;
}

TEST(MainLoop, ExitEndsAtOnceWithTheScreenClearedWhiteOnBlack) {
  ProbeWorld pw;
  Scribble(pw.con);
  Preset() = kExitResult;
  startup::RunFrom(pw.prog, Entry::kTileBrowser, With(Entry::kTileBrowser, DispatchPreset));
  EXPECT_TRUE(ScreenIsBlankWhiteOnBlack(pw.con));
  EXPECT_EQ(pw.prog.run.exit_status, 0);
  EXPECT_TRUE(pw.con.Tones().empty());
  EXPECT_EQ(pw.con.NowMs(), 0);  // no question, no pause
}

TEST(MainLoop, OnAMonochromeDisplayProgramExitUsesTheMappedEntries) {
  ProbeWorld pw;
  pw.prog.ui.cmap = console::BuildColourMap(false);
  Scribble(pw.con);
  Preset() = kExitResult;
  startup::RunFrom(pw.prog, Entry::kTileBrowser, With(Entry::kTileBrowser, DispatchPreset));
  EXPECT_TRUE(ScreenIsBlankWhiteOnBlack(pw.con));
}

TEST(MainLoop, ResultsReachTheirHandlers) {
  struct Case {
    BrowseResult result;
    Entry reached;
  };
  for (const Case& c :
       {Case{kAppendResult, Entry::kMaintenance}, Case{BrowseResult::Play("A"), Entry::kPlay},
        Case{kPrintResult, Entry::kPrintListing}, Case{kColoursResult, Entry::kParamSelection}}) {
    // A new ProbeWorld empties Reached(), so the list compared below holds this case's entry only.
    ProbeWorld pw;
    Preset() = c.result;
    startup::RunFrom(pw.prog, Entry::kTileBrowser, With(Entry::kTileBrowser, DispatchPreset));
    EXPECT_EQ(Reached(), std::vector<Entry>{c.reached}) << c.result;
  }
}

TEST(ErrorTrap, FatalErrorBoxCellByCell) {
  ProbeWorld pw;
  std::vector<std::vector<platform::Cell>> box;  // rows 17 to 22, columns 4 to 41
  // The picture has to be taken while the box waits, because program exit clears the screen after
  // the key. Then is queued ahead of the key, so it runs first.
  pw.con.Then([&] {
    for (int r = 17; r <= 22; ++r) {
      std::vector<platform::Cell> row;
      for (int c = 4; c <= 41; ++c) row.push_back(pw.con.CellAt(r, c));
      box.push_back(row);
    }
  });
  pw.con.Key('q');
  startup::RunFrom(pw.prog, Entry::kMainScreen, With(Entry::kMainScreen, Failing<6400, 61>));
  ASSERT_EQ(box.size(), 6u);
  // Reads n cells of the picture from screen row r and column c; the picture starts at row 17 and
  // column 4, so row 18, column 5 is box[1][1].
  auto text = [&](int r, int c, int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
      s += static_cast<char>(box[static_cast<size_t>(r - 17)][static_cast<size_t>(c - 4 + i)].ch);
    return s;
  };
  // The frame: rows 18 to 21, columns 5 to 40, double line.
  EXPECT_EQ(text(18, 5, 36), "\xC9" + std::string(34, '\xCD') + "\xBB");
  EXPECT_EQ(text(21, 5, 36), "\xC8" + std::string(34, '\xCD') + "\xBC");
  EXPECT_EQ(text(19, 5, 2), "\xBA ");
  // The text takes 26 cells, columns 7 to 32; the 7 blanks of the next check cover 33 to 39 and
  // the frame's edge stands at 40.
  EXPECT_EQ(text(19, 7, 26), "Error:  61 , @ Line  6400 ");
  EXPECT_EQ(text(19, 33, 8), std::string(7, ' ') + "\xBA");
  EXPECT_EQ(text(20, 7, 25), "Depress any key to exit: ");
  EXPECT_EQ(text(20, 32, 9), std::string(8, ' ') + "\xBA");
  // Black on white everywhere in the box; nothing outside it is touched.
  for (int r = 18; r <= 21; ++r)
    for (int c = 5; c <= 40; ++c) {
      const platform::Cell& cell = box[static_cast<size_t>(r - 17)][static_cast<size_t>(c - 4)];
      EXPECT_EQ(cell.fg, 0) << r << "," << c;
      EXPECT_EQ(cell.bg, 7) << r << "," << c;
    }
  for (int c = 4; c <= 41; ++c) {
    EXPECT_EQ(box[0][static_cast<size_t>(c - 4)].bg, 0) << "row 17 col " << c;
    EXPECT_EQ(box[5][static_cast<size_t>(c - 4)].bg, 0) << "row 22 col " << c;
  }
  for (int r = 18; r <= 21; ++r) {
    EXPECT_EQ(box[static_cast<size_t>(r - 17)][0].bg, 0) << "column 4 row " << r;
    EXPECT_EQ(box[static_cast<size_t>(r - 17)][37].bg, 0) << "column 41 row " << r;
  }
  // The key was consumed, the program ended with a failure status and a clear screen.
  EXPECT_EQ(pw.con.Pending(), 0u);
  EXPECT_EQ(pw.con.PollKey(), std::nullopt);
  EXPECT_EQ(pw.prog.run.exit_status, 1);
  EXPECT_TRUE(ScreenIsBlankWhiteOnBlack(pw.con));
}

TEST(ErrorTrap, TheBoxWaitsForAKey) {
  ProbeWorld pw;
  // The key comes after 30000 virtual milliseconds. An end at exactly that time shows that the box
  // has no shorter time limit and that nothing pauses after the key.
  pw.con.At(30000).Key(' ');
  startup::RunFrom(pw.prog, Entry::kMainScreen, With(Entry::kMainScreen, Failing<70, 57>));
  EXPECT_EQ(pw.con.NowMs(), 30000);
}

TEST(ErrorTrap, SilentPassesContinueAtTheirRecoveryPoints) {
  ProbeWorld pw;
  pw.PutTools();
  // Opening the setup file fails with "permission denied": the reading goes on
  // at TESSARIN.PRM and the check, silently.
  startup::RunFrom(pw.prog, Entry::kSetupFileReading,
                   With(Entry::kSetupFileReading, Failing<30, 70>));
  EXPECT_EQ(Reached(), std::vector<Entry>{Entry::kMainScreen});
  EXPECT_TRUE(pw.con.Tones().empty());
  EXPECT_EQ(pw.prog.run.exit_status, 0);
}

TEST(ErrorTrap, PrinterNotReadyGoesBackToTheBrowserWithTheMessageRemoved) {
  ProbeWorld pw;
  startup::HandlerTable t = With(Entry::kPrintListing, Failing<1000, 24>);
  Preset() = kPrintResult;
  t[static_cast<size_t>(Entry::kTileBrowser)] = [](Program& p) {
    if (Preset() == kPrintResult) {
      Preset() = kExitResult;
      return startup::DispatchBrowseResult(p, kPrintResult);
    }
    Reached().push_back(Entry::kTileBrowser);
    return startup::ProgramExit(p);
  };
  Scribble(pw.con);
  startup::RunFrom(pw.prog, Entry::kTileBrowser, t);
  ASSERT_EQ(pw.con.shots.size(), 1u);  // the message's 3 seconds
  EXPECT_EQ(pw.con.shots[0].seconds, 3.0);
  EXPECT_NE(pw.con.shots[0].screen.find(" Printer Not Ready!"), std::string::npos);
  EXPECT_EQ(Reached(), std::vector<Entry>{Entry::kTileBrowser});
  EXPECT_EQ(pw.prog.run.exit_status, 0);
}

TEST(ErrorTrap, PrinterMessageIsBlankedInColourSevenOnZero) {
  ProbeWorld pw;
  Scribble(pw.con);
  // Calling the trap directly skips program exit, which would clear the whole screen and hide what
  // the trap itself blanked.
  const Entry next = startup::Trap(pw.prog, 25, 1000);
  EXPECT_EQ(next, Entry::kTileBrowser);
  for (int c = 38; c <= 72; ++c) {
    const platform::Cell& cell = pw.con.CellAt(21, c);
    EXPECT_EQ(cell.ch, ' ') << c;
    EXPECT_EQ(cell.fg, 7) << c;
    EXPECT_EQ(cell.bg, 0) << c;
  }
  EXPECT_EQ(pw.con.CellAt(21, 37).ch, '#');
  EXPECT_EQ(pw.con.CellAt(21, 73).ch, '#');
}

TEST(ErrorTrap, MissingTileFileAfterExtractionEndsTheProgram) {
  ProbeWorld pw;
  pw.prog.run.current_tile_set = "DRAGONS";
  const Entry next = startup::Trap(pw.prog, 53, 100);
  EXPECT_EQ(next, Entry::kProgramExit);
  EXPECT_EQ(pw.prog.run.exit_status, 1);
  ASSERT_EQ(pw.con.shots.size(), 1u);
  // The message starts at column 4, index 3 here, and is 45 characters long. Its first 16 come
  // before the file name, so column 20 below is the D of DRAGONS.
  EXPECT_EQ(pw.con.shots[0].row22.substr(3, 45), "Unable to find: DRAGONS.TIL from TESSTILE.ZIP");
  EXPECT_EQ(pw.con.shots[0].At22(20).fg, 27);
}

TEST(ErrorTrap, AFailureWhileTheTrapWorksEndsTheProgramWithItsNumber) {
  ProbeWorld pw;
  // Two lines are too few, so the reading fails and the trap begins its message. The tone then
  // throws 57, which replaces the first error, and the pause is not reached, so there are no
  // shots.
  pw.w.Write("SELKORAN.PRM", "1\r\n2\r\n");
  pw.con.fail_tone = 57;  // the corrupt file message's tone fails
  Scribble(pw.con);
  pw.Run(Entry::kSetupFileReading);
  EXPECT_EQ(pw.prog.trap.failure, 57);
  EXPECT_EQ(pw.prog.run.exit_status, 1);
  EXPECT_TRUE(pw.con.shots.empty());
  EXPECT_TRUE(ScreenIsBlankWhiteOnBlack(pw.con));  // program exit still ran
}

TEST(ErrorTrap, AnEntryPointWithoutAFunctionIsAFatalError) {
  ProbeWorld pw;
  std::string row19;
  pw.con.Then([&] { row19 = pw.con.RowUtf8(19, 7, 26); }).Key('x');
  // No handler runs to set a site, so the box shows the 70 left here, with error 5 for the missing
  // function.
  pw.prog.site = 70;
  startup::RunFrom(pw.prog, Entry::kOptionEditor, With(Entry::kOptionEditor, nullptr));
  EXPECT_EQ(row19, "Error:  5 , @ Line  70    ");
  EXPECT_EQ(pw.prog.run.exit_status, 1);
}

TEST(ErrorTrap, TheFailedStepsSiteStaysForTheTrap) {
  // A shared routine with its own site number (the log append, 8099) leaves that
  // number in place when it fails, so the box names it.
  ProbeWorld pw;
  std::string row19;
  pw.con.Then([&] { row19 = pw.con.RowUtf8(19, 7, 26); }).Key('x');
  // With logging off the append would do nothing and the run would end without an error.
  pw.prog.log.enabled = true;
  startup::RunFrom(pw.prog, Entry::kMainScreen, With(Entry::kMainScreen, [](Program& p) {
                     // Overwritten by the append; the box would show 4070 if the number were
                     // restored on failure.
                     p.site = 4070;
                     archive::LogAppend(p, "zip.out");  // there is no zip.out
                     return Entry::kProgramExit;
                   }));
  EXPECT_EQ(row19, "Error:  53 , @ Line  8099 ");
}

}  // namespace
}  // namespace sk::test
