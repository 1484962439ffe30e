/*
 * Keeps the current DOSBox run in one static record that ordinary code fills and signal handlers
 * read. Storing the paths switches the record on, the process number follows, and ending or
 * releasing the run switches it off. Two scoped classes change signal handlers and the signal
 * mask, and put back what they found.
 */
#include "platform/shell/dosbox_guard.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace sk::shell {

namespace {

struct GuardState {
  volatile sig_atomic_t active = 0;
  volatile pid_t pid = 0;
  volatile sig_atomic_t interrupts = 0;
  char folder[4096] = {};
  char file[4096] = {};
};

GuardState g_dosbox;  // see the header: what a signal handler needs of the run

bool CopyPath(char* dst, size_t cap, std::string_view s) {
  // The closing zero needs a byte: 4095 characters fit into 4096, 4096 do not.
  if (s.size() >= cap) return false;
  std::memcpy(dst, s.data(), s.size());
  dst[s.size()] = '\0';
  return true;
}

}  // namespace

bool GuardDosBoxFiles(std::string_view folder, std::string_view file) {
  // Off while the paths change, so a handler arriving midway does nothing.
  g_dosbox.active = 0;
  g_dosbox.pid = 0;
  if (!CopyPath(g_dosbox.folder, sizeof g_dosbox.folder, folder) ||
      !CopyPath(g_dosbox.file, sizeof g_dosbox.file, file))
    return false;
  g_dosbox.active = 1;
  return true;
}

void GuardDosBoxProcess(pid_t pid) {
  // Each process starts at 0, so its first interrupt sends SIGTERM, later ones SIGKILL.
  g_dosbox.interrupts = 0;
  g_dosbox.pid = pid;
}

void ReleaseDosBoxGuard() {
  g_dosbox.active = 0;
  g_dosbox.pid = 0;
}

void EndDosBoxNow() noexcept {
  if (!g_dosbox.active) return;
  g_dosbox.active = 0;
  // The interrupted code may be about to read errno.
  const int saved_errno = errno;
  const pid_t pid = g_dosbox.pid;
  if (pid > 0) {
    ::kill(pid, SIGKILL);
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  g_dosbox.pid = 0;
  // The file goes first, because rmdir removes only an empty folder.
  if (g_dosbox.file[0]) ::unlink(g_dosbox.file);
  if (g_dosbox.folder[0]) ::rmdir(g_dosbox.folder);
  errno = saved_errno;
}

void InterruptDosBox() noexcept {
  const pid_t pid = g_dosbox.pid;
  if (!g_dosbox.active || pid <= 0) return;
  const int saved_errno = errno;
  const sig_atomic_t asked = g_dosbox.interrupts;
  g_dosbox.interrupts = asked + 1;
  ::kill(pid, asked == 0 ? SIGTERM : SIGKILL);
  errno = saved_errno;
}

namespace {
void OnInterrupt(int) { InterruptDosBox(); }
}  // namespace

InterruptsEndDosBox::InterruptsEndDosBox() {
  struct sigaction sa {};
  sa.sa_handler = OnInterrupt;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, &saved_int_);
  sigaction(SIGQUIT, &sa, &saved_quit_);
}

InterruptsEndDosBox::~InterruptsEndDosBox() {
  sigaction(SIGINT, &saved_int_, nullptr);
  sigaction(SIGQUIT, &saved_quit_, nullptr);
}

EndingSignalsBlocked::EndingSignalsBlocked() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&set, sig);
  sigprocmask(SIG_BLOCK, &set, &saved_);
}

// Signals blocked before construction stay blocked; one held back meanwhile can arrive here.
EndingSignalsBlocked::~EndingSignalsBlocked() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }

}  // namespace sk::shell
