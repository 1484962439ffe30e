// Folders where the manager expects its own work files (a user's folder named
// TS.LST, TILE.TBL, zip.out, ...): the index load and a play give a clear answer,
// the fatal error box with error 75 or the way on that the trap takes for that
// step, and the folder with what it holds is left as it was.
#include <gtest/gtest.h>

#include <string>

#include "flows/play_recorder.h"
#include "startup/main_loop.h"
#include "support/world.h"

namespace sk::test {
namespace {

struct Case {
  const char* folder;  // the name that is a folder
  bool play;           // a play of DRAGONS, else the index load
  const char* box;     // row 19 of the fatal error box, or "" when the program goes on
};

TEST(FolderInTheWay, ClearAnswerAndTheFolderKept) {
  const Case cases[] = {
      {"TS.LST", false, "Error:  75 , @ Line  8099 "},
      {"TS.WRK", false, "Error:  75 , @ Line  9000 "},
      {"TILE.TBL", false, "Error:  75 , @ Line  9050 "},
      {"ZIP.LOG", false, "Error:  75 , @ Line  8099 "},
      {"TESSTILE.ZIP", false, "Error:  75 , @ Line  9000 "},  // the lister's words first
      {"zip.out", true, "Error:  75 , @ Line  8099 "},
      {"DRAGONS.ARG", true, ""},  // no argument file: the game runs with the active line
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    World w;
    w.UseBundledTools();
    w.prog->ui.mouse.Reset();
    w.MakeArchive({{"DRAGONS.TIL", "d"}, {"DRAGONS.ARG", "-E\r\n"}});
    if (std::string(c.folder) == "TESSTILE.ZIP") w.Run("DEL TESSTILE.ZIP");
    w.Write(std::string(c.folder) + "/KEEP.ME", "the user's file");
    w.prog->log.enabled = true;
    w.prog->log.redirection_suffix = " > zip.out";
    startup::HandlerTable t = RecordingHandlers(w);
    w.con.Type("x");  // closes a fatal error box
    w.prog->run.current_tile_set = "DRAGONS";
    startup::RunFrom(*w.prog, c.play ? Entry::kPlay : Entry::kMainScreen, t);
    if (*c.box) {
      EXPECT_FALSE(Rec().reached_browser);
      EXPECT_EQ(RowOf(Rec().at_exit, 19, 7, 26), c.box);
      EXPECT_EQ(w.prog->run.exit_status, 1);
    } else {
      EXPECT_TRUE(Rec().reached_browser);
      EXPECT_EQ(w.prog->run.exit_status, 0);
    }
    EXPECT_EQ(w.Read(std::string(c.folder) + "/KEEP.ME"), "the user's file");
  }
}

TEST(FolderInTheWay, TileFileNameTakenByAFolderEndsThePlayWithUnableToFind) {
  World w;
  w.UseBundledTools();
  w.MakeArchive({{"DRAGONS.TIL", "d"}});
  w.Write("DRAGONS.TIL/KEEP.ME", "the user's file");
  startup::HandlerTable t = RecordingHandlers(w);
  w.prog->run.current_tile_set = "DRAGONS";
  startup::RunFrom(*w.prog, Entry::kPlay, t);
  EXPECT_FALSE(Rec().reached_browser);
  EXPECT_EQ(w.prog->run.exit_status, 1);
  EXPECT_EQ(RowOf(Rec().at_exit, 22, 4, 45), "Unable to find: DRAGONS.TIL from TESSTILE.ZIP");
  EXPECT_EQ(w.Read("DRAGONS.TIL/KEEP.ME"), "the user's file");
}

}  // namespace
}  // namespace sk::test
