#pragma once
// The mouse as the screens use it: a thin layer over the driver's interrupt 33h
// functions, in text cells.
#include <cstdint>

#include "platform/screen/console.h"

namespace sk::console {

// The thin layer over interrupt 33h.
class MouseDriver {
 public:
  explicit MouseDriver(platform::Console& con) : con_(con) {}
  void Call(uint16_t& ax, uint16_t& bx, uint16_t& cx, uint16_t& dx);
  void Reset();
  // The start of the mouse at program start and again after a game: reset, then,
  // when a driver is present, the cursor to pixel x 640, y 192, the bottom-right cell.
  void Initialise();
  void Show();  // only when present and hidden
  void Hide();  // only when present and shown
  void Status();
  void Place(int y, int x);  // vertical first
  void PressInfo(int button);
  void ClearCounters();
  // The wheel steps reported by the status calls since the last take (negative:
  // up); always 0 when the driver has no wheel.
  int TakeWheel();

  bool present = false;
  bool wheel = false;  // the driver reports a wheel (function 11h)
  bool cursor_visible = false;
  int buttons = 0;
  int press_count = 0;
  int column = 1;
  int row = 1;

 private:
  void FromPixels(uint16_t x, uint16_t y);
  platform::Console& con_;
  int wheel_steps_ = 0;
};

}  // namespace sk::console
