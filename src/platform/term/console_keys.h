#pragma once
// The keys the terminal console answers itself instead of handing them to the
// screens: Ctrl-L repaints, Ctrl-Z suspends, and while the window is too small
// to show the grid, Esc and Ctrl-C end the program and every other key is dropped;
// while a command runs, Ctrl-C ends the command.
#include "platform/screen/console.h"

namespace sk::platform::term {

enum class ConsoleKey {
  kPass,        // an ordinary key: it goes to the screens
  kRepaint,     // draw the whole screen anew from the grid
  kStop,        // suspend the program, as the terminal's suspend character does
  kLeave,       // end the program (status 1)
  kDrop,        // nothing can be seen: the key would act blindly
  kEndCommand,  // Ctrl-C while a command runs: the command ends, the program goes on
};

inline constexpr uint8_t kCtrlC = 3, kCtrlL = 12, kCtrlZ = 26, kEsc = 27;

ConsoleKey ConsoleKeyOf(Key k, bool window_too_small, bool command_running = false);

}  // namespace sk::platform::term
