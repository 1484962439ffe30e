// A parameter line that holds "<", ">" or "|" (an argument file from a tile
// archive, a hand-edited TESSARIN.PRM) goes to the game as words: it never
// redirects the game's output over a user's file nor its input from one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "flows/play_recorder.h"
#include "startup/main_loop.h"
#include "support/world.h"

namespace sk::test {
namespace {

TEST(PlayRedirection, ParameterLinesNeverRedirectTheGame) {
  const struct {
    const char* what;
    const char* arg;  // first line of DRAGONS.ARG, or null for none
    const char* prm;  // the active parameter line from TESSARIN.PRM
    const char* tail;
  } cases[] = {
      {"argument file", "-M >VICTIM\\PRECIOUS.TXT\r\n", "", "-M  VICTIM\\PRECIOUS.TXT -UDRAGONS"},
      {"appending, reading", "-M>>VICTIM\\PRECIOUS.TXT <VICTIM\\PRECIOUS.TXT\r\n", "",
       "-M  VICTIM\\PRECIOUS.TXT  VICTIM\\PRECIOUS.TXT -UDRAGONS"},
      {"TESSARIN.PRM line", nullptr, "-B2 > VICTIM\\PRECIOUS.TXT",
       "-B2   VICTIM\\PRECIOUS.TXT -UDRAGONS"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    World w;
    w.UseBundledTools();
    setenv("TESSARIN_LOG", w.Host("game.log").c_str(), 1);
    w.Write("VICTIM/PRECIOUS.TXT", "precious");
    w.prog->setup.prm_line = c.prm;
    w.prog->setup.prm_active = true;
    w.prog->setup.active_param_line = c.prm;
    std::vector<std::pair<std::string, std::string>> members = {{"DRAGONS.TIL", "dragon tiles"}};
    if (c.arg) members.push_back({"DRAGONS.ARG", c.arg});
    w.MakeArchive(members);

    startup::HandlerTable t = RecordingHandlers(w);
    w.prog->run.current_tile_set = "DRAGONS";
    startup::RunFrom(*w.prog, Entry::kPlay, t);
    unsetenv("TESSARIN_LOG");

    EXPECT_EQ(w.Read("VICTIM/PRECIOUS.TXT"), "precious");
    std::ifstream in(w.Host("game.log"));
    std::string line;
    ASSERT_TRUE(std::getline(in, line)) << "the game did not run";
    if (!line.empty() && line.back() == '\r') line.pop_back();
    EXPECT_EQ(line, c.tail);
    EXPECT_TRUE(Rec().reached_browser);
  }
}

}  // namespace
}  // namespace sk::test
