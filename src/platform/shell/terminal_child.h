#pragma once
// The child program that holds the terminal, as the signal handlers that end the
// manager see it. A signal that ends the manager while a child has the terminal
// ends that child first: it then puts the terminal back while its process group
// is still the terminal's foreground group (once the manager is gone, the shell
// takes the terminal and the child's own restore would fail), and no orphaned
// child goes on reading the terminal alongside the shell. Kept in fixed storage
// because a signal handler can reach nothing else; there is at most one such
// child at a time.
#include <sys/types.h>

namespace sk::shell {

// Records the child for as long as it runs with the terminal; forgets it again.
class TerminalChildGuard {
 public:
  explicit TerminalChildGuard(pid_t pid);
  ~TerminalChildGuard();
  TerminalChildGuard(const TerminalChildGuard&) = delete;
  TerminalChildGuard& operator=(const TerminalChildGuard&) = delete;
};

// Async-signal-safe: sends `sig` to the recorded child and waits until it has
// ended, at most a couple of seconds before it is killed outright. False when no
// child holds the terminal.
bool EndTerminalChildNow(int sig) noexcept;

}  // namespace sk::shell
