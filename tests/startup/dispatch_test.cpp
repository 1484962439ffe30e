/*
 * Feeds one browse result at a time to the dispatcher and checks the step it returns, together
 * with what it leaves in the program state: the tile set after a play, the operation after a
 * maintenance command.
 */
#include <gtest/gtest.h>

#include "startup/main_loop.h"
#include "support/browse_result_print.h"
#include "support/world.h"

namespace sk::startup {
namespace {

struct Case {
  BrowseResult result;
  Entry next;
  const char* tile_set;  // the current tile set afterwards ("" when unchanged)
};

TEST(DispatchBrowseResult, EachCommandToItsStepAndEveryNameToThePlay) {
  const Case cases[] = {
      {kSetupResult, Entry::kSetupForPaths, ""},
      {kColoursResult, Entry::kSetupForParams, ""},
      {kPrintResult, Entry::kPrintListing, ""},
      {kExitResult, Entry::kProgramExit, ""},
      {kAppendResult, Entry::kMaintenance, ""},
      {kReplaceResult, Entry::kMaintenance, ""},
      {kRemoveResult, Entry::kMaintenance, ""},
      // a name is played however it looks, also like a menu letter
      {BrowseResult::Play("A"), Entry::kPlay, "A"},
      {BrowseResult::Play("E"), Entry::kPlay, "E"},
      {BrowseResult::Play("$SETUP"), Entry::kPlay, "$SETUP"},
      {BrowseResult::Play("DRAGONS"), Entry::kPlay, "DRAGONS"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.result));
    test::World w;
    Program& p = *w.prog;
    // An empty start lets one comparison check both sides: a play stores its name here, and the
    // other commands leave it alone.
    p.run.current_tile_set = "";
    // With this start, the replace and remove rows can pass only when the dispatch writes the
    // operation.
    p.maint.operation = MaintOperation::kAppend;
    EXPECT_EQ(DispatchBrowseResult(p, c.result), c.next);
    EXPECT_EQ(p.run.current_tile_set, c.tile_set);
    if (c.result.kind == BrowseResult::Kind::kMaintain) {
      EXPECT_EQ(p.maint.operation, c.result.operation);
    }
  }
}

}  // namespace
}  // namespace sk::startup
