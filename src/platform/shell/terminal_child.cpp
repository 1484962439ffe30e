#include "platform/shell/terminal_child.h"

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

namespace sk::shell {

namespace {

// A process descriptor rather than the process id: it cannot name another
// process once the child has ended and been waited for.
volatile sig_atomic_t g_child_fd = -1;

// Called directly: the C library's own declarations of these are not usable
// from C++ everywhere.
int OpenPidFd(pid_t pid) { return static_cast<int>(syscall(SYS_pidfd_open, pid, 0)); }
void SendSignal(int fd, int sig) { syscall(SYS_pidfd_send_signal, fd, sig, nullptr, 0); }

// Waits until the process behind `fd` has ended, at most `ms` milliseconds.
bool EndedWithin(int fd, int ms) {
  pollfd p{fd, POLLIN, 0};
  for (;;) {
    const int r = poll(&p, 1, ms);
    if (r < 0 && errno == EINTR) continue;
    return r > 0;
  }
}

}  // namespace

TerminalChildGuard::TerminalChildGuard(pid_t pid) { g_child_fd = pid > 0 ? OpenPidFd(pid) : -1; }

TerminalChildGuard::~TerminalChildGuard() {
  const int fd = g_child_fd;
  g_child_fd = -1;
  if (fd >= 0) close(fd);
}

bool EndTerminalChildNow(int sig) noexcept {
  const int fd = g_child_fd;
  if (fd < 0) return false;
  g_child_fd = -1;
  const int saved_errno = errno;
  SendSignal(fd, sig);
  SendSignal(fd, SIGCONT);  // a stopped child acts on it too
  if (!EndedWithin(fd, 2000)) {
    SendSignal(fd, SIGKILL);
    EndedWithin(fd, 2000);
  }
  close(fd);
  errno = saved_errno;
  return true;
}

}  // namespace sk::shell
