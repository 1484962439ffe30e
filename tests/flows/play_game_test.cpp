// Playing a tile set through the real main loop, trap, archive tools and game
// stand-in: what the game is given, which files exist while it runs, and what the
// screen and the folder look like when the browser comes back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "archive/commands.h"
#include "flows/play_recorder.h"
#include "startup/main_loop.h"
#include "support/world.h"

namespace sk::test {
namespace {

bool Has(const std::vector<std::string>& files, const std::string& name) {
  for (const auto& f : files)
    if (f == name) return true;
  return false;
}

class PlayFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    w.UseBundledTools();
    setenv("TESSARIN_LOG", w.Host("game.log").c_str(), 1);
    SetPrm("-M", true);
  }
  void TearDown() override { unsetenv("TESSARIN_LOG"); }

  void SetPrm(const std::string& line, bool active) {
    w.prog->setup.prm_line = line;
    w.prog->setup.prm_active = active;
    w.prog->setup.active_param_line = active ? line : "";
  }

  void Play(const std::string& name, std::vector<std::string> read = {}) {
    startup::HandlerTable t = RecordingHandlers(w);
    Rec().read = std::move(read);
    WatchEntry<Entry::kPlayRunGame>(t);
    WatchEntry<Entry::kPlayDeleteArg>(t);
    w.prog->run.current_tile_set = name;
    startup::RunFrom(*w.prog, Entry::kPlay, t);
  }

  // The game's command tails, one per run.
  std::vector<std::string> GameRuns() const {
    std::vector<std::string> runs;
    std::ifstream in(w.Host("game.log"));
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      runs.push_back(line);
    }
    return runs;
  }

  World w;
};

