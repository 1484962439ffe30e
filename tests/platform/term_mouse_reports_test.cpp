// The terminal's mouse reports as the emulated driver sees them.
#include <curses.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/mouse/mouse_model.h"
#include "platform/mouse/mouse_reports.h"

namespace sk::platform {
namespace {

MouseRegs Call(MouseModel& m, uint16_t ax, uint16_t bx = 0) {
  MouseRegs r;
  r.ax = ax;
  r.bx = bx;
  m.Call(r);
  return r;
}

TEST(TermMouseReports, PressDragReleaseOfTheLeftButton) {
  MouseModel m;
  Call(m, 0);
  auto fx = ApplyMouseEvent(m, BUTTON1_PRESSED, 4, 9);  // row 5, column 10
  EXPECT_TRUE(fx.pressed);
  EXPECT_TRUE(fx.changed);
  MouseRegs s = Call(m, 3);
  EXPECT_EQ(s.bx, 1);
  EXPECT_EQ(s.cx, 72);
  EXPECT_EQ(s.dx, 32);
  // A drag report carries no button bit: the button stays down, the position moves.
  fx = ApplyMouseEvent(m, REPORT_MOUSE_POSITION, 10, 30);
  EXPECT_FALSE(fx.pressed);
  EXPECT_TRUE(fx.changed);
  s = Call(m, 3);
  EXPECT_EQ(s.bx, 1);
  EXPECT_EQ(s.cx, 240);
  EXPECT_EQ(s.dx, 80);
  fx = ApplyMouseEvent(m, BUTTON1_RELEASED, 10, 31);
  EXPECT_TRUE(fx.changed);
  EXPECT_EQ(Call(m, 3).bx, 0);
  const MouseRegs press = Call(m, 5, 0);
  EXPECT_EQ(press.bx, 1);  // one press
  EXPECT_EQ(press.cx, 72);
  EXPECT_EQ(press.dx, 32);
  const MouseRegs release = Call(m, 6, 0);
  EXPECT_EQ(release.bx, 1);
  EXPECT_EQ(release.cx, 248);
}

TEST(TermMouseReports, RightButtonIsButtonOneAndMiddleIsIgnored) {
  MouseModel m;
  Call(m, 0);
  ApplyMouseEvent(m, BUTTON3_PRESSED, 0, 0);
  EXPECT_EQ(Call(m, 3).bx, 2);
  ApplyMouseEvent(m, BUTTON3_RELEASED, 0, 0);
  const auto fx = ApplyMouseEvent(m, BUTTON2_PRESSED, 3, 3);
  EXPECT_FALSE(fx.pressed);
  EXPECT_FALSE(fx.changed);
  EXPECT_EQ(Call(m, 3).bx, 0);
  EXPECT_EQ(Call(m, 5, 1).bx, 1);
  EXPECT_EQ(Call(m, 5, 0).bx, 0);
}

TEST(TermMouseReports, AReportWithNoButtonClearsAButtonHeldOutside) {
  MouseModel m;
  Call(m, 0);
  ApplyMouseEvent(m, BUTTON1_PRESSED, 2, 2);
  const auto fx = ApplyMouseEvent(m, 0, 6, 6);
  EXPECT_TRUE(fx.changed);
  EXPECT_EQ(Call(m, 3).bx, 0);
  EXPECT_EQ(Call(m, 6, 0).bx, 1);
}

TEST(TermMouseReports, PositionsBeyondTheGridClampToTheLastCell) {
  MouseModel m;
  Call(m, 0);
  ApplyMouseEvent(m, BUTTON1_PRESSED, 40, 120);
  const MouseRegs s = Call(m, 3);
  EXPECT_EQ(s.cx, 632);
  EXPECT_EQ(s.dx, 192);
}

TEST(TermMouseReports, WheelButtonsTurnTheWheelAndPressNothing) {
  MouseModel m;
  Call(m, 0);
  Call(m, 0x11);
  auto fx = ApplyMouseEvent(m, BUTTON4_PRESSED, 9, 19);  // up, at row 10, column 20
  EXPECT_TRUE(fx.wheel);
  EXPECT_TRUE(fx.changed);
  EXPECT_FALSE(fx.pressed);
  MouseRegs s = Call(m, 3);
  EXPECT_EQ(s.bx, 0xFF00);
  EXPECT_EQ(s.cx, 152);
  EXPECT_EQ(s.dx, 72);
  ApplyMouseEvent(m, BUTTON5_PRESSED, 9, 19);
  ApplyMouseEvent(m, BUTTON5_PRESSED, 9, 19);
  EXPECT_EQ(Call(m, 3).bx, 0x0200);
  // A step while the left button is held leaves it held: no release is made up.
  ApplyMouseEvent(m, BUTTON1_PRESSED, 2, 2);
  ApplyMouseEvent(m, BUTTON5_PRESSED, 2, 2);
  EXPECT_EQ(Call(m, 3).bx, 0x0101);
  EXPECT_EQ(Call(m, 5, 0).bx, 1);
  EXPECT_EQ(Call(m, 6, 0).bx, 0);
  EXPECT_EQ(Call(m, 5, 1).bx, 0);
}

// What ncurses makes of the bytes a terminal of type `term` sends, through the
// console's mask and into the driver: ncurses runs on a pseudo-terminal here.
struct Decoded {
  int wheel = 0;  // BH of the status call
  int buttons = 0;
  int row = 0, col = 0;
};

Decoded DecodeThroughCurses(const char* term, const std::string& bytes) {
  int master = -1, slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
    ADD_FAILURE() << "no pseudo-terminal";
    return {};
  }
  FILE* out = fdopen(dup(slave), "w");
  FILE* in = fdopen(dup(slave), "r");
  SCREEN* screen = newterm(term, out, in);
  EXPECT_NE(screen, nullptr) << term;
  MouseModel m;
  Call(m, 0);
  Call(m, 0x11);
  if (screen != nullptr) {
    set_term(screen);
    raw();
    noecho();
    keypad(stdscr, TRUE);
    mousemask(static_cast<mmask_t>(WantedMouseEvents()), nullptr);
    mouseinterval(0);
    EXPECT_EQ(write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    // Everything is waiting on the terminal already; the bound only ends a broken read.
    wtimeout(stdscr, 2000);
    for (int c = wgetch(stdscr); c != ERR; c = wgetch(stdscr)) {
      EXPECT_EQ(c, KEY_MOUSE) << term;
      MEVENT ev;
      while (getmouse(&ev) == OK) ApplyMouseEvent(m, ev.bstate, ev.y, ev.x);
      pollfd p{slave, POLLIN, 0};
      if (poll(&p, 1, 0) == 0) break;  // nothing more sent
    }
    endwin();
    delscreen(screen);
  }
  std::fclose(out);
  std::fclose(in);
  close(slave);
  close(master);
  const MouseRegs s = Call(m, 3);
  return {static_cast<int8_t>(s.bx >> 8), s.bx & 0xFF, s.dx / 8 + 1, s.cx / 8 + 1};
}

// The two report forms as xterm, tmux and GNU screen send a wheel step: X10
// (ESC [ M and three bytes: button 64 up or 65 down, column and row, each + 32)
// where the terminal's kmous is ESC [ M, SGR (ESC [ < button ; column ; row M)
// where it is ESC [ <.
TEST(TermMouseReports, WheelReportsOfBothProtocolsReachTheDriver) {
  const auto x10 = [](int button, int row, int col) {
    return std::string("\x1b[M") + static_cast<char>(32 + button) + static_cast<char>(32 + col) +
           static_cast<char>(32 + row);
  };
  const auto sgr = [](int button, int row, int col) {
    return "\x1b[<" + std::to_string(button) + ";" + std::to_string(col) + ";" +
           std::to_string(row) + "M";
  };
  struct Case {
    const char* term;
    std::string bytes;
    int wheel, row, col;
  } cases[] = {
      {"screen", x10(65, 10, 20), 1, 10, 20},
      {"screen", x10(64, 3, 7) + x10(64, 3, 7), -2, 3, 7},
      {"screen", x10(65, 8, 15) + x10(64, 8, 15) + x10(65, 9, 15), 1, 9, 15},
      {"xterm-256color", sgr(65, 10, 20), 1, 10, 20},
      {"xterm-256color", sgr(64, 25, 80) + sgr(64, 25, 80) + sgr(64, 25, 80), -3, 25, 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.term) + " " + std::to_string(c.wheel));
    const Decoded d = DecodeThroughCurses(c.term, c.bytes);
    EXPECT_EQ(d.wheel, c.wheel);
    EXPECT_EQ(d.buttons, 0);  // no button is held after a wheel step
    EXPECT_EQ(d.row, c.row);
    EXPECT_EQ(d.col, c.col);
  }
}

TEST(TermMouseReports, WantedEventsHaveNoClickBits) {
  const unsigned long w = WantedMouseEvents();
  EXPECT_EQ(w & (BUTTON1_CLICKED | BUTTON3_CLICKED | BUTTON1_DOUBLE_CLICKED), 0u);
  EXPECT_NE(w & REPORT_MOUSE_POSITION, 0u);
  EXPECT_NE(w & BUTTON1_RELEASED, 0u);
  EXPECT_NE(w & BUTTON4_PRESSED, 0u);  // the wheel
  EXPECT_NE(w & BUTTON5_PRESSED, 0u);
}

}  // namespace
}  // namespace sk::platform
