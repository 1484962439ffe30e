#include "console/mouse_driver.h"

#include <algorithm>
#include <cmath>

namespace sk::console {

void MouseDriver::Call(uint16_t& ax, uint16_t& bx, uint16_t& cx, uint16_t& dx) {
  platform::MouseRegs r{ax, bx, cx, dx};
  con_.Int33(r);
  ax = r.ax;
  bx = r.bx;
  cx = r.cx;
  dx = r.dx;
}

void MouseDriver::Reset() {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
  Call(ax, bx, cx, dx);
  present = ax != 0;
  // The driver hides its cursor on reset; keeping our switch in step with it lets a
  // later Show() work after a re-initialisation (after the game, for instance).
  cursor_visible = false;
  wheel = false;
  wheel_steps_ = 0;
  if (!present) return;
  // A driver with the wheel extension reports the wheel once it has been asked.
  ax = 0x11;
  bx = cx = dx = 0;
  Call(ax, bx, cx, dx);
  wheel = ax == 0x574D && (cx & 1) != 0;
}

void MouseDriver::Initialise() {
  Reset();
  if (present) Place(192, 640);
}

void MouseDriver::Show() {
  if (!present || cursor_visible) return;
  uint16_t ax = 1, bx = 0, cx = 0, dx = 0;
  Call(ax, bx, cx, dx);
  cursor_visible = true;
}

void MouseDriver::Hide() {
  if (!present || !cursor_visible) return;
  uint16_t ax = 2, bx = 0, cx = 0, dx = 0;
  Call(ax, bx, cx, dx);
  cursor_visible = false;
}

void MouseDriver::Status() {
  uint16_t ax = 3, bx = 0, cx = 0, dx = 0;
  Call(ax, bx, cx, dx);
  buttons = bx & 0xFF;  // BH holds the wheel steps
  if (wheel) wheel_steps_ += static_cast<int8_t>(bx >> 8);
  FromPixels(cx, dx);
}

int MouseDriver::TakeWheel() {
  const int steps = wheel_steps_;
  wheel_steps_ = 0;
  return steps;
}

void MouseDriver::Place(int y, int x) {
  uint16_t ax = 4, bx = 0;
  auto cx = static_cast<uint16_t>(x);
  auto dx = static_cast<uint16_t>(y);
  Call(ax, bx, cx, dx);
}

void MouseDriver::PressInfo(int button) {
  uint16_t ax = 5, bx = static_cast<uint16_t>(button), cx = 0, dx = 0;
  Call(ax, bx, cx, dx);
  buttons = ax;
  press_count = bx;
  FromPixels(cx, dx);
}

void MouseDriver::ClearCounters() {
  // Press information for the left and right button, then release information
  // for both; reading a counter resets it, and the results are not needed.
  const uint16_t calls[4][2] = {{5, 0}, {5, 1}, {6, 0}, {6, 1}};
  for (const auto& c : calls) {
    uint16_t ax = c[0], bx = c[1], cx = 0, dx = 0;
    Call(ax, bx, cx, dx);
  }
}

void MouseDriver::FromPixels(uint16_t x, uint16_t y) {
  // 8 pixels per cell on the 640 x 200 virtual screen.
  column = std::clamp(static_cast<int>(std::lround(x / 8.0)) + 1, 1, 80);
  row = std::clamp(static_cast<int>(std::lround(y / 8.0)) + 1, 1, 25);
}

}  // namespace sk::console
