// Real DOS programs of our own in the game's and the lister's places, run through
// DOSBox (headless: the virtual console has no terminal to hand over): the game
// gets the designed command tail in the work folder, and an index rebuild fills the
// index from the DOS lister's "> TS.LST". Skipped where DOSBox cannot start.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "archive/commands.h"
#include "flows/browser_fixture.h"
#include "flows/play_recorder.h"
#include "startup/main_loop.h"
#include "support/dosbox.h"
#include "support/world.h"

namespace sk::test {
namespace {

// Puts one of our DOS programs into the world under a DOS name.
void InstallDosProgram(World& w, const std::string& program, const std::string& as) {
  std::filesystem::create_directories(std::filesystem::path(w.Host(as)).parent_path());
  std::filesystem::copy_file(DosProgram(program), w.Host(as));
}

// DOSBox's temporary folders go into the world, where the test can see them gone.
struct TempInWorld {
  explicit TempInWorld(World& w) {
    w.MakeDir("tmp");
    setenv("TMPDIR", w.Host("tmp").c_str(), 1);
  }
  ~TempInWorld() { unsetenv("TMPDIR"); }
};

TEST(DosBoxFlow, DosGameGetsTheDesignedTailInTheWorkFolder) {
  SK_NEED_DOSBOX();
  World w;
  TempInWorld tmp(w);
  w.UseBundledTools();
  w.prog->setup.tool_paths[Tool::kGame] = "C:\\GAME\\";
  InstallDosProgram(w, "TAILFILE.EXE", "GAME/TESSARIN.EXE");
  w.prog->setup.prm_line = "-M";
  w.prog->setup.prm_active = true;
  w.prog->setup.active_param_line = "-M";
  w.MakeArchive({{"DRAGONS.TIL", "dragon tiles"}, {"DRAGONS.ARG", "-E  -B2\r\n"}});

  startup::HandlerTable t = RecordingHandlers(w);
  w.prog->run.current_tile_set = "DRAGONS";
  startup::RunFrom(*w.prog, Entry::kPlay, t);

  ASSERT_TRUE(Rec().reached_browser);
  // DOS hands the tail over with the blank after the program name.
  EXPECT_EQ(w.Read("DOSTAIL.TXT"), " -E  -B2 -UDRAGONS\r\nC:\\\r\n");
  EXPECT_FALSE(w.Exists("GAME/DOSTAIL.TXT"));
  EXPECT_FALSE(w.Exists("DRAGONS.TIL"));
  EXPECT_EQ(w.Files("tmp"), std::vector<std::string>{});
}

TEST(DosBoxFlow, IndexRebuildThroughADosLister) {
  SK_NEED_DOSBOX();
  BrowserWorld b;
  TempInWorld tmp(b.w);
  b.MakeArchive({{"UNLISTED", "910307", false}});  // the lister lists its own members
  b.p.setup.tool_paths[Tool::kUnzip] = "C:\\DOSTOOLS\\";
  InstallDosProgram(b.w, "LISTER.EXE", "DOSTOOLS/PKUNZIP.EXE");
  archive::StartLogging(b.p, true);
  b.MainScreen();

  const TileIndex& index = b.p.index.tiles;
  ASSERT_EQ(index.count, 3);
  EXPECT_EQ(index.At(2).name, "ALPHA");
  EXPECT_TRUE(index.At(2).has_arg);
  EXPECT_EQ(index.At(2).date, "930102");
  EXPECT_EQ(index.At(3).name, "BETA");
  EXPECT_FALSE(index.At(3).has_arg);
  EXPECT_EQ(index.At(3).date, "991231");
  EXPECT_TRUE(b.p.index.builtin_arg_flag);  // TESSARIN.ARG is listed
  EXPECT_FALSE(b.w.Exists("TS.LST"));
  EXPECT_FALSE(b.w.Exists("TS.WRK"));
  // The raw listing went into the operation log, DOSBox's own words beside it.
  const std::string log = b.w.Read("ZIP.LOG");
  EXPECT_NE(log.find("01-02-93  12:00  0a1b2c3d     ALPHA.TIL\r\n"), std::string::npos);
  EXPECT_EQ(log.find("DOSBox"), std::string::npos);
  EXPECT_NE(b.w.Read("DOSBOX.LOG").find("DOSBox"), std::string::npos);
  EXPECT_EQ(b.w.Files("tmp"), std::vector<std::string>{});
}

}  // namespace
}  // namespace sk::test
