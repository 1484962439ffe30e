#include <gtest/gtest.h>

#include "startup/main_loop.h"
#include "support/world.h"

namespace sk::startup {
namespace {

struct Case {
  const char* word;
  Entry next;
  const char* tile_set;    // the current tile set afterwards ("" when unchanged)
  const char* maint_word;  // the word archive maintenance receives ("" when none)
};

TEST(DispatchResultWord, ExactCaseSensitiveWordsInTheirOrder) {
  const Case cases[] = {
      {"$setup", Entry::kSetupForPaths, "", ""},
      {"$kolor", Entry::kSetupForParams, "", ""},
      {"$print", Entry::kPrintListing, "", ""},
      {"$E", Entry::kProgramExit, "", ""},
      {"$A", Entry::kMaintenance, "", "$A"},
      {"$N", Entry::kMaintenance, "", "$N"},
      {"$D", Entry::kMaintenance, "", "$D"},
      // every other word is a tile set name, however it looks
      {"A", Entry::kPlay, "A", ""},
      {"N", Entry::kPlay, "N", ""},
      {"D", Entry::kPlay, "D", ""},
      {"E", Entry::kPlay, "E", ""},
      {"$SETUP", Entry::kPlay, "$SETUP", ""},
      {"$Kolor", Entry::kPlay, "$Kolor", ""},
      {"$e", Entry::kPlay, "$e", ""},
      {"$a", Entry::kPlay, "$a", ""},
      {"$A ", Entry::kPlay, "$A ", ""},
      {"$print2", Entry::kPlay, "$print2", ""},
      {"DRAGONS", Entry::kPlay, "DRAGONS", ""},
  };
  for (const auto& c : cases) {
    test::World w;
    Program& p = *w.prog;
    p.run.current_tile_set = "";
    p.maint.word = "";
    EXPECT_EQ(DispatchResultWord(p, c.word), c.next) << c.word;
    EXPECT_EQ(p.run.current_tile_set, c.tile_set) << c.word;
    EXPECT_EQ(p.maint.word, c.maint_word) << c.word;
  }
}

}  // namespace
}  // namespace sk::startup
