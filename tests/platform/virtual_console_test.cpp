// The test console's virtual clock: pauses, tones and the date, and how scripted
// keys and mouse events meet a pause.
#include "support/virtual_console.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

using sk::platform::Key;
using sk::platform::MouseRegs;
using sk::platform::VirtualConsole;

TEST(VirtualConsole, PauseEndsOnlyOnAKeyPressedDuringIt) {
  struct Case {
    const char* what;
    std::function<void(VirtualConsole&)> script;
    int64_t clock_after;  // ms, after a 5-second pause started at 1000
    bool key_waiting;
    int presses;  // left presses the driver counted by then
  } cases[] = {
      {"nothing scripted", [](VirtualConsole&) {}, 6000, false, 0},
      {"key during the pause", [](VirtualConsole& c) { c.At(2500).Key('x'); }, 2500, true, 0},
      {"key after the pause", [](VirtualConsole& c) { c.At(6001).Key('x'); }, 6000, false, 0},
      {"key already waiting", [](VirtualConsole& c) { c.At(0).Key('x'); }, 6000, true, 0},
      {"click during the pause", [](VirtualConsole& c) { c.At(2000).Click(3, 4); }, 6000, false, 1},
      {"click, then a key", [](VirtualConsole& c) { c.At(2000).Click(3, 4).At(3000).Key('x'); },
       3000, true, 1},
      {"click already waiting", [](VirtualConsole& c) { c.At(0).Click(3, 4); }, 6000, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    VirtualConsole con;
    con.WaitInput(1000);  // the clock to 1000 with nothing scripted yet
    ASSERT_EQ(con.NowMs(), 1000);
    c.script(con);
    con.Pause(5);
    EXPECT_EQ(con.NowMs(), c.clock_after);
    MouseRegs r{5, 0, 0, 0};
    con.Int33(r);
    EXPECT_EQ(r.bx, c.presses);
    // The key that ended the pause, or one already waiting, is the next input.
    std::optional<Key> k = con.PollKey();
    EXPECT_EQ(k.has_value(), c.key_waiting);
    if (k) {
      EXPECT_EQ(k->ch, 'x');
    }
  }
}

TEST(VirtualConsole, ToneTakesItsTicksAndTheDateFollowsTheClock) {
  VirtualConsole con;
  con.SetClock({1991, 3, 7, 23, 59, 59, 50});
  con.Tone(440, 91);  // 91 ticks of 1/18.2 s: 5 seconds
  ASSERT_EQ(con.Tones().size(), 1u);
  EXPECT_EQ(con.Tones()[0].hz, 440);
  EXPECT_EQ(con.NowMs(), 5000);
  auto t = con.Now();
  EXPECT_EQ(t.year, 1991);
  EXPECT_EQ(t.month, 3);
  EXPECT_EQ(t.day, 8);
  EXPECT_EQ(t.hour, 0);
  EXPECT_EQ(t.minute, 0);
  EXPECT_EQ(t.second, 4);
  EXPECT_EQ(t.hundredths, 50);
}

}  // namespace
