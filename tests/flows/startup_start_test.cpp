// The start sequence: command-line switches, the display kind, the PATH table,
// the operation log and a failure during start-up.
#include <gtest/gtest.h>

#include "flows/startup_probe.h"

namespace sk::test {
namespace {

struct SwitchCase {
  const char* command_line;
  bool logging;
  bool colour;
};

// A switch is a whole word of the upper-cased line; a word that merely contains
// "/Z" (a path, "/ZM") switches nothing.
TEST(StartUp, SwitchesAreWholeWordsOfTheUpperCasedCommandLine) {
  const SwitchCase cases[] = {
      {"", false, true},     {"/z", true, true},    {"/m", false, false},   {"/ZM", false, true},
      {"/Z/M", true, false}, {"x/zy", false, true}, {"/M /Z", true, false}, {"/ z", false, true},
      {"Z M", false, true},  {"/z/m", true, false},
  };
  for (const auto& c : cases) {
    ProbeWorld pw;
    pw.con.SetVideoMode(3);
    pw.prog.run.command_line = c.command_line;
    EXPECT_EQ(startup::StartUp(pw.prog), Entry::kSetupFileReading);
    const std::string label = std::string("command line \"") + c.command_line + "\"";
    EXPECT_EQ(pw.prog.log.enabled, c.logging) << label;
    EXPECT_EQ(pw.prog.log.redirection_suffix, c.logging ? " > zip.out" : " > nul") << label;
    EXPECT_EQ(pw.w.Exists("ZIP.LOG"), c.logging) << label;
    EXPECT_EQ(pw.prog.run.colour_display, c.colour) << label;
    EXPECT_EQ(pw.prog.ui.cmap[kLightRed], c.colour ? 12 : 0) << label;
    EXPECT_EQ(pw.prog.ui.cmap.accent2, c.colour ? 14 : 0) << label;
    // /M on a colour display: the screen is drawn as a monochrome one draws it.
    EXPECT_EQ(pw.con.Monochrome(), !c.colour) << label;
  }
}

TEST(StartUp, MonochromeVideoModesGiveTheMonochromeMap) {
  for (int mode : {0, 1, 2, 3, 4, 7, 15, 16, 17, 18}) {
    ProbeWorld pw;
    pw.con.SetVideoMode(mode);
    startup::StartUp(pw.prog);
    const bool mono = mode == 0 || mode == 2 || mode == 7 || mode == 15 || mode == 17;
    EXPECT_EQ(pw.prog.run.colour_display, !mono) << "mode " << mode;
    EXPECT_EQ(pw.prog.ui.cmap[kCyan], mono ? 7 : 3) << "mode " << mode;
  }
}

TEST(StartUp, SetsTheInitialStateAndTheTables) {
  ProbeWorld pw;
  pw.prog.run.command_line = "/zx";
  pw.prog.index.sort_order = SortOrder::kByDate;
  pw.prog.index.tiles.count = 7;
  pw.prog.index.builtin_arg_flag = true;
  startup::StartUp(pw.prog);
  EXPECT_EQ(pw.prog.run.command_line, "/ZX");
  EXPECT_EQ(pw.prog.index.sort_order, SortOrder::kByName);
  EXPECT_EQ(pw.prog.index.tiles.count, 0);
  EXPECT_FALSE(pw.prog.index.builtin_arg_flag);
  // The option table is loaded: every switch cell but the colour row's is filled.
  EXPECT_EQ(pw.prog.params.options[0].sw, "-H");
  EXPECT_EQ(pw.prog.params.options[10].sw, "-F");
  // The PATH table follows the DOS PATH, Z: first.
  ASSERT_FALSE(pw.prog.run.path_dirs.empty());
  EXPECT_EQ(pw.prog.run.path_dirs[0], "Z:\\");
  EXPECT_EQ(pw.prog.run.path_dirs, startup::SplitPath(pw.w.fs->DosPathVariable()));
  for (const auto& d : pw.prog.run.path_dirs) EXPECT_EQ(d.back(), '\\');
}

TEST(StartUp, TheMouseGoesToTheBottomRightCell) {
  ProbeWorld pw;
  startup::StartUp(pw.prog);
  EXPECT_TRUE(pw.prog.ui.mouse.present);
  EXPECT_EQ(pw.con.Mouse().Row(), 25);
  EXPECT_EQ(pw.con.Mouse().Col(), 80);
}

TEST(StartUp, WithoutAMouseNothingIsPlaced) {
  ProbeWorld pw;
  pw.con.SetMouseInstalled(false);
  const int row = pw.con.Mouse().Row();
  startup::StartUp(pw.prog);
  EXPECT_FALSE(pw.prog.ui.mouse.present);
  EXPECT_EQ(pw.con.Mouse().Row(), row);
}

TEST(StartUp, AFailureWhileCreatingTheLogIsFatalAtSiteZero) {
  ProbeWorld pw;
  pw.w.MakeDir("ZIP.LOG");  // a folder where the log should go
  pw.prog.run.command_line = "/Z";
  std::string row19;
  pw.con.Then([&] { row19 = pw.con.RowUtf8(19, 7, 26); }).Key('x');
  pw.Run(Entry::kStartUp);
  ASSERT_EQ(row19.rfind("Error:  ", 0), 0u) << row19;
  EXPECT_NE(row19.find(", @ Line  0 "), std::string::npos) << row19;
  EXPECT_EQ(pw.prog.run.exit_status, 1);
  EXPECT_TRUE(Reached().empty());
}

TEST(StartUp, AFirstStartFindsTheBundledProgramsOnZ) {
  ProbeWorld pw;
  pw.PutTools({"TESSTILE.ZIP"});
  pw.Run(Entry::kStartUp);
  EXPECT_EQ(Reached(), std::vector<Entry>{Entry::kMainScreen});
  EXPECT_EQ(pw.prog.setup.tool_paths.rows,
            (std::array<std::string, 5>{"Z:\\", "", "Z:\\", "Z:\\", "Z:\\"}));
  EXPECT_FALSE(pw.w.Exists("SELKORAN.PRM"));
}

TEST(StartUp, AFirstStartInAnEmptyFolderShowsUnableToFindAndTheSetupScreen) {
  ProbeWorld pw;
  std::string row7;
  pw.con.Then([&] { row7 = pw.con.RowUtf8(7, 18, 46); }).Esc();
  pw.Run(Entry::kStartUp);
  ASSERT_FALSE(pw.con.shots.empty());
  EXPECT_EQ(pw.con.shots[0].row22.substr(3, 28), "Unable to find: TESSTILE.ZIP");
  EXPECT_EQ(row7, "Setup Drive and Paths for the following files:");
  EXPECT_TRUE(pw.prog.setup.forced);
}

}  // namespace
}  // namespace sk::test