TEST_F(PlayFlow, GameGetsTheDesignedCommandLine) {
  struct Case {
    const char* name;
    std::optional<std::string> arg;  // NAME.ARG in the archive
    bool prm_active;
    const char* tail;  // what the game received
    bool warned;       // the 60 Hz tone of a blank first line
  };
  const Case cases[] = {
      {"both files", "-E\r\n", true, "-E -UDRAGONS", false},
      {"no argument file", std::nullopt, true, "-M -UDRAGONS", false},
      {"no argument file, PRM off", std::nullopt, false, " -UDRAGONS", false},
      {"blank first line", "   \r\n-E\r\n", true, "-M -UDRAGONS", true},
      {"-u in lower case", "-e -uother\r\n", true, "-M -UDRAGONS", false},
      {"empty argument file", "", true, "-M -UDRAGONS", false},
      {"trimmed, upper-cased", "  -e  -m \r\n", false, "-E  -M -UDRAGONS", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World cw;
    cw.UseBundledTools();
    setenv("TESSARIN_LOG", cw.Host("game.log").c_str(), 1);
    cw.prog->setup.prm_line = "-M";
    cw.prog->setup.prm_active = c.prm_active;
    cw.prog->setup.active_param_line = c.prm_active ? "-M" : "";
    std::vector<std::pair<std::string, std::string>> members = {{"DRAGONS.TIL", "dragon tiles"}};
    if (c.arg) members.push_back({"DRAGONS.ARG", *c.arg});
    cw.MakeArchive(members);

    startup::HandlerTable t = RecordingHandlers(cw);
    WatchEntry<Entry::kPlayRunGame>(t);
    cw.prog->run.current_tile_set = "DRAGONS";
    startup::RunFrom(*cw.prog, Entry::kPlay, t);

    std::ifstream in(cw.Host("game.log"));
    std::string line;
    ASSERT_TRUE(std::getline(in, line)) << "the game did not run";
    if (!line.empty() && line.back() == '\r') line.pop_back();
    EXPECT_EQ(line, c.tail);
    EXPECT_FALSE(std::getline(in, line)) << "the game ran twice";

    bool warned = false;
    for (const auto& tone : cw.con.Tones()) warned |= tone.hz == 60 && tone.ticks == 3;
    EXPECT_EQ(warned, c.warned);
    // The active parameter line is the PRM line again after the play.
    EXPECT_EQ(cw.prog->setup.active_param_line, c.prm_active ? "-M" : "");
    EXPECT_TRUE(Rec().reached_browser);
    EXPECT_EQ(cw.prog->run.exit_status, 0);
  }
}

TEST_F(PlayFlow, FilesExistWhileTheGameRunsAndAreGoneAfter) {
  w.MakeArchive({{"DRAGONS.TIL", "dragon tiles"}, {"DRAGONS.ARG", "-E\r\n"}, {"KNIGHTS.TIL", "k"}});
  const int64_t before = w.con.NowMs();
  Play("DRAGONS");

  ASSERT_EQ(GameRuns(), std::vector<std::string>{"-E -UDRAGONS"});
  ASSERT_EQ(Rec().seen[Entry::kPlayRunGame].size(), 1u);
  const Snapshot& game = Rec().seen[Entry::kPlayRunGame][0];
  EXPECT_TRUE(Has(game.files, "DRAGONS.TIL"));
  EXPECT_TRUE(Has(game.files, "DRAGONS.ARG"));
  EXPECT_FALSE(Has(game.files, "KNIGHTS.TIL"));  // only NAME.* is extracted
  EXPECT_EQ(game.active_param_line, "-E");

  // "Extracting {DRAGONS} files from TESSTILE.ZIP" at row 10, column 17, the name
  // in entry 27 and the rest in entry 14.
  EXPECT_EQ(RowOf(game, 10, 17, 44), "Extracting {DRAGONS} files from TESSTILE.ZIP");
  EXPECT_EQ(game.grid.At(10, 28).fg, 14);  // "{"
  EXPECT_EQ(game.grid.At(10, 29).fg, 27);  // "D"
  EXPECT_EQ(game.grid.At(10, 36).fg, 14);  // "}"

  // After the game: title box and key bar again, then "Removing" while NAME.TIL
  // is already gone and NAME.ARG not yet.
  ASSERT_EQ(Rec().seen[Entry::kPlayDeleteArg].size(), 1u);
  const Snapshot& removing = Rec().seen[Entry::kPlayDeleteArg][0];
  EXPECT_EQ(RowOf(removing, 10, 20, 41), "Removing {DRAGONS} files from hard drive!");
  EXPECT_EQ(removing.grid.At(10, 30).fg, 27);
  EXPECT_NE(RowOf(removing, 1).find("S E L K O R A N"), std::string::npos);
  EXPECT_NE(RowOf(removing, 24).find("F2"), std::string::npos);
  EXPECT_FALSE(Has(removing.files, "DRAGONS.TIL"));
  EXPECT_TRUE(Has(removing.files, "DRAGONS.ARG"));

  // Back at the browser: files gone, archive whole, row 10 blank from column 5 to
  // 64 in white on black, two seconds after the removal message.
  ASSERT_TRUE(Rec().reached_browser);
  const Snapshot& end = Rec().at_browser;
  EXPECT_FALSE(Has(end.files, "DRAGONS.TIL"));
  EXPECT_FALSE(Has(end.files, "DRAGONS.ARG"));
  EXPECT_EQ(w.ArchiveMembers(),
            (std::vector<std::string>{"DRAGONS.ARG", "DRAGONS.TIL", "KNIGHTS.TIL"}));
  for (int col = 5; col <= 64; ++col) {
    EXPECT_EQ(end.grid.At(10, col).ch, ' ') << col;
    EXPECT_EQ(end.grid.At(10, col).fg, 7) << col;
    EXPECT_EQ(end.grid.At(10, col).bg, 0) << col;
  }
  EXPECT_EQ(end.ms - removing.ms, 2000);
  EXPECT_GE(game.ms, before);
  EXPECT_EQ(end.active_param_line, "-M");
  EXPECT_EQ(w.prog->run.exit_status, 0);
  // The mouse was started again after the game, at the bottom right cell.
  EXPECT_TRUE(w.prog->ui.mouse.present);
  EXPECT_EQ(w.con.Mouse().Row(), 25);
  EXPECT_EQ(w.con.Mouse().Col(), 80);
}

TEST_F(PlayFlow, BlankFirstLineWarnsUntilAKeyAndTheKeyStaysWaiting) {
  w.MakeArchive({{"DRAGONS.TIL", "t"}, {"DRAGONS.ARG", "\r\n-E\r\n"}});
  w.con.At(1000).Key('x');
  Play("DRAGONS");
  ASSERT_EQ(GameRuns(), std::vector<std::string>{"-M -UDRAGONS"});
  const Snapshot& game = Rec().seen[Entry::kPlayRunGame].at(0);
  EXPECT_EQ(game.ms, 1000);                                 // the 5-second pause ended by the key
  EXPECT_EQ(RowOf(game, 22, 4, 74), std::string(74, ' '));  // the message line cleared
  ASSERT_TRUE(Rec().reached_browser);
  auto key = w.con.PollKey();
  ASSERT_TRUE(key.has_value());
  EXPECT_EQ(key->ch, 'x');
}

TEST_F(PlayFlow, BuiltInSetHasNoTileCheckAndNoSwitch) {
  struct Case {
    std::optional<std::string> arg;
    const char* tail;
  };
  for (const Case& c : {Case{"-E\r\n", "-E"}, Case{std::nullopt, "-M"}}) {
    World cw;
    cw.UseBundledTools();
    setenv("TESSARIN_LOG", cw.Host("game.log").c_str(), 1);
    cw.prog->setup.prm_line = "-M";
    cw.prog->setup.prm_active = true;
    cw.prog->setup.active_param_line = "-M";
    std::vector<std::pair<std::string, std::string>> members = {{"KNIGHTS.TIL", "k"}};
    if (c.arg) members.push_back({"TESSARIN.ARG", *c.arg});
    cw.MakeArchive(members);
    startup::HandlerTable t = RecordingHandlers(cw);
    cw.prog->run.current_tile_set = "TESSARIN";
    startup::RunFrom(*cw.prog, Entry::kPlay, t);

    std::ifstream in(cw.Host("game.log"));
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    EXPECT_EQ(line, c.tail);
    EXPECT_TRUE(Rec().reached_browser);
    EXPECT_FALSE(cw.Exists("TESSARIN.ARG"));
  }
}

TEST_F(PlayFlow, NameTheArchiveDoesNotHoldEndsTheProgram) {
  w.MakeArchive({{"DRAGONS.TIL", "t"}});
  Play("GHOST");
  EXPECT_FALSE(Rec().reached_browser);
  EXPECT_FALSE(w.Exists("game.log")) << "the game must not run";
  EXPECT_NE(w.prog->run.exit_status, 0);
  const Snapshot& s = Rec().at_exit;
  EXPECT_EQ(RowOf(s, 22, 4, 43), "Unable to find: GHOST.TIL from TESSTILE.ZIP");
  EXPECT_EQ(s.grid.At(22, 4).fg, 15);
  EXPECT_EQ(s.grid.At(22, 20).fg, 27);
  bool tone = false;
  for (const auto& t : w.con.Tones()) tone |= t.hz == 60 && t.ticks == 3;
  EXPECT_TRUE(tone);
}

TEST_F(PlayFlow, ArgumentFileWithoutItsTileFileIsNotLeftBehind) {
  // The archive holds GHOST.ARG but no GHOST.TIL: the play ends the program as
  // for any missing tile file, and takes the argument file it extracted with it.
  w.MakeArchive({{"DRAGONS.TIL", "t"}, {"GHOST.ARG", "-E\r\n"}});
  w.Write("OTHER.ARG", "-N\r\n");
  Play("GHOST");
  EXPECT_FALSE(Rec().reached_browser);
  EXPECT_FALSE(w.Exists("game.log")) << "the game must not run";
  EXPECT_NE(w.prog->run.exit_status, 0);
  const Snapshot& s = Rec().at_exit;
  EXPECT_EQ(RowOf(s, 22, 4, 43), "Unable to find: GHOST.TIL from TESSTILE.ZIP");
  EXPECT_FALSE(Has(s.files, "GHOST.ARG"));
  EXPECT_FALSE(w.Exists("GHOST.ARG"));
  EXPECT_EQ(w.Read("OTHER.ARG"), "-N\r\n");
  EXPECT_EQ(w.ArchiveMembers(), (std::vector<std::string>{"DRAGONS.TIL", "GHOST.ARG"}));
}

TEST_F(PlayFlow, NameOfACommandIsPlayedLikeAnyOther) {
  SetPrm("", false);
  w.MakeArchive({{"A.TIL", "a"}, {"N.TIL", "n"}});
  Play("A");
  EXPECT_EQ(GameRuns(), std::vector<std::string>{" -UA"});
  EXPECT_TRUE(Rec().reached_browser);
  EXPECT_FALSE(w.Exists("A.TIL"));
  EXPECT_EQ(w.ArchiveMembers(), (std::vector<std::string>{"A.TIL", "N.TIL"}));
}

TEST_F(PlayFlow, TheUsersFilesOfTheSetsNamesWaitAsideAndComeBack) {
  w.MakeArchive({{"DRAGONS.TIL", "fresh tiles"}});
  w.Write("DRAGONS.TIL", "stale tiles");
  w.Write("DRAGONS.ARG", "-Z\r\n");
  w.Write("OTHER.TIL", "other tiles");
  w.Write("OTHER.ARG", "-E\r\n");
  Play("DRAGONS", {"DRAGONS.TIL", "DRAGONS.ARG"});

  // A stale NAME.ARG never reaches a set that has none: the game got the PRM line.
  EXPECT_EQ(GameRuns(), std::vector<std::string>{"-M -UDRAGONS"});
  const Snapshot& game = Rec().seen[Entry::kPlayRunGame].at(0);
  EXPECT_EQ(game.contents.count("DRAGONS.ARG"), 0u);
  EXPECT_EQ(game.contents.at("DRAGONS.TIL"), "fresh tiles");
  EXPECT_TRUE(Rec().reached_browser);
  EXPECT_EQ(w.Read("DRAGONS.TIL"), "stale tiles");
  EXPECT_EQ(w.Read("DRAGONS.ARG"), "-Z\r\n");
  EXPECT_EQ(w.Read("OTHER.TIL"), "other tiles");
  EXPECT_EQ(w.Read("OTHER.ARG"), "-E\r\n");
}

TEST_F(PlayFlow, ExtractionIsLoggedWhenLoggingIsOn) {
  archive::StartLogging(*w.prog, true);
  const size_t header = w.Read("ZIP.LOG").size();
  w.MakeArchive({{"DRAGONS.TIL", "t"}});
  Play("DRAGONS");
  EXPECT_TRUE(Rec().reached_browser);
  const std::string log = w.Read("ZIP.LOG");
  EXPECT_GT(log.size(), header);
  EXPECT_NE(log.find("DRAGONS.TIL"), std::string::npos);
  EXPECT_FALSE(w.Exists("zip.out"));
}

}  // namespace
}  // namespace sk::test
