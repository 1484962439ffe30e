#include "platform/term/terminal_restore.h"

#include <signal.h>
#include <unistd.h>

#include <cstring>

#include "platform/dos/host_io.h"
#include "platform/signals/endings.h"
#include "platform/term/terminal_console.h"

namespace sk::platform {
namespace term {

namespace {

struct RestoreState {
  volatile sig_atomic_t armed = 0;
  volatile sig_atomic_t full_screen = 0;
  volatile sig_atomic_t continued = 0;
  volatile sig_atomic_t alternate_held = 0;
  int fd = -1;
  termios original{};
  termios program{};
  char leave[512] = {};
  size_t leave_len = 0;
  char enter[512] = {};
  size_t enter_len = 0;
  char leave_held[256] = {};
  size_t leave_held_len = 0;
};

RestoreState g_restore;  // see the header: the one piece of state a signal handler needs

// What the terminal is sent on the way out; a terminal that is gone takes nothing.
void WriteAll(int fd, const char* p, size_t n) { (void)dos::host::WriteAll(fd, {p, n}); }

void CopyInto(char* dst, size_t cap, size_t& len, std::string_view s) {
  len = s.size() < cap ? s.size() : cap;
  std::memcpy(dst, s.data(), len);
}

// The ending's restore: after a child that had the terminal was ended, its modes
// are unknown, so the full restore runs whatever the console last did. The modes
// the terminal was found in come back in any case (a raw read of a key while the
// console is suspended has modes of its own).
void RestoreForEnding(bool child_held) noexcept {
  if (!g_restore.armed) return;
  if (child_held) g_restore.full_screen = 1;
  RestoreTerminal();
  tcsetattr(g_restore.fd, TCSADRAIN, &g_restore.original);
}

volatile sig_atomic_t g_full_before_stop = 0;

// A stop leaves full-screen mode, or the alternate screen held for a child, so
// that the shell gets the terminal as it gave it. (The console enters the held
// alternate screen again itself where it waits after the stop.)
void LeaveForStop() noexcept {
  g_full_before_stop = g_restore.armed && g_restore.full_screen;
  if (g_full_before_stop) {
    WriteAll(g_restore.fd, g_restore.leave, g_restore.leave_len);
    tcsetattr(g_restore.fd, TCSADRAIN, &g_restore.original);
  } else if (g_restore.armed && g_restore.alternate_held) {
    g_restore.alternate_held = 0;
    WriteAll(g_restore.fd, g_restore.leave_held, g_restore.leave_held_len);
  }
}

void EnterAfterContinue() noexcept {
  if (g_full_before_stop && g_restore.armed) {
    tcsetattr(g_restore.fd, TCSADRAIN, &g_restore.program);
    WriteAll(g_restore.fd, g_restore.enter, g_restore.enter_len);
    g_restore.continued = 1;
  }
  g_full_before_stop = 0;
}

}  // namespace

void ArmRestore(int fd, const termios& original, const termios& program, std::string_view leave,
                std::string_view enter, std::string_view leave_held) {
  g_restore.armed = 0;
  g_restore.fd = fd;
  g_restore.original = original;
  g_restore.program = program;
  CopyInto(g_restore.leave, sizeof g_restore.leave, g_restore.leave_len, leave);
  CopyInto(g_restore.enter, sizeof g_restore.enter, g_restore.enter_len, enter);
  CopyInto(g_restore.leave_held, sizeof g_restore.leave_held, g_restore.leave_held_len, leave_held);
  g_restore.alternate_held = 0;
  g_restore.full_screen = 1;
  g_restore.armed = 1;
  signals::SetTerminalHooks({fd, RestoreForEnding, LeaveForStop, EnterAfterContinue});
}

void SetFullScreen(bool on) { g_restore.full_screen = on ? 1 : 0; }

void SetAlternateHeld(bool on) { g_restore.alternate_held = on ? 1 : 0; }

void DisarmRestore() {
  signals::ClearTerminalHooks();
  g_restore.armed = 0;
  g_restore.full_screen = 0;
  g_restore.alternate_held = 0;
}

bool TakeContinued() {
  if (!g_restore.continued) return false;
  g_restore.continued = 0;
  return true;
}

std::string_view StripPadding(std::string_view cap, char* buffer, size_t size) {
  size_t n = 0;
  for (size_t i = 0; i < cap.size() && n < size; ++i) {
    if (cap[i] == '$' && i + 1 < cap.size() && cap[i + 1] == '<') {
      const size_t close = cap.find('>', i + 2);
      if (close != std::string_view::npos) {
        i = close;
        continue;
      }
    }
    buffer[n++] = cap[i];
  }
  return std::string_view(buffer, n);
}

}  // namespace term

void RestoreTerminal() noexcept {
  using term::g_restore;
  if (!g_restore.armed) return;
  if (g_restore.full_screen) {
    g_restore.full_screen = 0;
    g_restore.alternate_held = 0;
    term::WriteAll(g_restore.fd, g_restore.leave, g_restore.leave_len);
    tcsetattr(g_restore.fd, TCSADRAIN, &g_restore.original);
  } else if (g_restore.alternate_held) {
    g_restore.alternate_held = 0;
    term::WriteAll(g_restore.fd, g_restore.leave_held, g_restore.leave_held_len);
  }
}

}  // namespace sk::platform
