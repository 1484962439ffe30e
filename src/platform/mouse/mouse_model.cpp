/*
 * Keeps the state of an emulated mouse, which console reports change and driver calls read.
 * Reports arrive as 1-based cells and are stored as pixels; each report moves the pointer first,
 * so a press or release records its own position. Press and release counts gather until a driver
 * call collects them.
 */
#include "platform/mouse/mouse_model.h"

#include <algorithm>

namespace sk::platform {

void MouseModel::Clamp() {
  // The limits are the last cell's top left corner: 79 * 8 = 632 and 24 * 8 = 192, so Col() stays
  // within 1 to 80 and Row() within 1 to 25.
  x_ = std::clamp(x_, 0, 632);
  y_ = std::clamp(y_, 0, 192);
}

void MouseModel::Call(MouseRegs& r) {
  if (!installed_) return;  // no driver: the registers come back unchanged
  switch (r.ax) {
    case 0:  // reset
      r.ax = 0xFFFF;
      r.bx = 2;
      show_level_ = -1;
      presses_ = releases_ = {};
      wheel_reported_ = false;
      wheel_ = 0;
      x_ = 320;
      y_ = 96;
      break;
    case 1:
      // Shows stop at 0 but hides add up: after two hides from 0, two shows are needed.
      if (show_level_ < 0) ++show_level_;
      break;
    case 2:
      --show_level_;
      break;
    case 3:
      r.bx = static_cast<uint16_t>(buttons_);
      if (wheel_reported_) {
        // The cast keeps the sign in eight bits: one step up (-1) with no button down gives BX =
        // FF00h.
        r.bx = static_cast<uint16_t>(r.bx | (static_cast<uint8_t>(wheel_) << 8));
        wheel_ = 0;
      }
      r.cx = static_cast<uint16_t>(x_);
      r.dx = static_cast<uint16_t>(y_);
      break;
    case 4:
      x_ = static_cast<int16_t>(r.cx);
      y_ = static_cast<int16_t>(r.dx);
      // Rounds to a cell boundary: 325 becomes 320.
      x_ -= x_ % 8;
      y_ -= y_ % 8;
      Clamp();
      break;
    case 5:
    case 6: {
      // Taken before AX is overwritten with the button state.
      bool press = r.ax == 5;
      r.ax = static_cast<uint16_t>(buttons_);
      if (r.bx > 1) {
        // A button this two-button mouse does not have (the middle one): never
        // pressed, and the counters of the other two are left alone.
        r.bx = r.cx = r.dx = 0;
        break;
      }
      int b = r.bx;
      r.bx = static_cast<uint16_t>(press ? presses_[b] : releases_[b]);
      r.cx = static_cast<uint16_t>(press ? press_x_[b] : release_x_[b]);
      r.dx = static_cast<uint16_t>(press ? press_y_[b] : release_y_[b]);
      (press ? presses_ : releases_)[b] = 0;
      break;
    }
    case 0x11:  // the wheel extension: present, with one wheel
      r.ax = 0x574D;
      r.bx = 0;
      r.cx = 1;
      wheel_reported_ = true;
      break;
    default:
      break;
  }
}

void MouseModel::Press(int button, int row, int col) {
  Move(row, col);
  // A repeated report for a held button only moves the pointer, so one press counts once.
  if (ButtonDown(button)) return;
  buttons_ |= 1 << button;
  ++presses_[button];
  press_x_[button] = x_;
  press_y_[button] = y_;
}

void MouseModel::Release(int button, int row, int col) {
  Move(row, col);
  if (!ButtonDown(button)) return;
  buttons_ &= ~(1 << button);
  ++releases_[button];
  release_x_[button] = x_;
  release_y_[button] = y_;
}

void MouseModel::Move(int row, int col) {
  x_ = (col - 1) * 8;
  y_ = (row - 1) * 8;
  Clamp();
}

void MouseModel::Wheel(int steps, int row, int col) {
  Move(row, col);
  wheel_ = std::clamp(wheel_ + steps, -128, 127);  // what BH can hold
}

void MouseModel::ReleaseAll() {
  // Passing the current cell back leaves the position unchanged, since stored pixels are multiples
  // of 8.
  for (int b = 0; b < 2; ++b)
    if (ButtonDown(b)) Release(b, Row(), Col());
}

}  // namespace sk::platform
