// The emulated mouse driver through its interrupt 33h registers, functions 0 to 6.
#include "platform/mouse/mouse_model.h"

#include <gtest/gtest.h>

namespace {

using sk::platform::MouseModel;
using sk::platform::MouseRegs;

MouseRegs Call(MouseModel& m, uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
  MouseRegs r{ax, bx, cx, dx};
  m.Call(r);
  return r;
}

TEST(MouseModel, ResetShowAndHide) {
  MouseModel m;
  MouseRegs r = Call(m, 0);
  EXPECT_EQ(r.ax, 0xFFFF);  // present
  EXPECT_EQ(r.bx, 2);       // two buttons
  EXPECT_FALSE(m.CursorShown());
  Call(m, 1);
  EXPECT_TRUE(m.CursorShown());
  Call(m, 1);  // shown twice is still one level: one hide hides it
  Call(m, 2);
  EXPECT_FALSE(m.CursorShown());
  Call(m, 2);  // hidden twice needs two shows
  Call(m, 1);
  EXPECT_FALSE(m.CursorShown());
  Call(m, 1);
  EXPECT_TRUE(m.CursorShown());

  MouseModel none;
  none.SetInstalled(false);
  r = Call(none, 0);
  EXPECT_EQ(r.ax, 0);  // no driver: AX comes back 0
  EXPECT_EQ(r.bx, 0);
}

TEST(MouseModel, StatusAndPlaceInPixelsEightPerCell) {
  struct Case {
    uint16_t cx, dx;  // asked for
    uint16_t x, y;    // reported by status
    int row, col;
  } cases[] = {
      {0, 0, 0, 0, 1, 1},
      {79, 23, 72, 16, 3, 10},       // inside a cell: its top left pixel
      {632, 192, 632, 192, 25, 80},  // the last cell
      {639, 199, 632, 192, 25, 80},
      {5000, 5000, 632, 192, 25, 80},  // beyond the screen: the last cell
      {0xFFF0, 0xFFF0, 0, 0, 1, 1},    // negative: the first cell
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.cx) + "," + std::to_string(c.dx));
    MouseModel m;
    Call(m, 4, 0, c.cx, c.dx);
    MouseRegs r = Call(m, 3);
    EXPECT_EQ(r.cx, c.x);
    EXPECT_EQ(r.dx, c.y);
    EXPECT_EQ(r.bx, 0);
    EXPECT_EQ(m.Row(), c.row);
    EXPECT_EQ(m.Col(), c.col);
  }
  MouseModel m;
  m.Press(1, 4, 11);  // right button down at row 4, column 11
  MouseRegs r = Call(m, 3);
  EXPECT_EQ(r.bx, 2);
  EXPECT_EQ(r.cx, 80);
  EXPECT_EQ(r.dx, 24);
}

TEST(MouseModel, PressAndReleaseInformationPerButton) {
  MouseModel m;
  m.Press(0, 2, 3);
  m.Release(0, 2, 4);
  m.Press(0, 5, 6);  // left still held
  m.Press(1, 7, 8);
  m.Release(1, 9, 10);

  // The middle button (BX 2) does not exist: no presses, and the counts of the
  // other two are left alone.
  MouseRegs r = Call(m, 5, 2);
  EXPECT_EQ(r.bx, 0);
  r = Call(m, 6, 2);
  EXPECT_EQ(r.bx, 0);

  // Press information, left: two presses, the last at row 5 column 6.
  r = Call(m, 5, 0);
  EXPECT_EQ(r.ax, 1);  // buttons down now: the left one
  EXPECT_EQ(r.bx, 2);
  EXPECT_EQ(r.cx, 40);
  EXPECT_EQ(r.dx, 32);
  r = Call(m, 5, 0);  // counted since the last call: none now, the position stays
  EXPECT_EQ(r.bx, 0);
  EXPECT_EQ(r.cx, 40);

  r = Call(m, 5, 1);
  EXPECT_EQ(r.bx, 1);
  EXPECT_EQ(r.cx, 56);
  EXPECT_EQ(r.dx, 48);
  r = Call(m, 6, 1);  // release information, right
  EXPECT_EQ(r.bx, 1);
  EXPECT_EQ(r.cx, 72);
  EXPECT_EQ(r.dx, 64);
  r = Call(m, 6, 0);  // release information, left
  EXPECT_EQ(r.ax, 1);
  EXPECT_EQ(r.bx, 1);
  EXPECT_EQ(r.cx, 24);
  EXPECT_EQ(r.dx, 8);
  r = Call(m, 6, 0);
  EXPECT_EQ(r.bx, 0);

  // A reset forgets the counts.
  m.Press(1, 1, 1);
  Call(m, 0);
  EXPECT_EQ(Call(m, 5, 1).bx, 0);
}

TEST(MouseModel, WheelStepsAreReportedInBhOnceFunction11hWasCalled) {
  MouseModel m;
  Call(m, 0);
  m.Press(0, 3, 3);
  m.Wheel(2, 5, 10);  // before the extension is asked for, BH stays 0
  MouseRegs r = Call(m, 3);
  EXPECT_EQ(r.bx, 1);  // the left button still held
  EXPECT_EQ(r.cx, 72);
  EXPECT_EQ(r.dx, 32);

  r = Call(m, 0x11);
  EXPECT_EQ(r.ax, 0x574D);
  EXPECT_EQ(r.cx & 1, 1);  // a wheel
  m.Wheel(-1, 5, 10);
  m.Wheel(-2, 6, 10);
  r = Call(m, 3);
  EXPECT_EQ(r.bx, 0xFF01);  // BH -1 (the two earlier steps down, three up), BL the button
  EXPECT_EQ(r.dx, 40);
  EXPECT_EQ(Call(m, 3).bx, 1);  // counted since the last call
  for (int i = 0; i < 300; ++i) m.Wheel(1, 1, 1);
  EXPECT_EQ(Call(m, 3).bx >> 8, 127);  // as much as BH holds

  // No step is a press or a release of any button.
  EXPECT_EQ(Call(m, 5, 0).bx, 1);  // the one press above
  EXPECT_EQ(Call(m, 5, 1).bx, 0);
  EXPECT_EQ(Call(m, 6, 0).bx, 0);

  // A reset forgets the steps and the extension until it is asked for again.
  m.Release(0, 1, 1);
  m.Wheel(3, 1, 1);
  Call(m, 0);
  m.Wheel(1, 1, 1);
  EXPECT_EQ(Call(m, 3).bx, 0);
  Call(m, 0x11);
  EXPECT_EQ(Call(m, 3).bx, 0x0100);
}

}  // namespace
