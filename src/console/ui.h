#pragma once
// What every screen shares for drawing and input: the console, the mouse driver
// layer and the colour map with its accent colours.
#include <array>
#include <cstdint>

#include "platform/console.h"

namespace sk::console {

// The 32-entry colour map and the three accent colours, fixed at start.
struct ColourMap {
  std::array<int, 32> entry{};
  int accent1 = 12, accent2 = 14, accent3 = 4;
  int operator[](int i) const { return entry[static_cast<size_t>(i)]; }
};

// Identity on a colour display; folded onto black, white, bright white and
// blinking on a monochrome one (with entries 3 and 12 overridden); the accents too.
ColourMap BuildColourMap(bool colour_display);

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

struct Ui {
  explicit Ui(platform::Console& c) : con(c), mouse(c) {}
  platform::Console& con;
  MouseDriver mouse;
  ColourMap cmap = BuildColourMap(true);
  // Hold-to-repeat timing of the list zones in held mouse mode.
  int repeat_zone = 0;
  int64_t repeat_next_ms = 0;
  // Keys of wheel steps not yet handed out (negative: Up, positive: Down), for
  // the screen number `wheel_screen`.
  int wheel_keys = 0;
  int wheel_screen = 0;
  int wheel_keys_per_step = 0;
};

}  // namespace sk::console
