/*
 * Switches the terminal to raw keys and back, reads single keys and logs the command tail.
 * TerminalTakeover saves the settings in globals, since the ending hook that calls Restore is a
 * plain function with no object to reach them through. g_raw and g_screen record what is still to
 * be undone, so Restore serves both the hook and the destructor, and a later call finds nothing to
 * do.
 */
#include "common/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/signals/endings.h"

namespace sk::tools {

namespace {

// The saved terminal state, restored from a signal handler too.
struct termios g_saved;
volatile sig_atomic_t g_raw = 0;
volatile sig_atomic_t g_screen = 0;

void Restore() noexcept {
  if (g_screen) {
    static const char kLeave[] = "\x1b[0m\x1b[?25h\x1b[?1049l";
    ssize_t ignored = write(STDOUT_FILENO, kLeave, sizeof kLeave - 1);
    (void)ignored;
    g_screen = 0;
  }
  if (g_raw) {
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_saved);
    g_raw = 0;
  }
}

void RestoreOnEnding(bool) noexcept { Restore(); }

}  // namespace

bool HasTerminal() { return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO); }

TerminalTakeover::TerminalTakeover(bool own_screen) {
  if (!HasTerminal() || tcgetattr(STDIN_FILENO, &g_saved) != 0) return;
  // An ending signal restores the terminal after the program's other clean-up.
  sk::signals::SetTerminalHooks({STDIN_FILENO, RestoreOnEnding, nullptr, nullptr});
  struct termios raw = g_saved;
  // Clearing ISIG makes Ctrl-C arrive as byte 3; clearing ICRNL below makes Enter arrive as 13
  // instead of 10.
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG | IEXTEN));
  raw.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL));
  // A read then waits, without a time limit, for at least one byte.
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw) != 0) return;
  g_raw = 1;
  if (own_screen) {
    static const char kEnter[] = "\x1b[?1049h\x1b[?25l\x1b[2J\x1b[H";
    ssize_t ignored = write(STDOUT_FILENO, kEnter, sizeof kEnter - 1);
    (void)ignored;
    g_screen = 1;
  }
  active_ = true;
}

TerminalTakeover::~TerminalTakeover() {
  if (!active_) return;
  sk::signals::ClearTerminalHooks();
  Restore();
}

int WaitForKey() {
  unsigned char c = 0;
  for (;;) {
    ssize_t n = read(STDIN_FILENO, &c, 1);
    if (n == 1) break;
    if (n < 0 && errno == EINTR) continue;
    return -1;
  }
  // An arrow key sends several bytes, such as ESC [ A: 27 is returned and the rest dropped, along
  // with any keys typed ahead.
  if (g_raw) tcflush(STDIN_FILENO, TCIFLUSH);  // the rest of an arrow key's sequence
  return c;
}

std::string CommandTail(int argc, char** argv) {
  // A DOS_TAIL that is set but empty still counts, and the arguments are then not used.
  if (const char* tail = std::getenv("DOS_TAIL")) return tail;
  std::string joined;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) joined += ' ';
    joined += argv[i];
  }
  return joined;
}

bool LogCommandTail(const char* variable, int argc, char** argv) {
  const char* path = std::getenv(variable);
  if (!path || !*path) return true;
  std::string line = CommandTail(argc, argv) + "\r\n";
  int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  // A short write counts as a failure.
  bool ok = write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  // close stands first in the test so that it runs even after a failed write.
  return close(fd) == 0 && ok;
}

}  // namespace sk::tools
