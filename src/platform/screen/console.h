#pragma once
// What the manager draws on and reads from: the PC text screen model, the
// keyboard as characters and scan codes, the mouse driver, the speaker and the
// clock. Two forms: TerminalConsole (the real terminal) and VirtualConsole (tests).
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/mouse/mouse_model.h"
#include "platform/screen/text_grid.h"
#include "platform/shell/terminal_handover.h"

namespace sk::platform {

// A key: an ordinary character (ch != 0), or an extended key (ch == 0) with its
// PC scan code (F1-F10 59-68, Home 71, Up 72, PgUp 73, Left 75, Right 77,
// End 79, Down 80, PgDn 81, Ins 82, Del 83).
struct Key {
  uint8_t ch = 0;
  uint8_t scan = 0;
  bool operator==(const Key&) const = default;
};

namespace scan {
inline constexpr uint8_t kF1 = 59, kF2 = 60, kF3 = 61, kF4 = 62, kF5 = 63, kF6 = 64, kF7 = 65,
                         kF8 = 66, kF9 = 67, kF10 = 68, kHome = 71, kUp = 72, kPgUp = 73,
                         kLeft = 75, kRight = 77, kEnd = 79, kDown = 80, kPgDn = 81, kIns = 82,
                         kDel = 83;
}

// The console's line for a wait that has no text of its own, as DOS's PAUSE says it.
inline constexpr std::string_view kPressAnyKey = "Press any key to continue . . .";

struct DosDateTime {
  int year = 1980, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0, hundredths = 0;
};

class Console : public shell::TerminalHandover {
 public:
  ~Console() override = default;

  // --- the screen (acts on the grid; the terminal form shows it before the program
  // waits: for input, a pause, a tone, a command (UpdateScreen), the printer) ---
  TextGrid& Grid() { return grid_; }
  const TextGrid& Grid() const { return grid_; }
  void Clear() { grid_.Clear(); }
  void Locate(int row, int col) { grid_.Locate(row, col); }
  void Locate(int row, int col, bool cursor_visible) {
    grid_.Locate(row, col);
    grid_.SetCursorVisible(cursor_visible);
  }
  void SetColours(int fg, int bg) { grid_.SetColours(fg, bg); }
  void SetForeground(int fg) { grid_.SetForeground(fg); }
  void Write(std::string_view cp437) { grid_.Write(cp437); }
  void WriteLine(std::string_view cp437) { grid_.WriteLine(cp437); }
  int CursorRow() const { return grid_.CursorRow(); }
  int CursorCol() const { return grid_.CursorCol(); }

  // --- the mouse driver (interrupt 33h) ---
  void Int33(MouseRegs& r) { mouse_.Call(r); }
  MouseModel& Mouse() { return mouse_; }

  // --- input ---
  // A waiting key, without blocking.
  virtual std::optional<Key> PollKey() = 0;
  // Blocks until an input event has arrived (a key is waiting, or the mouse state
  // changed) or `timeout_ms` has passed (-1: no limit). Shows the grid first.
  virtual void WaitInput(int timeout_ms) = 0;

  // --- time and sound ---
  // Waits `seconds`; a key pressed during the wait ends it early and stays
  // waiting. A key that was already waiting does not end it.
  virtual void Pause(double seconds) = 0;
  // Rings the bell once and takes the tone's duration (ticks of 1/18.2 s).
  virtual void Tone(int hz, int ticks) = 0;
  virtual DosDateTime Now() = 0;
  virtual int64_t MonotonicMs() = 0;

  // The BIOS video mode: 3 on a colour display, 7 on a monochrome one.
  virtual int VideoMode() = 0;
  // The program uses the monochrome colours on a colour display (its /M switch):
  // the grid is then shown as a monochrome screen shows it (bright as bold, a white
  // background as reverse video), so that no bright text stands on grey.
  virtual void SetMonochrome(bool on) { monochrome_ = on; }
  bool Monochrome() const { return monochrome_; }

  // Waits for a key without redrawing the grid, so what a program just left on
  // the screen stays visible, after the line that asks for one (kPressAnyKey);
  // the key is consumed. The stop key stops the program there, as anywhere.
  virtual Key WaitKeyNoRedraw() = 0;

  // Leaves the console for good (program exit): the terminal as it was found.
  virtual void Shutdown() {}

 protected:
  TextGrid grid_;
  MouseModel mouse_;
  bool monochrome_ = false;
};

}  // namespace sk::platform
