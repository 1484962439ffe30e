#pragma once
// The terminal's mouse reports (as ncurses decodes them) fed into the emulated
// mouse driver.
#include "platform/mouse/mouse_model.h"

namespace sk::platform {

struct MouseEffect {
  bool changed = false;  // buttons or position moved
  bool pressed = false;  // a button went down
  bool wheel = false;    // the wheel was turned
};

// One ncurses event: `bstate` holds the BUTTONn_PRESSED / _RELEASED and
// REPORT_MOUSE_POSITION bits, `y` and `x` the 0-based cell. The left button is
// button 0, the right one (ncurses' button 3) button 1; the middle one is not part
// of a PC mouse and is left out. The wheel (buttons 4 and 5, pressed only) turns
// the driver's wheel: 4 a step up, 5 a step down. A report that carries no
// button bit and no motion means no button is down any more, which clears a
// button let go outside the window.
MouseEffect ApplyMouseEvent(MouseModel& mouse, unsigned long bstate, int y, int x);

// The events the console asks ncurses for: presses, releases, the wheel and motion
// (no click bits, which would make ncurses merge a press and release into one click).
unsigned long WantedMouseEvents();

}  // namespace sk::platform
