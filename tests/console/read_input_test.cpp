/*
 * Runs ReadInput against a virtual console whose keys, mouse events and clock come from a script.
 * Script calls such as Type, Click and At queue events, and ReadInput takes them while it polls,
 * so the time at which it returns can be checked exactly. A request names the field, the screen
 * whose zones apply, the mouse mode and the number of keys for a wheel step; the answer holds a
 * key code, the text and a flag for extended keys. Held buttons and pending wheel keys carry over
 * from one call to the next, so tests of repetition make several calls on the same Ui. Mouse
 * events made directly on the model before a call must be forgotten.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "console/input.h"
#include "support/virtual_console.h"

namespace sk::console {
namespace {

using platform::Cell;
using platform::VirtualConsole;

constexpr MouseMode kClickMode = MouseMode::kClick, kHeldMode = MouseMode::kHeld;

// The shared console and Ui live for one test, so several reads in it continue the same script.
// Tests that loop over cases build their own pair, to keep one case from leaving events or button
// state to the next.
struct ReadInputTest : ::testing::Test {
  ReadInputTest() { ui.mouse.Reset(); }
  Input Read(int row, int column, int max_length, int screen, MouseMode mode) {
    // The values are given in the order of the request's members; wheel_keys is left at its
    // default.
    return ReadInput(ui, {row, column, max_length, screen, mode});
  }
  // Both buttons' events applied to the driver with no poll in between.
  std::function<void()> Quick(std::function<void(platform::MouseModel&)> fn) {
    return [this, fn] { fn(con.Mouse()); };
  }
  VirtualConsole con;
  Ui ui{con};
};

TEST_F(ReadInputTest, KeyboardResults) {
  struct Case {
    const char* name;
    std::function<void(VirtualConsole&)> script;
    int max_length;
    // 1 means that text was entered and is in the text member; other values are key codes, and 0
    // also stands for an entry that was dropped.
    int key;
    std::string text;
    bool flag;
    size_t left_over;  // script events not consumed
  };
  // A special key pressed first comes back under its own code: Esc as 27, Up as 72 with the flag
  // set. After typing, the same key ends the entry with key 0 and no text. Erasing the only
  // character makes the field count as empty again, so a further Backspace gives 8 and Enter gives
  // 13. A full field returns without waiting for Enter, which is then still in the script.
  const Case cases[] = {
      {"one printable key fills a field of 1", [](auto& c) { c.Type("c"); }, 1, 1, "c", false, 0},
      {"text ended by Enter", [](auto& c) { c.Type("abc").Enter(); }, 8, 1, "abc", false, 0},
      {"Esc after typing drops the text", [](auto& c) { c.Type("abc").Esc(); }, 8, 0, "", false, 0},
      {"Tab after typing drops the text", [](auto& c) { c.Type("abc").Key(9); }, 8, 0, "", false,
       0},
      {"an extended key after typing", [](auto& c) { c.Type("ab").Scan(72); }, 8, 0, "", false, 0},
      {"Backspace on an empty field", [](auto& c) { c.Key(8); }, 8, 8, "", false, 0},
      {"Tab first", [](auto& c) { c.Key(9); }, 8, 9, "", false, 0},
      {"Enter on an empty field", [](auto& c) { c.Enter(); }, 8, 13, "", false, 0},
      {"Esc first", [](auto& c) { c.Esc(); }, 8, 27, "", false, 0},
      {"Up first", [](auto& c) { c.Scan(72); }, 8, 72, "", true, 0},
      {"F1 first in a field of 1", [](auto& c) { c.Scan(59); }, 1, 59, "", true, 0},
      {"erasing the only character, then Backspace", [](auto& c) { c.Type("a").Key(8).Key(8); }, 8,
       8, "", false, 0},
      {"Backspace edits the text", [](auto& c) { c.Type("ab").Key(8).Type("c").Enter(); }, 8, 1,
       "ac", false, 0},
      {"the 35th character ends the field", [](auto& c) { c.Type(std::string(35, 'x')).Enter(); },
       35, 1, std::string(35, 'x'), false, 1},
      {"the field ends when full", [](auto& c) { c.Type("abcd"); }, 3, 1, "abc", false, 1},
      {"maxLength 0 returns at once", [](auto& c) { c.Type("a"); }, 0, 0, "", false, 1},
      {"maxLength below 0 returns at once", [](auto& c) { c.Type("a"); }, -2, 0, "", false, 1},
      {"Enter after a backspaced text", [](auto& c) { c.Type("a").Key(8).Enter(); }, 8, 13, "",
       false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VirtualConsole vc;
    Ui u{vc};
    u.mouse.Reset();
    c.script(vc);
    const Input in = ReadInput(u, {.max_length = c.max_length, .screen = 1});
    EXPECT_EQ(in.key, c.key);
    EXPECT_EQ(in.text, c.text);
    EXPECT_EQ(in.extended, c.flag);
    // Unread events show whether the routine returned too late or took a key that belongs to the
    // next read.
    EXPECT_EQ(vc.Pending(), c.left_over);
  }
}

TEST_F(ReadInputTest, EchoesOnlyWithRowAndColumnBothAboveZero) {
  con.SetColours(14, 4);
  con.Type("abc").Key(8).Enter();
  // The final Enter ends the entry after "abc" has been shortened to "ab"; the echo must follow
  // the text at each step.
  const Input in = Read(5, 10, 8, 3, kClickMode);
  EXPECT_EQ(in.key, 1);
  EXPECT_EQ(in.text, "ab");
  EXPECT_EQ(con.CellAt(5, 10), (Cell{'a', 14, 4}));
  EXPECT_EQ(con.CellAt(5, 11), (Cell{'b', 14, 4}));
  EXPECT_EQ(con.CellAt(5, 12), (Cell{' ', 14, 4}));  // the erased "c"
  EXPECT_EQ(con.CellAt(5, 13), (Cell{' ', 7, 0}));

  for (auto [row, column] : {std::pair{0, 0}, {5, 0}, {0, 10}}) {
    SCOPED_TRACE(testing::Message() << row << "," << column);
    con.Locate(2, 2);
    // The grid's version changes when the screen does, so an equal number after the read shows
    // that nothing was written, not even the same characters.
    const auto version = con.Grid().Version();
    con.Type("xyz").Enter();
    const Input quiet = Read(row, column, 8, 0, kClickMode);
    EXPECT_EQ(quiet.text, "xyz");
    EXPECT_EQ(con.Grid().Version(), version);
    EXPECT_EQ(con.CursorRow(), 2);
    EXPECT_EQ(con.CursorCol(), 2);
  }
}

TEST_F(ReadInputTest, BackspaceErasesOnScreenThenReturnsKey8) {
  // The first Backspace removes the a, and the second finds an empty field and is returned as key
  // 8.
  con.Type("a").Key(8).Key(8);
  const Input in = Read(7, 20, 8, 0, kClickMode);
  EXPECT_EQ(in.key, 8);
  EXPECT_EQ(con.CellAt(7, 20).ch, ' ');
}

TEST_F(ReadInputTest, ClicksOnZones) {
  struct Case {
    const char* name;
    int screen, row, column, max_length, button;
    int key;
    std::string text;
    bool flag;
  };
  const Case cases[] = {
      {"Up zone of the browser menu", 1, 12, 38, 1, 0, 72, "", true},
      {"a character zone types its character", 7, 10, 30, 1, 0, 1, "C", false},
      {"Enter zone", 3, 20, 43, 35, 0, 13, "", false},
      {"Esc zone", 9, 24, 50, 8, 0, 27, "", false},
      {"colour row 0 is scan code 0", 6, 3, 10, 2, 0, 0, "", true},
      {"colour row 15", 6, 18, 51, 2, 0, 15, "", true},
      {"a list line", 1, 10, 15, 1, 0, -3, "", false},
      {"a letter of the grid", 12, 19, 63, 1, 0, -82, "", false},
      {"the grid's up-arrow cell", 12, 21, 63, 1, 0, -32, "", false},
      {"the right button is Enter anywhere", 4, 2, 2, 35, 1, 13, "", false},
  };
  for (MouseMode mode : {kClickMode, kHeldMode})
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << (mode == kHeldMode ? " (held)" : " (click)"));
      VirtualConsole vc;
      Ui u{vc};
      u.mouse.Reset();
      vc.Click(c.row, c.column, c.button);
      Input in;
      // The virtual console throws ScriptEnded when the routine goes on waiting after the last
      // event. Caught here, it fails only this case, and continue skips the comparison with an
      // unfilled result.
      try {
        in = ReadInput(u, {.max_length = c.max_length, .screen = c.screen, .mouse_mode = mode});
      } catch (const platform::ScriptEnded&) {
        ADD_FAILURE() << "still waiting";
        continue;
      }
      EXPECT_EQ(in.key, c.key);
      EXPECT_EQ(in.text, c.text);
      EXPECT_EQ(in.extended, c.flag);
      EXPECT_FALSE(vc.Mouse().CursorShown());
    }
}

TEST_F(ReadInputTest, IgnoredClicksKeepTheRoutineWaiting) {
  struct Case {
    const char* name;
    int screen;
    MouseMode mode;
    std::function<void(VirtualConsole&)> script;  // mouse activity before the key "q"
  };
  // In these cases the mouse must produce nothing: a place without a zone, screen 0, even with the
  // right button, more than one press of a button since the last poll, or both buttons together. A
  // count of two is ignored although each press alone would have been a hit.
  const Case cases[] = {
      {"no zone of this screen there", 1, kClickMode, [](auto& c) { c.Click(2, 2); }},
      {"a zone of another screen", 2, kClickMode, [](auto& c) { c.Click(8, 38); }},
      {"screen 0", 0, kClickMode, [](auto& c) { c.Click(8, 38).Click(8, 38, 1); }},
      {"screen 0, held mode", 0, kHeldMode, [](auto& c) { c.Click(8, 38).Click(8, 38, 1); }},
      {"two presses between polls", 1, kClickMode,
       [](auto& c) {
         // The events inside Then happen in one step of the script, so the next poll sees a press
         // count of 2 with the button already up.
         c.Then([&c] {
            auto& m = c.Mouse();
            m.Press(0, 8, 38);
            m.Release(0, 8, 38);
            m.Press(0, 8, 38);
            m.Release(0, 8, 38);
          }).MoveTo(1, 1);
       }},
      {"two right presses between polls", 1, kClickMode,
       [](auto& c) {
         c.Then([&c] {
            auto& m = c.Mouse();
            m.Press(1, 8, 38);
            m.Release(1, 8, 38);
            m.Press(1, 8, 38);
            m.Release(1, 8, 38);
          }).MoveTo(1, 1);
       }},
      {"both buttons pressed and let go between polls", 1, kHeldMode,
       [](auto& c) {
         c.Then([&c] {
            auto& m = c.Mouse();
            m.Press(0, 8, 38);
            m.Press(1, 8, 38);
            m.Release(0, 8, 38);
            m.Release(1, 8, 38);
          }).MoveTo(1, 1);
       }},
      {"both buttons held", 1, kHeldMode,
       [](auto& c) {
         // Both buttons are down across several polls here and come up together, and none of these
         // stages may count as a click.
         c.Then([&c] {
            c.Mouse().Press(0, 8, 38);
            c.Mouse().Press(1, 8, 38);
          })
             .MoveTo(8, 38)
             .Then([&c] {
               c.Mouse().Release(0, 8, 38);
               c.Mouse().Release(1, 8, 38);
             })
             .MoveTo(1, 1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VirtualConsole vc;
    Ui u{vc};
    u.mouse.Reset();
    c.script(vc);
    // The q is the only event that may end the read; any key from the mouse would come back first.
    vc.Type("q");
    const Input in = ReadInput(u, {.max_length = 1, .screen = c.screen, .mouse_mode = c.mode});
    EXPECT_EQ(in.key, 1);
    EXPECT_EQ(in.text, "q");
  }
}

TEST_F(ReadInputTest, AClickedCharacterStartsTheTextLikeATypedOne) {
  con.SetColours(15, 1);
  // Row 8, column 37 is the E zone. Its character is echoed and kept like a typed one, and the
  // field goes on until Enter.
  con.Click(8, 37).Type("x").Enter();
  const Input in = Read(3, 4, 8, 1, kClickMode);
  EXPECT_EQ(in.key, 1);
  EXPECT_EQ(in.text, "Ex");
  EXPECT_EQ(con.CellAt(3, 4), (Cell{'E', 15, 1}));
  EXPECT_EQ(con.CellAt(3, 5), (Cell{'x', 15, 1}));
}

TEST_F(ReadInputTest, ClicksCountOnlyWhileNothingIsTyped) {
  // On screen 7 this place stands for the letter C, so a click that was not ignored would change
  // the text to "aC".
  con.Type("a").Click(10, 30).Enter();
  const Input in = Read(0, 0, 5, 7, kClickMode);
  EXPECT_EQ(in.key, 1);
  EXPECT_EQ(in.text, "a");
}

TEST_F(ReadInputTest, ClicksMadeBeforeTheCallAreForgotten) {
  // Made directly on the model before ReadInput runs, so the press count is already 1 when the
  // call starts. A stale count would return E instead of k.
  con.Mouse().Press(0, 8, 38);
  con.Mouse().Release(0, 8, 38);
  con.MoveTo(3, 3).Type("k");
  EXPECT_EQ(Read(0, 0, 1, 1, kClickMode).text, "k");
}

TEST_F(ReadInputTest, ARightAndALeftClickInOnePoll) {
  // A left click on a zone wins; on no zone the right click still gives Enter.
  for (auto [column, key, text] : {std::tuple{38, 1, "E"}, {2, 13, ""}}) {
    SCOPED_TRACE(column);
    VirtualConsole vc;
    Ui u{vc};
    u.mouse.Reset();
    // A lambda cannot capture a structured binding before C++20, so a plain copy is captured.
    const int col = column;
    // The right button goes down first, which shows that the left click wins by rule and not by
    // order.
    vc.Then([&vc, col] {
      auto& m = vc.Mouse();
      m.Press(1, 8, col);
      m.Release(1, 8, col);
      m.Press(0, 8, col);
      m.Release(0, 8, col);
    });
    const Input in = ReadInput(u, {.max_length = 1, .screen = 1});
    EXPECT_EQ(in.key, key);
    EXPECT_EQ(in.text, text);
  }
}

TEST_F(ReadInputTest, HeldModeTakesAPressAndReleaseReportedTogether) {
  // When the next poll comes the button is up again, so the press shows only in the driver's
  // counter, not in the button state.
  con.Then([this] {
    con.Mouse().Press(0, 8, 38);
    con.Mouse().Release(0, 8, 38);
  });
  const Input in = Read(0, 0, 1, 1, kHeldMode);
  EXPECT_EQ(in.text, "E");
}

TEST_F(ReadInputTest, WithoutADriverClicksAreNotLookedAt) {
  VirtualConsole vc;
  vc.SetMouseInstalled(false);
  Ui u{vc};
  u.mouse.Reset();
  // With a driver this click would return E from screen 1; z shows that it was not looked at.
  vc.Click(8, 38).Type("z");
  EXPECT_EQ(ReadInput(u, {.max_length = 1, .screen = 1, .mouse_mode = kHeldMode}).text, "z");
  EXPECT_FALSE(u.mouse.cursor_visible);
}

TEST_F(ReadInputTest, MouseCursorIsShownOnlyWhileWaiting) {
  bool shown_while_waiting = false;
  ui.mouse.Hide();
  // The callback runs in the middle of the read, which is the only moment when the cursor should
  // be visible. It was hidden before the call, so the read itself must have shown it.
  con.Then([&] { shown_while_waiting = con.Mouse().CursorShown(); }).Type("q");
  Read(0, 0, 1, 0, kClickMode);
  EXPECT_TRUE(shown_while_waiting);
  EXPECT_FALSE(con.Mouse().CursorShown());
  EXPECT_FALSE(ui.mouse.cursor_visible);
}

TEST_F(ReadInputTest, OtherZonesGiveOneKeyPerPress) {
  con.Press(8, 38).At(300).Release(8, 38).At(1000).Type("x");
  EXPECT_EQ(Read(0, 0, 1, 1, kHeldMode).text, "E");
  EXPECT_EQ(con.NowMs(), 300);  // it waited for the button to come up
  // The second read starts after the release and must not answer the old press again.
  EXPECT_EQ(Read(0, 0, 1, 1, kHeldMode).text, "x");
  EXPECT_EQ(con.NowMs(), 1000);
}

TEST_F(ReadInputTest, ListZonesRepeatWhileHeldAtAHumanRate) {
  // The release at 470 ms has to come after the first repeat at kRepeatRateMs and before the next
  // one. If either constant is changed, this time may need to change too.
  con.Press(10, 15).At(470).Release(10, 15).At(1000).Type("x");
  struct Step {
    int key;
    int64_t at_ms;
  };
  const Step steps[] = {
      {-3, 0}, {-3, kRepeatDelayMs}, {-3, kRepeatDelayMs + kRepeatRateMs}, {1, 1000}};
  for (const Step& s : steps) {
    // Each answer is a separate call, so the time of the press and of the last repeat must outlive
    // the call.
    const Input in = Read(0, 0, 1, 1, kHeldMode);
    EXPECT_EQ(in.key, s.key);
    EXPECT_EQ(con.NowMs(), s.at_ms);
  }
}

TEST_F(ReadInputTest, MovingToAnotherListLineWhileHeldAnswersAtOnce) {
  con.Press(10, 15).At(100).MoveTo(11, 15).At(200).MoveTo(8, 10).At(900).Release(8, 10);
  const Input first = Read(0, 0, 1, 1, kHeldMode);
  EXPECT_EQ(first.key, -3);
  const Input second = Read(0, 0, 1, 1, kHeldMode);
  EXPECT_EQ(second.key, -4);
  EXPECT_EQ(con.NowMs(), 100);
  const Input third = Read(0, 0, 1, 1, kHeldMode);  // the upper list marker
  EXPECT_EQ(third.key, 72);
  EXPECT_TRUE(third.extended);
  EXPECT_EQ(con.NowMs(), 200);
  EXPECT_EQ(Read(0, 0, 1, 1, kHeldMode).key, 72);
  // Reaching a new zone starts the long delay again, counted from the move at 200 ms and not from
  // the first press.
  EXPECT_EQ(con.NowMs(), 200 + kRepeatDelayMs);
}

TEST_F(ReadInputTest, ListZonesDoNotRepeatInClickMode) {
  con.Press(10, 15).At(1500).Release(10, 15).At(2000).Type("x");
  // Click mode answers at once and does not wait for the button to come up.
  EXPECT_EQ(Read(0, 0, 1, 1, kClickMode).key, -3);
  EXPECT_EQ(con.NowMs(), 0);
  // The button stays down until 1500 ms, yet this read gives nothing until the x at 2000.
  EXPECT_EQ(Read(0, 0, 1, 1, kClickMode).text, "x");
  EXPECT_EQ(con.NowMs(), 2000);
}

// ---------------------------------------------------------------------------
// The wheel

// The keys of successive reads until one is no wheel key: "U" for Up, "D" for
// Down, then the text or key code that ended the run.
std::string WheelRun(Ui& ui, const InputRequest& request) {
  std::string out;
  // A call returns one wheel key at most, so the keys of a single step are collected over several
  // calls.
  for (;;) {
    const Input in = ReadInput(ui, request);
    if (in.IsScan(platform::scan::kUp)) {
      out += "U";
    } else if (in.IsScan(platform::scan::kDown)) {
      out += "D";
    } else {
      // The bar separates the wheel keys from what ended the run: typed text gives "|x", and Enter
      // gives "|13".
      out += in.Is(kKeyText) ? "|" + in.text : "|" + std::to_string(in.key);
      return out;
    }
  }
}

TEST_F(ReadInputTest, WheelStepsGiveTheirKeysOneACallWhereTheScreenAsks) {
  struct Case {
    const char* name;
    std::function<void(VirtualConsole&)> script;
    InputRequest request;
    std::string keys;
  };
  // Three keys for a step: one step down makes DDD, and a report of two steps up makes six U.
  const InputRequest list{.max_length = 1, .screen = 1, .mouse_mode = kHeldMode, .wheel_keys = 3};
  // A single key for a step, in a field that also takes typing.
  const InputRequest fields{.row = 10,
                            .col = 40,
                            .max_length = 35,
                            .screen = 4,
                            .mouse_mode = kHeldMode,
                            .wheel_keys = 1};
  // wheel_keys is not given, so this screen does not ask for the wheel.
  const InputRequest editor{.row = 20, .col = 47, .max_length = 1, .screen = 7};
  const Case cases[] = {
      {"a step down on a list line", [](auto& c) { c.Wheel(12, 20, 1).Type("x"); }, list, "DDD|x"},
      {"two steps up in one report", [](auto& c) { c.Wheel(12, 20, -2).Type("x"); }, list,
       "UUUUUU|x"},
      {"a step each way in one poll",
       [](auto& c) {
         // Both steps fall into one poll and add up to zero, so neither direction gives a key.
         c.Then([&c] {
            c.Mouse().Wheel(1, 5, 5);
            c.Mouse().Wheel(-1, 5, 5);
          }).Type("x");
       },
       list, "|x"},
      {"steps, then a key typed after them",
       [](auto& c) { c.Wheel(8, 38, 1).Wheel(8, 38, -1).Enter(); }, fields, "DU|13"},
      // Not a click, though it is turned over a zone ({E}, list line 5, letter C).
      {"where the screen does not ask", [](auto& c) { c.Wheel(10, 30, 1).Type("x"); }, editor,
       "|x"},
      {"over {E}",
       [](auto& c) { c.Wheel(8, 38, 2).Type("x"); },
       {.max_length = 1, .screen = 1, .mouse_mode = kHeldMode},
       "|x"},
      {"screen 0",
       [](auto& c) { c.Wheel(12, 20, 1).Type("x"); },
       {.max_length = 1, .screen = 0, .wheel_keys = 3},
       "|x"},
      {"once typing has begun", [](auto& c) { c.Type("a").Wheel(10, 45, 1).Type("b").Enter(); },
       fields, "|ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VirtualConsole vc;
    Ui u{vc};
    u.mouse.Reset();
    c.script(vc);
    EXPECT_EQ(WheelRun(u, c.request), c.keys);
    // The whole script has been read, so ignored steps were taken from it and do not wait for a
    // later call.
    EXPECT_EQ(vc.Pending(), 0u);
    // A wheel step must not leave a button down, or held mode would take it for a press.
    EXPECT_EQ(vc.Mouse().Buttons(), 0);
  }
}

TEST_F(ReadInputTest, WheelKeysLeftOverAreDroppedOnAnotherScreenAndEarlierStepsForgotten) {
  const InputRequest list{.max_length = 1, .screen = 1, .mouse_mode = kHeldMode, .wheel_keys = 3};
  // One step is worth three Downs on the list; the read below takes the first and leaves two
  // pending.
  con.Wheel(12, 20, 1).Type("x").Type("y");
  EXPECT_TRUE(ReadInput(ui, list).IsScan(platform::scan::kDown));
  // The two Downs still to come were the list's: the letter grid does not get them.
  EXPECT_EQ(ReadInput(ui, {.max_length = 1, .screen = 12, .mouse_mode = kHeldMode}).text, "x");
  // Steps made before the call (while another screen read its keys) are dropped.
  con.Mouse().Wheel(2, 12, 20);
  // Neither the dropped Downs nor the two steps made just above may come before the y.
  EXPECT_EQ(ReadInput(ui, list).text, "y");
}

TEST_F(ReadInputTest, WithoutAWheelTheDriverReportsNoSteps) {
  VirtualConsole vc;
  vc.SetMouseInstalled(false);
  Ui u{vc};
  u.mouse.Reset();
  // Reset finds no driver, so the wheel flag stays off and the step below cannot give keys
  // although the request asks for three.
  EXPECT_FALSE(u.mouse.wheel);
  vc.Wheel(12, 20, 1).Type("z");
  EXPECT_EQ(ReadInput(u, {.max_length = 1, .screen = 1, .wheel_keys = 3}).text, "z");
  EXPECT_TRUE(ui.mouse.wheel);  // the virtual driver has one
}

}  // namespace
}  // namespace sk::console
