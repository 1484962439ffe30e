#pragma once
// The terminal handover, on its own so that the console (and every screen drawing
// on it) does not depend on the interpreter that calls it.
#include <poll.h>

#include <cerrno>

namespace sk::shell {

// The console's side of running a program that may take over the terminal.
class TerminalHandover {
 public:
  virtual ~TerminalHandover() = default;
  // True when a real terminal is attached: a program whose output is not
  // redirected then gets it (stdin, stdout and stderr). Otherwise such a program
  // runs with /dev/null for all three.
  virtual bool HasRealTerminal() const = 0;
  virtual void Suspend() = 0;  // before the program takes the terminal
  virtual void Resume() = 0;   // after; the console redraws lazily
  // Brings the screen up to date with what was drawn, before the program waits
  // for something other than input (a command, the printer): what a screen shows
  // while its work runs must be visible during that time.
  virtual void UpdateScreen() = 0;
  // Waits, as poll() with no time limit does, until one of `fds` has an event,
  // while a program that does not have the terminal runs. A console serves the
  // keyboard meanwhile: the stop key suspends, a repaint or a resize is drawn at
  // once, other keys wait for after. False when the user asked to end the program
  // (Ctrl-C); the events of `fds` are then not set.
  virtual bool WaitWhileRunning(pollfd* fds, nfds_t count) {
    while (::poll(fds, count, -1) < 0 && errno == EINTR) {
    }
    return true;
  }
};

}  // namespace sk::shell
