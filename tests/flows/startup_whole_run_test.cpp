// The whole program through the real entry points: start-up on a folder with a
// tile archive and the bundled programs, the main screen, the browser and back.
#include <gtest/gtest.h>

#include "console/prompts.h"
#include "flows/startup_probe.h"
#include "startup/main_loop.h"

namespace sk::test {
namespace {

namespace scan = platform::scan;

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

struct WholeRun : ::testing::Test {
  ProbeWorld pw;
  void SetUp() override { pw.w.MakeArchive({{"DRAGONS.TIL", "tiles"}, {"ROSES.TIL", "tiles"}}); }
  void Run(const char* command_line) {
    pw.prog.run.command_line = command_line;
    startup::RunFrom(pw.prog, Entry::kStartUp, startup::DefaultHandlers());
  }
};

TEST(DefaultHandlers, EveryEntryPointHasItsFunction) {
  const startup::HandlerTable t = startup::DefaultHandlers();
  for (size_t i = 0; i < t.size(); ++i)
    EXPECT_NE(t[i], nullptr) << EntryName(static_cast<Entry>(i));
  EXPECT_EQ(t[static_cast<size_t>(Entry::kProgramExit)], &startup::ProgramExit);
  EXPECT_EQ(t[static_cast<size_t>(Entry::kTileBrowser)], &startup::TileBrowser);
  EXPECT_EQ(t[static_cast<size_t>(Entry::kSetupScreen)], &startup::SetupScreen);
}

TEST_F(WholeRun, FirstStartShowsTheArchivesTileSetsAndEndsOnE) {
  std::string list;
  pw.con.Then([&] { list = pw.con.Dump(); }).Type("e");
  Run("");
  EXPECT_NE(list.find("DRAGONS"), std::string::npos) << list;
  EXPECT_NE(list.find("ROSES"), std::string::npos) << list;
  EXPECT_EQ(pw.prog.run.exit_status, 0);
  EXPECT_FALSE(pw.w.Exists("SELKORAN.PRM"));
  EXPECT_FALSE(pw.w.Exists("ZIP.LOG"));
  EXPECT_EQ(pw.con.RowUtf8(1), std::string(80, ' '));
}

TEST(WholeRunWaysOut, QAndF10LeaveAsEDoes) {
  for (const bool f10 : {false, true}) {
    SCOPED_TRACE(f10 ? "F10" : "q");
    ProbeWorld pw;
    pw.w.MakeArchive({{"DRAGONS.TIL", "tiles"}});
    bool listed = false;
    pw.con.Then([&] { listed = pw.con.Dump().find("DRAGONS") != std::string::npos; });
    if (f10)
      pw.con.Scan(scan::kF10);
    else
      pw.con.Type("q");
    pw.prog.run.command_line = "";
    startup::RunFrom(pw.prog, Entry::kStartUp, startup::DefaultHandlers());
    EXPECT_TRUE(listed);
    EXPECT_EQ(pw.prog.run.exit_status, 0);
    EXPECT_EQ(pw.con.Pending(), 0u);
    EXPECT_EQ(pw.con.RowUtf8(1), std::string(80, ' '));  // the screen cleared as on E
  }
}

// More tile sets than the list holds: the message line says so after the load, and
// the printed listing's last page in one line; at exactly 399 sets nothing is said.
TEST(WholeRunLeftOut, SetsBeyondTheListAreToldOnScreenAndOnPaper) {
  const std::string notice = "399 of 450 tile sets are listed (the list holds 400)";
  for (const int sets : {450, 399}) {
    SCOPED_TRACE(sets);
    ProbeWorld pw;
    std::vector<std::pair<std::string, std::string>> members;
    for (int i = 1; i <= sets; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "T%04d.TIL", i);
      members.push_back({name, "tiles"});
    }
    pw.w.MakeArchive(members);
    std::string browsing;
    pw.con.Then([&] { browsing = pw.con.Dump(); }).Scan(scan::kF2).Type("e");
    pw.prog.run.command_line = "";
    startup::RunFrom(pw.prog, Entry::kStartUp, startup::DefaultHandlers());
    EXPECT_EQ(pw.prog.run.exit_status, 0);
    EXPECT_EQ(pw.prog.index.tiles.sets_found, sets);
    const std::string job = pw.w.Read("printer.out");
    const PauseShot* shown = nullptr;
    for (const auto& shot : pw.con.shots)
      if (shot.row22.find(notice) != std::string::npos) shown = &shot;
    if (sets == 399) {
      EXPECT_EQ(shown, nullptr);
      EXPECT_EQ(job.find("tile sets are listed"), std::string::npos);
      EXPECT_EQ(job.size(), 2u * (77 + 74 + 1 + 50 * 77 + 53 * 2 + 1));  // two plain pages
      continue;
    }
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->seconds, console::kNoticeSeconds);
    EXPECT_EQ(shown->At22(4).ch, '3');  // from column 4
    EXPECT_EQ(shown->At22(4).fg, 15);
    EXPECT_EQ(shown->At22(4).bg, 0);
    // Gone before the browser waits; the list holds the first 399.
    EXPECT_EQ(browsing.find(notice), std::string::npos);
    EXPECT_NE(browsing.find("T0001"), std::string::npos);
    EXPECT_EQ(pw.prog.index.tiles.At(400).name, "T0399");
    // The last of two pages ends with the line, then the form feed.
    EXPECT_EQ(Count(job, "\f"), 2);
    const std::string end = "   " + notice + "\r\n\f";
    ASSERT_GE(job.size(), end.size());
    EXPECT_EQ(job.substr(job.size() - end.size()), end);
    EXPECT_EQ(Count(job, notice), 1);
  }
}

TEST_F(WholeRun, F6OnTheSetupScreenShowsTheBrowserWithoutAReload) {
  // With the log on, every index load appends one archive listing to ZIP.LOG.
  std::string second_list;
  // clang-format off
  pw.con.Scan(scan::kF5)                         // "$setup"
      .Type("elsewhere").Enter().Scan(scan::kF6)  // edits thrown away
      .Then([&] { second_list = pw.con.Dump(); })
      .Scan(scan::kF5).Scan(scan::kF9)            // saving reads everything again
      .Type("e");
  // clang-format on
  Run("/z");
  EXPECT_NE(second_list.find("DRAGONS"), std::string::npos);
  EXPECT_EQ(pw.prog.setup.tool_paths[Tool::kGame], "Z:\\");
  const std::string log = pw.w.Read("ZIP.LOG");
  EXPECT_EQ(Count(log, "DRAGONS.TIL"), 2) << log;  // the first load and the one after saving
  EXPECT_EQ(pw.w.Read("SELKORAN.PRM"), "Z:\\\r\n\r\nZ:\\\r\nZ:\\\r\nZ:\\\r\n");
  EXPECT_EQ(pw.prog.run.exit_status, 0);
}

TEST_F(WholeRun, ASavedSetupIsReadBackOnTheNextStart) {
  pw.w.MakeDir("GAMES");
  pw.w.Write("GAMES/TESSARIN.EXE", "");
  pw.w.Write("SELKORAN.PRM", "c:\\games\\\r\n\r\nz:\\\r\nz:\\\r\nz:\\\r\n");
  pw.con.Type("e");
  Run("");
  EXPECT_EQ(pw.prog.setup.tool_paths[Tool::kGame], "C:\\GAMES\\");
  EXPECT_EQ(pw.prog.setup.tool_paths[Tool::kUnzip], "Z:\\");
  EXPECT_EQ(pw.prog.run.exit_status, 0);
}

}  // namespace
}  // namespace sk::test
