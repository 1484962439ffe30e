#pragma once
// The emulated mouse driver behind interrupt 33h, functions 0 to 6, fed by the
// console's mouse reports. Positions are pixels of a 640 x 200 screen, 8 per cell.
// The wheel is the wheel extension of DOS mouse drivers: function 11h answers
// AX = 574Dh ("WM") and CX bit 0 for a wheel, and from then on function 3 gives
// in BH the wheel steps since its last call (signed; positive is towards the user).
#include <array>
#include <cstdint>

namespace sk::platform {

struct MouseRegs {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
};

class MouseModel {
 public:
  void SetInstalled(bool installed) { installed_ = installed; }
  bool Installed() const { return installed_; }

  // Interrupt 33h: the four registers in, the four registers out.
  void Call(MouseRegs& r);

  // Reports from the console, in text cells (1-based). button: 0 left, 1 right.
  void Press(int button, int row, int col);
  void Release(int button, int row, int col);
  void Move(int row, int col);
  void ReleaseAll();  // a button let go outside the window
  // Wheel steps at a cell: negative away from the user (up), positive towards.
  // They are no presses: no button counter moves.
  void Wheel(int steps, int row, int col);

  bool ButtonDown(int button) const { return (buttons_ >> button) & 1; }
  int Buttons() const { return buttons_; }
  bool CursorShown() const { return show_level_ >= 0; }
  int Row() const { return y_ / 8 + 1; }
  int Col() const { return x_ / 8 + 1; }

 private:
  void Clamp();
  bool installed_ = true;
  int x_ = 320, y_ = 96;
  int buttons_ = 0;
  int show_level_ = -1;          // the driver's own counter: shown at 0
  bool wheel_reported_ = false;  // function 11h was called since the last reset
  int wheel_ = 0;
  std::array<int, 2> presses_{}, releases_{};
  std::array<int, 2> press_x_{}, press_y_{}, release_x_{}, release_y_{};
};

}  // namespace sk::platform
