// The terminal's mouse reports as the emulated driver sees them.
#include <curses.h>
#include <gtest/gtest.h>

#include "platform/mouse_model.h"
#include "platform/term/mouse_reports.h"

namespace sk::platform::term {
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

TEST(TermMouseReports, WantedEventsHaveNoClickBits) {
  const unsigned long w = WantedMouseEvents();
  EXPECT_EQ(w & (BUTTON1_CLICKED | BUTTON3_CLICKED | BUTTON1_DOUBLE_CLICKED), 0u);
  EXPECT_NE(w & REPORT_MOUSE_POSITION, 0u);
  EXPECT_NE(w & BUTTON1_RELEASED, 0u);
}

}  // namespace
}  // namespace sk::platform::term
