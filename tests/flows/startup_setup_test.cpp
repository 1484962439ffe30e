// The setup file reading, the TESSARIN.PRM reading and the five-file check, run
// through the main loop on a real folder.
#include <gtest/gtest.h>

#include "flows/startup_probe.h"

namespace sk::test {
namespace {

using startup::HandlerTable;

const std::string kBlank74(74, ' ');

TEST(SetupReading, NoSetupFileAndAllFilesHereGoesStraightToTheMainScreen) {
  ProbeWorld pw;
  pw.PutTools();
  pw.Run(Entry::kSetupFileReading);
  EXPECT_EQ(Reached(), std::vector<Entry>{Entry::kMainScreen});
  EXPECT_FALSE(pw.w.Exists("SELKORAN.PRM"));
  EXPECT_TRUE(pw.con.Tones().empty());
  EXPECT_TRUE(pw.con.shots.empty());
  EXPECT_FALSE(pw.prog.setup.forced);
  for (const auto& path : pw.prog.setup.tool_paths) EXPECT_EQ(path, "");
  EXPECT_EQ(pw.prog.run.exit_status, 0);
}

TEST(SetupReading, AFileFoundInAPathFolderKeepsThatFolderInMemoryOnly) {
  ProbeWorld pw;
  pw.PutTools({"TESSARIN.EXE", "TESSTILE.ZIP", "PKUNZIP.EXE", "PKZIP.EXE"});
  pw.w.MakeDir("empty");
  pw.PutTools({"SORT.EXE"}, "Dos");
  pw.prog.run.path_dirs = {"C:\\EMPTY\\", "C:\\NOWHERE\\", "C:\\Dos\\", "C:\\LATER\\"};
  pw.PutTools({"SORT.EXE"}, "LATER");
  pw.Run(Entry::kSetupFileReading);
  EXPECT_EQ(Reached(), std::vector<Entry>{Entry::kMainScreen});
  // The first folder that has it, case kept.
  EXPECT_EQ(pw.prog.setup.tool_paths[Tool::kSort], "C:\\Dos\\");
  EXPECT_EQ(pw.prog.setup.tool_paths[Tool::kGame], "");
  EXPECT_FALSE(pw.w.Exists("SELKORAN.PRM"));
  EXPECT_TRUE(pw.con.shots.empty());
}

TEST(SetupReading, EachFileIsSearchedOnItsOwnAfterAnEarlierOneWasFoundInPath) {
  ProbeWorld pw;
  pw.PutTools({"TESSTILE.ZIP", "PKZIP.EXE"});
  pw.PutTools({"TESSARIN.EXE"}, "GAME");
  pw.PutTools({"PKUNZIP.EXE", "SORT.EXE"}, "TOOLS");
  pw.prog.run.path_dirs = {"C:\\TOOLS\\", "C:\\GAME\\"};
  pw.Run(Entry::kSetupFileReading);
  EXPECT_EQ(Reached(), std::vector<Entry>{Entry::kMainScreen});
  EXPECT_EQ(pw.prog.setup.tool_paths.rows,
            (std::array<std::string, 5>{"C:\\GAME\\", "", "C:\\TOOLS\\", "", "C:\\TOOLS\\"}));
}

TEST(SetupReading, SetupFileLinesAreTrimmedAndUpperCased) {
  ProbeWorld pw;
  pw.PutTools({"TESSARIN.EXE"}, "GAMES");
  pw.PutTools({"TESSTILE.ZIP", "PKUNZIP.EXE", "PKZIP.EXE", "SORT.EXE"});
  pw.w.Write("SELKORAN.PRM", "c:\\games\\ \r\n   \r\n\r\n\r\n\r\nignored\r\n");
  pw.Run(Entry::kSetupFileReading);
  EXPECT_EQ(Reached(), std::vector<Entry>{Entry::kMainScreen});
  EXPECT_EQ(pw.prog.setup.tool_paths.rows,
            (std::array<std::string, 5>{"C:\\GAMES\\", "", "", "", ""}));
}

TEST(SetupReading, AFourLineSetupFileEndsTheProgramWithTheFlashingMessage) {
  ProbeWorld pw;
  pw.PutTools();
  pw.w.Write("SELKORAN.PRM", "\r\n\r\n\r\n\r\n");
  // A key during the third pause shortens that pause only.
  pw.con.At(2500).Key('x');
  pw.Run(Entry::kSetupFileReading);
  EXPECT_TRUE(Reached().empty());
  EXPECT_EQ(pw.prog.run.exit_status, 1);
  ASSERT_FALSE(pw.con.Tones().empty());
  EXPECT_EQ(pw.con.Tones()[0].hz, 1000);
  EXPECT_EQ(pw.con.Tones()[0].ticks, 6);
  ASSERT_EQ(pw.con.shots.size(), 8u);
  const std::string message = "Setup file corrupted!  Delete SELKORAN.PRM and re-run.";
  for (size_t i = 0; i < 8; ++i) {
    const PauseShot& s = pw.con.shots[i];
    EXPECT_EQ(s.seconds, 1.0);
    EXPECT_EQ(s.row22.substr(3, message.size()), message) << "pass " << i + 1;
    EXPECT_EQ(s.cell.fg, i % 2 == 0 ? 14 : 12) << "pass " << i + 1;
    EXPECT_EQ(s.cell.bg, 0);
  }
  EXPECT_EQ(pw.con.shots[3].at_ms, 2500);  // pass 4 began when the key came
  EXPECT_EQ(pw.con.NowMs(), 2500 + 5 * 1000);
  // Program exit: the screen is cleared in white on black.
  EXPECT_EQ(pw.con.RowUtf8(22), std::string(80, ' '));
}

TEST(SetupReading, OnAMonochromeDisplayTheSecondColourIsBlack) {
  ProbeWorld pw;
  pw.prog.ui.cmap = console::BuildColourMap(false);
  pw.w.Write("SELKORAN.PRM", "only one line\r\n");
  pw.Run(Entry::kSetupFileReading);
  ASSERT_EQ(pw.con.shots.size(), 8u);
  EXPECT_EQ(pw.con.shots[0].cell.fg, 15);
  EXPECT_EQ(pw.con.shots[1].cell.fg, 0);
}

TEST(PrmReading, ABlankFirstLineWarnsForFiveSecondsOrUntilAKey) {
  ProbeWorld pw;
  pw.PutTools();
  pw.w.Write("TESSARIN.PRM", "   \r\n-X\r\n");
  pw.con.At(1200).Key('k');
  pw.Run(Entry::kPrmReading);
  EXPECT_EQ(Reached(), std::vector<Entry>{Entry::kMainScreen});
  ASSERT_EQ(pw.con.shots.size(), 1u);
  const PauseShot& s = pw.con.shots[0];
  EXPECT_EQ(s.seconds, 5.0);
  const std::string text =
      "{ TESSARIN.PRM } file has no parameters on line one:  will use defaults!";
  EXPECT_EQ(s.row22.substr(3, text.size()), text);
  ASSERT_EQ(pw.con.Tones().size(), 1u);
  EXPECT_EQ(pw.con.Tones()[0].hz, 60);
  EXPECT_EQ(pw.con.Tones()[0].ticks, 3);
  EXPECT_EQ(pw.con.NowMs(), 1200);
  EXPECT_EQ(pw.prog.setup.prm_line, "");
  EXPECT_EQ(pw.prog.setup.active_param_line, "");
  EXPECT_FALSE(pw.prog.setup.prm_active);
  // The message line is blanked afterwards.
  EXPECT_EQ(pw.con.RowUtf8(22, 4, 74), kBlank74);
}

TEST(PrmReading, TheWarningHighlightsTheNameInsideTheBraces) {
  ProbeWorld pw;
  pw.PutTools();
  pw.w.Write("TESSARIN.PRM", "\r\n");
  pw.Run(Entry::kPrmReading);
  ASSERT_EQ(pw.con.shots.size(), 1u);
  const PauseShot& s = pw.con.shots[0];
  // "{" at column 4 and "}" at column 19 plain (entry 15), the text between in entry 27.
  EXPECT_EQ(s.At22(4).ch, '{');
  EXPECT_EQ(s.At22(4).fg, 15);
  for (int col = 5; col <= 18; ++col) EXPECT_EQ(s.At22(col).fg, 27) << "column " << col;
  EXPECT_EQ(s.At22(19).ch, '}');
  EXPECT_EQ(s.At22(19).fg, 15);
  EXPECT_EQ(s.At22(30).fg, 15);
}

struct PrmCase {
  const char* file;  // nullptr: no file
  const char* prm_line;
  const char* active;
  bool flag;
  bool warned;
};

TEST(PrmReading, FirstLineDecidesTheActiveParameterLine) {
  const PrmCase cases[] = {
      {nullptr, "", "", false, false},
      {"", "", "", false, false},  // zero bytes: no line at all, no warning
      {"\r\n", "", "", false, true},
      {"  -x -y \r\nsecond\r\n", "-X -Y", "-X -Y", true, false},
      {"-x -u\r\n", "-X -U", "", false, false},
      {"-B2 -U -T5\r\n", "-B2 -U -T5", "", false, false},
      {"-t30", "-T30", "-T30", true, false},  // no line end
  };
  for (const auto& c : cases) {
    ProbeWorld pw;
    pw.PutTools();
    if (c.file) pw.w.Write("TESSARIN.PRM", c.file);
    pw.prog.setup.active_param_line = "stale";
    pw.prog.setup.prm_active = true;
    pw.prog.params.options_loaded = true;
    pw.Run(Entry::kPrmReading);
    const std::string label = c.file ? c.file : "(none)";
    EXPECT_EQ(Reached(), std::vector<Entry>{Entry::kMainScreen}) << label;
    EXPECT_EQ(pw.prog.setup.prm_line, c.prm_line) << label;
    EXPECT_EQ(pw.prog.setup.active_param_line, c.active) << label;
    EXPECT_EQ(pw.prog.setup.prm_active, c.flag) << label;
    EXPECT_FALSE(pw.prog.params.options_loaded) << label;
    EXPECT_EQ(!pw.con.shots.empty(), c.warned) << label;
  }
}

TEST(FiveFileCheck, AFileFoundNowhereShowsUnableToFindAndForcesTheSetupScreen) {
  ProbeWorld pw;
  pw.PutTools({"TESSTILE.ZIP", "PKUNZIP.EXE", "PKZIP.EXE", "SORT.EXE"});
  pw.w.MakeDir("A");
  pw.prog.run.path_dirs = {"C:\\A\\", "\\"};
  pw.con.Esc();  // leaves the setup screen
  pw.Run(Entry::kSetupFileReading);
  ASSERT_GE(pw.con.shots.size(), 1u);
  const PauseShot& s = pw.con.shots[0];
  EXPECT_EQ(s.seconds, 4.0);
  EXPECT_EQ(s.row22.substr(3, 74), "Unable to find: TESSARIN.EXE" + std::string(74 - 28, ' '));
  EXPECT_EQ(s.At22(4).fg, 15);
  EXPECT_EQ(s.At22(20).ch, 'T');
  EXPECT_EQ(s.At22(20).fg, 27);  // the name blinks in light cyan
  ASSERT_FALSE(pw.con.Tones().empty());
  EXPECT_EQ(pw.con.Tones()[0].hz, 60);
  EXPECT_TRUE(pw.prog.setup.forced);
  EXPECT_EQ(pw.prog.setup.mode, SetupMode::kPaths);
  EXPECT_TRUE(Reached().empty());  // Esc on the setup screen: program exit
  EXPECT_EQ(pw.prog.run.exit_status, 0);
  EXPECT_FALSE(pw.w.Exists("SELKORAN.PRM"));
}

TEST(FiveFileCheck, WithAnEmptyPathTableTheMissingFileIsReportedAtOnce) {
  ProbeWorld pw;
  pw.PutTools({"TESSARIN.EXE", "TESSTILE.ZIP", "PKUNZIP.EXE", "SORT.EXE"});
  pw.con.Esc();
  pw.Run(Entry::kFiveFileCheck);
  ASSERT_GE(pw.con.shots.size(), 1u);
  EXPECT_EQ(pw.con.shots[0].row22.substr(3, 27), "Unable to find: PKZIP.EXE  ");
  EXPECT_TRUE(pw.prog.setup.forced);
}

TEST(FiveFileCheck, AFolderOfTheFilesNameCountsAsMissing) {
  ProbeWorld pw;
  pw.PutTools({"TESSARIN.EXE", "PKUNZIP.EXE", "PKZIP.EXE", "SORT.EXE"});
  pw.w.MakeDir("TESSTILE.ZIP");
  pw.PutTools({"TESSTILE.ZIP"}, "ARCHIVE");
  pw.prog.run.path_dirs = {"C:\\ARCHIVE\\"};
  pw.Run(Entry::kFiveFileCheck);
  EXPECT_EQ(Reached(), std::vector<Entry>{Entry::kMainScreen});
  EXPECT_EQ(pw.prog.setup.tool_paths[Tool::kArchive], "C:\\ARCHIVE\\");
}

// A setup file path that no command line could hold is never used, even when the
// file is there: the PATH folders are searched instead, then the setup screen.
TEST(FiveFileCheck, APathThatCannotGoIntoACommandLineCountsAsNone) {
  struct Case {
    const char* line;    // line 2 of the setup file
    const char* folder;  // where the archive is, the folder that line names
    bool in_path;        // a PATH folder holds an archive as well
    const char* path;    // path 2 afterwards ("" when the setup screen came)
  };
  const Case cases[] = {
      {"C:\\GAMES\\MY DIR\\", "GAMES/MY DIR", true, "C:\\STORE\\"},
      {"c:\\games\\my dir\\", "GAMES/MY DIR", false, ""},
      {"C:\\A>B\\", "A>B", true, "C:\\STORE\\"},
      {"C:\\A<B\\", "A<B", false, ""},
      {"C:\\A|B\\", "A|B", true, "C:\\STORE\\"},
      {"C:\\GAMES\\MY\tDIR\\", "GAMES/MY\tDIR", true, "C:\\STORE\\"},  // a tab splits too
      {"\tC:\\GAMES\\", "GAMES", true, "C:\\STORE\\"},                 // and is no blank to trim
      {"  C:\\GAMES\\  ", "GAMES", true, "C:\\GAMES\\"},  // blanks at the ends are trimmed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ProbeWorld pw;
    pw.PutTools({"TESSARIN.EXE", "PKUNZIP.EXE", "PKZIP.EXE", "SORT.EXE"});
    pw.PutTools({"TESSTILE.ZIP"}, c.folder);
    if (c.in_path) pw.PutTools({"TESSTILE.ZIP"}, "STORE");
    pw.prog.run.path_dirs = {"C:\\EMPTY\\", "C:\\STORE\\"};
    pw.w.MakeDir("EMPTY");
    pw.w.Write("SELKORAN.PRM", std::string("\r\n") + c.line + "\r\n\r\n\r\n\r\n");
    pw.con.Esc();  // leaves the setup screen when it comes
    pw.Run(Entry::kSetupFileReading);
    const bool found = c.path[0] != '\0';
    if (found) {
      EXPECT_EQ(Reached(), std::vector<Entry>{Entry::kMainScreen});
      EXPECT_EQ(pw.prog.setup.tool_paths[Tool::kArchive], c.path);
      EXPECT_FALSE(pw.prog.setup.forced);
    } else {
      EXPECT_TRUE(Reached().empty());  // the setup screen, left with Esc
      EXPECT_TRUE(pw.prog.setup.forced);
      ASSERT_GE(pw.con.shots.size(), 1u);
      EXPECT_EQ(pw.con.shots[0].row22.substr(3, 28), "Unable to find: TESSTILE.ZIP");
    }
  }
}

}  // namespace
}  // namespace sk::test
