#pragma once
// The real terminal, through ncurses (wide build): draws the cell grid with colour
// pairs and code page 437 glyphs, reads keys as characters or 0 + scan code and
// xterm mouse reports, and leaves the terminal as it found it on every way out.
#include <memory>

#include "platform/screen/console.h"

namespace sk::platform {

// Raised from the console's waits when the user ends the program from the notice
// of a window too small for the grid (Esc or Ctrl-C); the program ends with
// status 1. Not a failure of the program, so not a std::exception.
struct LeaveRequested {};

// Opens the terminal (full-screen mode, raw keys, mouse) and arms its restore for
// the endings and stops that the signal handlers (signals::InstallEndings, which
// must come first) carry out.
std::unique_ptr<Console> OpenTerminalConsole();

// Restores cooked mode, the cursor, the main screen and the mouse modes. Uses only
// write(), so it is safe in a signal handler; calling it twice is harmless.
void RestoreTerminal() noexcept;

}  // namespace sk::platform
