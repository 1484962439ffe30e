#include "platform/mouse/mouse_reports.h"

#include <curses.h>

namespace sk::platform {

unsigned long WantedMouseEvents() {
  return BUTTON1_PRESSED | BUTTON1_RELEASED | BUTTON3_PRESSED | BUTTON3_RELEASED | BUTTON4_PRESSED |
         BUTTON5_PRESSED | REPORT_MOUSE_POSITION;
}

MouseEffect ApplyMouseEvent(MouseModel& mouse, unsigned long bstate, int y, int x) {
  const int row = y + 1, col = x + 1;
  const int buttons_before = mouse.Buttons();
  const int row_before = mouse.Row(), col_before = mouse.Col();
  MouseEffect e;
  constexpr unsigned long kButtonBits =
      BUTTON1_PRESSED | BUTTON1_RELEASED | BUTTON3_PRESSED | BUTTON3_RELEASED;
  if (bstate & BUTTON1_PRESSED) mouse.Press(0, row, col);
  if (bstate & BUTTON3_PRESSED) mouse.Press(1, row, col);
  e.pressed = (mouse.Buttons() & ~buttons_before) != 0;
  const int buttons_pressed = mouse.Buttons();
  if (bstate & BUTTON1_RELEASED) mouse.Release(0, row, col);
  if (bstate & BUTTON3_RELEASED) mouse.Release(1, row, col);
  bool released = (buttons_pressed & ~mouse.Buttons()) != 0;
  // The wheel: xterm, tmux and screen send a step as a press of button 4 (up) or
  // 5 (down) with no release; it moves the wheel counter and no button.
  const int wheel = ((bstate & BUTTON5_PRESSED) ? 1 : 0) - ((bstate & BUTTON4_PRESSED) ? 1 : 0);
  if (bstate & (BUTTON4_PRESSED | BUTTON5_PRESSED)) {
    mouse.Wheel(wheel, row, col);
    e.wheel = wheel != 0;
  }
  if ((bstate & kButtonBits) == 0) {
    if (bstate & REPORT_MOUSE_POSITION) {
      mouse.Move(row, col);  // a drag: the model knows which button is held
    } else if ((bstate &
                (BUTTON2_PRESSED | BUTTON2_RELEASED | BUTTON4_PRESSED | BUTTON5_PRESSED)) == 0) {
      const int held = mouse.Buttons();
      mouse.ReleaseAll();
      mouse.Move(row, col);
      released = released || held != 0;
    }
  }
  e.changed = e.pressed || released || e.wheel || mouse.Buttons() != buttons_before ||
              mouse.Row() != row_before || mouse.Col() != col_before;
  return e;
}

}  // namespace sk::platform
