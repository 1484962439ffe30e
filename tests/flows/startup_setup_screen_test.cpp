// The setup screen driven by scripted keys: its layout, the field loop, saving,
// F6, the shell escape and a failed save.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "flows/startup_probe.h"
#include "platform/screen/text_grid.h"

namespace sk::test {
namespace {

namespace scan = platform::scan;
using Paths = std::array<std::string, 5>;

std::string Fit(const std::string& s, size_t n) {
  std::string out = s.substr(0, n);
  out.resize(n, ' ');
  return out;
}

// The field whose marker is shown: the row of column 38 that holds character 16.
int MarkedField(const platform::VirtualConsole& con) {
  int found = 0;
  for (int i = 1; i <= 5; ++i)
    if (con.CellAt(i + 9, 38).ch == 0x10) found = found == 0 ? i : -1;
  return found;
}

struct SetupScreenTest : ::testing::Test {
  ProbeWorld pw;
  ProbeConsole& con() { return pw.con; }
  Program& p() { return pw.prog; }
  // Enters the setup screen as "$setup" does, with all five files present here.
  void RunSetup() {
    pw.PutTools();
    pw.Run(Entry::kSetupForPaths);
  }
  std::vector<int> marks;
  void NoteMark() {
    con().Then([this] { marks.push_back(MarkedField(con())); });
  }
};

TEST_F(SetupScreenTest, LayoutOfRowsSixToTwentyOne) {
  p().setup.tool_paths = {"C:\\GAMES\\", "", "Z:\\", "A-PATH-LONGER-THAN-THIRTY-FIVE-CHARACTERS\\",
                          "\\"};
  std::map<int, std::string> rows;  // row -> columns 15 to 65
  std::map<int, std::string> wide;  // row -> columns 15 to 74
  con()
      .Then([&] {
        for (int r = 6; r <= 21; ++r) rows[r] = con().RowUtf8(r, 15, 51);
        for (int r = 10; r <= 14; ++r) wide[r] = con().RowUtf8(r, 15, 60);
      })
      .Esc();
  RunSetup();
  ASSERT_EQ(rows.size(), 16u);
  std::string line;
  for (int i = 0; i < 49; ++i) line += "═";
  EXPECT_EQ(rows[6], "╔" + line + "╗");
  EXPECT_EQ(rows[7], "║  Setup Drive and Paths for the following files: ║");
  EXPECT_EQ(rows[8], "╚" + line + "╝");
  EXPECT_EQ(rows[9], std::string(51, ' '));
  const char* names[] = {"TESSARIN.EXE", "TESSTILE.ZIP", "PKUNZIP.EXE", "PKZIP.EXE", "SORT.EXE"};
  for (int i = 1; i <= 5; ++i) {
    const std::string path = p().setup.tool_paths[ToolOfField(i)];
    const std::string marker = i == 1 ? "►" : " ";
    // columns 15-34 the number and name, 35-39 blanks with the marker at 38, 40-74 the path
    EXPECT_EQ(wide[i + 9], " " + std::to_string(i) + ".  " + Fit(names[i - 1], 13) + "  " + "   " +
                               marker + " " + Fit(path, 35))
        << "row " << i + 9;
  }
  EXPECT_EQ(rows[15], std::string(51, ' '));
  EXPECT_EQ(rows[18], "╔" + line + "╗");
  EXPECT_EQ(rows[19], "║   { ↑ ↓ }=Move  { F8 }=DosShell  { F9 }=Save    ║");
  EXPECT_EQ(rows[20], "║      {Esc}=Exit to Dos      { F6 }=No Changes   ║");
  EXPECT_EQ(rows[21], "╚" + line + "╝");
}

TEST_F(SetupScreenTest, ColoursOfTheFieldsAndTheMarker) {
  p().setup.tool_paths = {"C:\\GAMES\\", "", "", "", ""};
  std::vector<platform::Cell> cells;
  con()
      .Then([&] {
        for (auto [r, c] : {std::pair{7, 18},
                            {10, 15},
                            {10, 34},
                            {10, 35},
                            {10, 38},
                            {10, 40},
                            {10, 74},
                            {11, 40},
                            {19, 18},
                            {19, 21},
                            {19, 40},
                            {6, 15}})
          cells.push_back(con().CellAt(r, c));
      })
      .Esc();
  RunSetup();
  ASSERT_EQ(cells.size(), 12u);
  auto fgbg = [](const platform::Cell& c) { return std::pair<int, int>{c.fg, c.bg}; };
  EXPECT_EQ(fgbg(cells[0]), (std::pair{0, 3}));  // the heading, black on the box's cyan
  EXPECT_EQ(fgbg(cells[1]), (std::pair{0, 3}));  // the number and name column
  EXPECT_EQ(fgbg(cells[2]), (std::pair{0, 3}));
  EXPECT_EQ(fgbg(cells[3]), (std::pair{15, 0}));  // the path column
  EXPECT_EQ(cells[4].ch, 0x10);
  EXPECT_EQ(fgbg(cells[4]), (std::pair{30, 0}));  // the blinking marker
  EXPECT_EQ(fgbg(cells[5]), (std::pair{14, 4}));  // the field being edited: the highlight pair
  EXPECT_EQ(fgbg(cells[6]), (std::pair{14, 4}));
  EXPECT_EQ(fgbg(cells[7]), (std::pair{15, 0}));  // another field
  EXPECT_EQ(fgbg(cells[8]), (std::pair{0, 3}));   // key help, plain part
  EXPECT_EQ(cells[9].ch, 0x18);
  EXPECT_EQ(fgbg(cells[9]), (std::pair{4, 3}));   // the highlighted key
  EXPECT_EQ(fgbg(cells[11]), (std::pair{4, 3}));  // the double frame
}

TEST_F(SetupScreenTest, MarkerWrapsAroundTheFiveFields) {
  // clang-format off
  NoteMark();                                 // 1
  con().Scan(scan::kUp);  NoteMark();         // 5
  con().Type("x").Enter(); NoteMark();        // Enter on field 5: field 1
  con().Scan(scan::kF4); NoteMark();          // 4
  con().Scan(scan::kDown); NoteMark();        // 5
  con().Scan(scan::kDown); NoteMark();        // 1
  con().Enter(); NoteMark();                  // Enter without typing: 2
  con().Key(9); NoteMark();                   // Tab beeps, same field
  con().Scan(scan::kF1); NoteMark();          // 1: F1 keeps its meaning here
  // clang-format on
  con().Esc();
  RunSetup();
  EXPECT_EQ(marks, (std::vector<int>{1, 5, 1, 4, 5, 1, 2, 2, 1}));
  EXPECT_EQ(p().setup.tool_paths[Tool::kSort], "\\X\\");
  // Only the Tab beeped.
  ASSERT_EQ(con().Tones().size(), 1u);
  EXPECT_EQ(con().Tones()[0].hz, 1000);
  EXPECT_EQ(p().run.exit_status, 0);
  EXPECT_FALSE(pw.w.Exists("SELKORAN.PRM"));  // Esc saves nothing
}

TEST_F(SetupScreenTest, ScanCodesNumberedLikeEscEnterOrTextOnlyBeep) {
  p().setup.tool_paths = {"C:\\KEEP\\", "", "", "", ""};
  con().Scan(27).Scan(13).Scan(1);
  NoteMark();
  con().Esc();
  RunSetup();
  EXPECT_EQ(marks, std::vector<int>{1});
  EXPECT_EQ(p().setup.tool_paths[Tool::kGame], "C:\\KEEP\\");
  EXPECT_EQ(con().Tones().size(), 3u);
}

TEST_F(SetupScreenTest, TheFieldLeftIsRedrawnWithoutItsMarker) {
  p().setup.tool_paths = {"C:\\ONE\\", "", "", "", ""};
  std::vector<platform::Cell> left;
  con().Scan(scan::kDown).Then([&] { left = {con().CellAt(10, 38), con().CellAt(10, 40)}; }).Esc();
  RunSetup();
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[0].ch, ' ');
  EXPECT_EQ(left[1].ch, 'C');
  EXPECT_EQ(left[1].fg, 15);
  EXPECT_EQ(left[1].bg, 0);
}

struct EditCase {
  const char* keys;  // typed text, then Enter (empty: Enter alone)
  const char* before;
  const char* after;
};

TEST_F(SetupScreenTest, TypedTextReplacesThePathNormalised) {
  const EditCase cases[] = {
      {"games", "C:\\OLD\\", "\\GAMES\\"},
      {"   ", "C:\\OLD\\", ""},        // spaces only empty the field
      {"", "C:\\OLD\\", "C:\\OLD\\"},  // Enter alone keeps it
      {"", "   ", ""},                 // ... unless it holds only spaces
      {"\\", "", "\\"},
      {"b", "", "B:"},
      {"c:", "", "C:\\"},
  };
  for (const auto& c : cases) {
    ProbeWorld one;
    one.PutTools();
    one.prog.setup.tool_paths = {c.before, "", "", "", ""};
    one.con.Type(c.keys).Enter().Esc();
    one.Run(Entry::kSetupForPaths);
    EXPECT_EQ(one.prog.setup.tool_paths[Tool::kGame], c.after)
        << "typed \"" << c.keys << "\" over \"" << c.before << "\"";
  }
}

// Typing over a longer path: the field shows only what was typed (the text that
// will be stored), with the text cursor after it; before the first key the old
// path stands there with the cursor at its start.
TEST_F(SetupScreenTest, TypingOverALongerPathShowsOnlyTheTypedTextAndTheCursor) {
  p().setup.tool_paths = {"C:\\A-LONG-OLD-PATH\\GAMES\\", "", "", "", ""};
  std::string before, typed;
  bool cursor_before = false, cursor_typed = false;
  int col_before = 0, col_typed = 0;
  con()
      .Then([&] {
        before = con().RowUtf8(10, 40, 35);
        cursor_before = con().Grid().CursorVisible();
        col_before = con().Grid().CursorCol();
      })
      .Type("d:")
      .Then([&] {
        typed = con().RowUtf8(10, 40, 35);
        cursor_typed = con().Grid().CursorVisible();
        col_typed = con().Grid().CursorCol();
      })
      .Enter()
      .Esc();
  RunSetup();
  EXPECT_EQ(before, Fit("C:\\A-LONG-OLD-PATH\\GAMES\\", 35));
  EXPECT_TRUE(cursor_before);
  EXPECT_EQ(col_before, 40);
  EXPECT_EQ(typed, Fit("d:", 35));
  EXPECT_TRUE(cursor_typed);
  EXPECT_EQ(col_typed, 42);
  EXPECT_EQ(p().setup.tool_paths[Tool::kGame], "D:\\");
}

TEST_F(SetupScreenTest, EscAfterTypingBeepsAndDropsTheText) {
  p().setup.tool_paths = {"C:\\KEEP\\", "", "", "", ""};
  con().Type("new").Esc();  // key code 0: a beep, the same field
  NoteMark();
  con().Esc();
  RunSetup();
  EXPECT_EQ(p().setup.tool_paths[Tool::kGame], "C:\\KEEP\\");
  EXPECT_EQ(marks, std::vector<int>{1});
  EXPECT_EQ(con().Tones().size(), 1u);
}

TEST_F(SetupScreenTest, APathWithRedirectionCharactersOrAnInnerBlankIsRefused) {
  p().setup.tool_paths = {"C:\\KEEP\\", "", "", "", ""};
  for (const char* typed : {"a>b", "x<y", "p|q", "c:\\my games", " a b "}) {
    con().Type(typed).Enter();
    NoteMark();
  }
  // Blanks at the ends are trimmed, not refused.
  con().Type("  d:\\tiles  ").Enter();
  NoteMark();
  con().Esc();
  RunSetup();
  EXPECT_EQ(p().setup.tool_paths[Tool::kGame], "D:\\TILES\\");
  EXPECT_EQ(marks, (std::vector<int>{1, 1, 1, 1, 1, 2}));
  EXPECT_EQ(con().Tones().size(), 5u);
}

TEST_F(SetupScreenTest, ClicksOnTheFieldsAndTheKeyHelpActAsKeys) {
  p().ui.mouse.Reset();  // as start-up does
  ASSERT_TRUE(p().ui.mouse.present);
  NoteMark();
  con().Click(12, 60);  // the path field of file 3: F3
  NoteMark();
  con().Click(19, 24);  // "↓": Down
  NoteMark();
  con().Wheel(12, 60, 1);  // a wheel step is one Down, and no click on the field
  NoteMark();
  con().Wheel(3, 3, -3);  // three Ups
  NoteMark();
  con().Click(20, 23);  // "Esc"
  RunSetup();
  EXPECT_EQ(marks, (std::vector<int>{1, 3, 4, 5, 2}));
  EXPECT_TRUE(con().Tones().empty());
  EXPECT_EQ(p().run.exit_status, 0);
  EXPECT_TRUE(Reached().empty());
}

TEST_F(SetupScreenTest, SaveWritesTheFivePathsAndReadsThemBack) {
  pw.PutTools({"TESSARIN.EXE"}, "GAME");
  p().setup.tool_paths = {"", "", "C:\\", "", ""};
  con().Type("game").Enter().Scan(scan::kF9);
  RunSetup();
  EXPECT_EQ(pw.w.Read("SELKORAN.PRM"), "\\GAME\\\r\n\r\nC:\\\r\n\r\n\r\n");
  ASSERT_FALSE(con().shots.empty());
  const PauseShot& s = con().shots.back();
  EXPECT_EQ(s.seconds, 2.0);
  EXPECT_NE(s.screen.find("Writing setup file {SELKORAN.PRM} to hard drive"), std::string::npos);
  // Read back from the file: the paths are those of the file, and the check passed.
  EXPECT_EQ(Reached(), std::vector<Entry>{Entry::kMainScreen});
  EXPECT_EQ(p().setup.tool_paths.rows, (Paths{"\\GAME\\", "", "C:\\", "", ""}));
  EXPECT_FALSE(p().setup.forced);
}

TEST_F(SetupScreenTest, APathFoundInPathIsWrittenWhenSaved) {
  pw.PutTools({"TESSARIN.EXE", "TESSTILE.ZIP", "PKUNZIP.EXE", "PKZIP.EXE"});
  pw.PutTools({"SORT.EXE"}, "bin");
  p().run.path_dirs = {"C:\\bin\\"};
  // "$setup" after the check found SORT.EXE in C:\bin\: saving writes that path.
  pw.Run(Entry::kFiveFileCheck);
  ASSERT_EQ(Reached(), std::vector<Entry>{Entry::kMainScreen});
  Reached().clear();
  con().Scan(scan::kF9);
  pw.Run(Entry::kSetupForPaths);
  EXPECT_EQ(pw.w.Read("SELKORAN.PRM"), "\r\n\r\n\r\n\r\nC:\\bin\\\r\n");
}

TEST_F(SetupScreenTest, MissingGameForcesTheScreenAndF6SavesLikeF9) {
  pw.PutTools({"TESSTILE.ZIP", "PKUNZIP.EXE", "PKZIP.EXE", "SORT.EXE"});
  pw.PutTools({"TESSARIN.EXE"}, "GAMES");
  con().Type("c:\\games").Enter().Scan(scan::kF6);
  pw.Run(Entry::kSetupFileReading);
  EXPECT_EQ(pw.w.Read("SELKORAN.PRM"), "C:\\GAMES\\\r\n\r\n\r\n\r\n\r\n");
  EXPECT_EQ(Reached(), std::vector<Entry>{Entry::kMainScreen});
  EXPECT_FALSE(p().setup.forced);
  EXPECT_FALSE(p().run.keep_index);  // saving goes through the whole reading again
}

TEST_F(SetupScreenTest, ForcedScreenWithAWrongPathComesBackAfterSaving) {
  pw.PutTools({"TESSTILE.ZIP", "PKUNZIP.EXE", "PKZIP.EXE", "SORT.EXE"});
  int unable = 0;
  con().Type("nowhere").Enter().Scan(scan::kF9).Esc();
  pw.Run(Entry::kSetupFileReading);
  for (const auto& s : con().shots)
    if (s.row22.find("Unable to find: TESSARIN.EXE") != std::string::npos) ++unable;
  EXPECT_EQ(unable, 2);  // at the first check and after the save
  EXPECT_EQ(pw.w.Read("SELKORAN.PRM"), "\\NOWHERE\\\r\n\r\n\r\n\r\n\r\n");
  EXPECT_TRUE(Reached().empty());
  EXPECT_TRUE(p().setup.forced);
}

TEST_F(SetupScreenTest, F6WithoutForceRestoresTheSavedPathsAndKeepsTheIndex) {
  p().setup.tool_paths = {"C:\\A\\", "", "", "", ""};
  con().Type("other").Enter().Scan(scan::kF6);
  RunSetup();
  EXPECT_EQ(Reached(), std::vector<Entry>{Entry::kMainScreen});
  EXPECT_EQ(p().setup.tool_paths[Tool::kGame], "C:\\A\\");
  EXPECT_TRUE(p().run.keep_index);
  EXPECT_FALSE(pw.w.Exists("SELKORAN.PRM"));
}

TEST_F(SetupScreenTest, ShellEscapeRestoresDriveAndDirectoryAndKeepsTheEdits) {
  pw.w.MakeDir("SUB");
  pw.w.fs->ChangeDirectory("\\SUB");
  p().setup.tool_paths = {"", "", "", "", ""};
  std::vector<int> marks_after;
  std::string field2;
  con()
      .Scan(scan::kDown)
      .Type("edited")
      .Enter()
      .Scan(scan::kF8)
      .Then([&] {
        marks_after.push_back(MarkedField(con()));
        field2 = con().RowUtf8(11, 40, 35);
      })
      .Esc();
  pw.Run(Entry::kSetupForPaths);
  EXPECT_EQ(marks_after, std::vector<int>{1});  // drawn anew from field 1
  EXPECT_EQ(field2, Fit("\\EDITED\\", 35));
  EXPECT_EQ(p().setup.tool_paths[Tool::kArchive], "\\EDITED\\");
  EXPECT_EQ(p().setup.saved_paths[Tool::kArchive], "");  // the copy taken on entry, for F6
  EXPECT_EQ(pw.w.fs->CurrentDrive(), 'C');
  EXPECT_EQ(pw.w.fs->CurrentDirectory('C'), "\\SUB");
  EXPECT_FALSE(pw.w.Exists("SUB/SELKORAN.PRM"));
}

TEST_F(SetupScreenTest, ParameterModePassesOnToTheParameterFileSelection) {
  p().index.tiles.count = 2;
  p().index.tiles.Mutable(2).name = "DRAGONS";
  p().index.current_entry = 2;
  p().params.options_loaded = true;
  pw.Run(Entry::kSetupForParams);
  EXPECT_EQ(Reached(), std::vector<Entry>{Entry::kParamSelection});
  EXPECT_EQ(p().setup.mode, SetupMode::kParams);
  EXPECT_EQ(p().params.tile_name, "DRAGONS");
  EXPECT_FALSE(p().params.options_loaded);
}

// A full disk while saving: the fatal box with 61 at site 6400, and the old
// setup file still whole. Needs a tiny file system of its own (tmpfs).
TEST_F(SetupScreenTest, AFullDiskWhileSavingKeepsTheOldSetupFile) {
  namespace fs = std::filesystem;
  pw.w.MakeDir("FULL");
  const std::string mnt = pw.w.Host("FULL");
  if (mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=16k") != 0)
    GTEST_SKIP() << "no tmpfs mount here";
  struct Unmount {
    std::string at;
    ~Unmount() { umount2(at.c_str(), MNT_DETACH); }
  } unmount{mnt};
  const std::string old = "C:\\OLD\\\r\n\r\n\r\n\r\n\r\n";
  pw.w.Write("FULL/SELKORAN.PRM", old);
  {
    std::ofstream fill(pw.w.Host("FULL/filler"), std::ios::binary);
    std::string block(1024, 'x');
    for (int i = 0; i < 64 && fill; ++i)
      fill.write(block.data(), static_cast<std::streamsize>(block.size()));
  }
  pw.w.fs->ChangeDirectory("\\FULL");
  std::string box19;
  con()
      .Type("new")
      .Enter()
      .Scan(scan::kF9)
      .Then([&] { box19 = con().RowUtf8(19, 5, 36); })
      .Key('x');
  pw.Run(Entry::kSetupForPaths);
  EXPECT_EQ(box19, "║ Error:  61 , @ Line  6400        ║");
  EXPECT_EQ(p().run.exit_status, 1);
  EXPECT_EQ(pw.w.Read("FULL/SELKORAN.PRM"), old);
  pw.w.fs->ChangeDirectory("\\");
}

}  // namespace
}  // namespace sk::test
