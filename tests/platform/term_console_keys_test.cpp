// The keys the terminal console answers itself.
#include <gtest/gtest.h>

#include "platform/term/console_keys.h"

namespace {

using sk::platform::Key;
using sk::platform::term::ConsoleKey;
using sk::platform::term::ConsoleKeyOf;

TEST(ConsoleKeys, RepaintStopAndTheWayOutOfTheSmallWindow) {
  struct Case {
    Key key;
    ConsoleKey shown, too_small;
  } cases[] = {
      {{12, 0}, ConsoleKey::kRepaint, ConsoleKey::kRepaint},  // Ctrl-L
      {{26, 0}, ConsoleKey::kStop, ConsoleKey::kStop},        // Ctrl-Z
      {{27, 0}, ConsoleKey::kPass, ConsoleKey::kLeave},       // Esc
      {{3, 0}, ConsoleKey::kPass, ConsoleKey::kLeave},        // Ctrl-C
      {{'E', 0}, ConsoleKey::kPass, ConsoleKey::kDrop},
      {{'l', 0}, ConsoleKey::kPass, ConsoleKey::kDrop},
      {{13, 0}, ConsoleKey::kPass, ConsoleKey::kDrop},
      // Extended keys whose scan codes equal those characters stay keys.
      {{0, 12}, ConsoleKey::kPass, ConsoleKey::kDrop},
      {{0, 26}, ConsoleKey::kPass, ConsoleKey::kDrop},
      {{0, 27}, ConsoleKey::kPass, ConsoleKey::kDrop},
      {{0, 80}, ConsoleKey::kPass, ConsoleKey::kDrop},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "ch=" << int(c.key.ch) << " scan=" << int(c.key.scan));
    EXPECT_EQ(ConsoleKeyOf(c.key, false), c.shown);
    EXPECT_EQ(ConsoleKeyOf(c.key, true), c.too_small);
    // While a command runs, only Ctrl-C changes: it ends the command (unless the
    // window is too small, where it ends the program as ever).
    const ConsoleKey running = c.key.ch == 3 ? ConsoleKey::kEndCommand : c.shown;
    EXPECT_EQ(ConsoleKeyOf(c.key, false, true), running);
    EXPECT_EQ(ConsoleKeyOf(c.key, true, true), c.too_small);
  }
}

}  // namespace
