#pragma once
// Putting the terminal back as it was found, from anywhere: the normal exit, an
// uncaught failure, and the signals that end or stop the program (whose handlers,
// in platform/signals, call in here once the restore is armed). This is the only
// process-wide state of the terminal layer, kept because a signal handler can
// reach nothing else: the tty's file descriptor, its original and program modes,
// and the byte strings that leave and re-enter full-screen mode.
#include <termios.h>

#include <string_view>

namespace sk::platform::term {

// Records what RestoreTerminal needs. `leave`, `enter` and `leave_held` are
// written with plain write(): `leave` undoes mouse reporting, attributes, keypad
// mode and the alternate screen; `enter` sets them up again after a stop
// (SIGTSTP, SIGCONT); `leave_held` leaves the alternate screen that the console
// keeps while full-screen mode is off (see SetAlternateHeld).
void ArmRestore(int fd, const termios& original, const termios& program, std::string_view leave,
                std::string_view enter, std::string_view leave_held);
// The console left full-screen mode itself (suspended for a child program, or
// shut down): a signal then leaves the terminal's modes alone.
void SetFullScreen(bool on);
// Full-screen mode is off but the console still holds the alternate screen (a
// child program runs on it, so the user's own screen stays untouched): a signal
// then writes `leave_held`.
void SetAlternateHeld(bool on);
// Forgets everything (after a clean shutdown).
void DisarmRestore();

// True once after the program came back from a stop: the screen must be drawn anew.
bool TakeContinued();

// Strips terminfo padding ("$<5>", "$<2*/>") from a capability string, so it can
// be written without tputs.
std::string_view StripPadding(std::string_view cap, char* buffer, size_t size);

}  // namespace sk::platform::term
