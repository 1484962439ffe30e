#include "platform/signals/endings.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace sk::signals {

namespace {

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS, SIGTRAP};
constexpr int kWaitMs = 1000;  // each bounded wait of an ending

struct ChildSlot {
  volatile sig_atomic_t used = 0;
  pid_t pid = 0;
  pid_t pgid = 0;  // the child's own process group, 0 when it shares the program's
  int pidfd = -1;
  unsigned flags = 0;
  volatile sig_atomic_t interrupts = 0;  // SIGINTs passed on to it so far
};

struct PathSlot {
  volatile sig_atomic_t used = 0;
  bool folder = false;
  unsigned long order = 0;  // newer entries are removed first
  char path[4096] = {};
};

// Everything the handlers read: the one piece of process-wide state they need.
struct Endings {
  volatile sig_atomic_t installed = 0;
  Role role = Role::kTool;
  volatile sig_atomic_t ending = 0;  // an ending is under way
  ChildSlot children[8];
  PathSlot paths[16];
  unsigned long next_order = 1;
  TerminalHooks terminal;
  volatile sig_atomic_t terminal_set = 0;
  // The terminal's foreground was handed to a child (or taken from the program by
  // a child's own job control) and must be taken back.
  volatile sig_atomic_t terminal_given = 0;
  volatile sig_atomic_t child_held_terminal = 0;  // an ended child had the terminal
};

Endings g;  // see the header: what a signal handler needs

// Publishes what was written before a `used` flag is set, for a handler.
void Publish() { std::atomic_signal_fence(std::memory_order_seq_cst); }

int OpenPidFd(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }

int64_t NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// True when the child has ended (not yet reaped) within `ms` milliseconds.
bool EndedWithin(const ChildSlot& c, int ms) {
  const int64_t deadline = NowMs() + ms;
  for (;;) {
    siginfo_t info{};
    info.si_pid = 0;
    if (::waitid(P_PID, static_cast<id_t>(c.pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
      return errno != EINTR;  // no such child: it is gone
    if (info.si_pid == c.pid) return true;
    const int64_t left = deadline - NowMs();
    if (left <= 0) return false;
    if (c.pidfd >= 0) {
      pollfd p{c.pidfd, POLLIN, 0};
      ::poll(&p, 1, static_cast<int>(left));
    } else {
      timespec step{0, 20 * 1000000L};
      nanosleep(&step, nullptr);
    }
  }
}

// The signal to the child's whole process group, or to the child alone when it
// has none of its own. Only while the child is not reaped: its process id (and
// group id) cannot be another's until then.
void SendTo(const ChildSlot& c, int sig) {
  if (c.pgid > 0 && ::kill(-c.pgid, sig) == 0) return;
  ::kill(c.pid, sig);
}

int Reap(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return status;
}

void FreeChild(ChildSlot& c) {
  c.used = 0;
  Publish();
  if (c.pidfd >= 0) ::close(c.pidfd);
  c.pidfd = -1;
}

// Ends one child as an ending does; reaps it and frees its slot. The wait status.
int EndChild(ChildSlot& c, int first) {
  SendTo(c, first);
  SendTo(c, SIGCONT);  // a stopped child acts on it too
  bool ended = EndedWithin(c, kWaitMs);
  if (!ended && (c.flags & kChildHoldsTerminal) && first != SIGHUP) {
    // Every interactive program ends when its terminal hangs up, a shell too.
    SendTo(c, SIGHUP);
    ended = EndedWithin(c, kWaitMs);
  }
  // Whatever is left of the group goes now, whether its leader has ended or not.
  SendTo(c, SIGKILL);
  const int status = Reap(c.pid);
  FreeChild(c);
  return status;
}

void EndChildren(int sig) {
  const int holder_signal = sig == SIGHUP ? SIGHUP : SIGTERM;
  for (ChildSlot& c : g.children) {
    if (!c.used || !(c.flags & kChildHoldsTerminal)) continue;
    g.child_held_terminal = 1;
    EndChild(c, holder_signal);
  }
  for (ChildSlot& c : g.children)
    if (c.used) EndChild(c, SIGTERM);
}

// Removes what folder `dirfd` holds, folders in it too (to a bounded depth).
void EmptyFolder(int dirfd, int depth) {
  alignas(8) char buf[2048];
  for (;;) {
    const long n = ::syscall(SYS_getdents64, dirfd, buf, sizeof buf);
    if (n <= 0) return;
    bool removed_any = false;
    for (long off = 0; off < n;) {
      struct Entry {
        uint64_t ino;
        int64_t off;
        unsigned short reclen;
        unsigned char type;
        char name[1];
      };
      const auto* e = reinterpret_cast<const Entry*>(buf + off);
      off += e->reclen;
      const char* name = e->name;
      if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
      if (::unlinkat(dirfd, name, 0) == 0) {
        removed_any = true;
        continue;
      }
      if (depth <= 0) continue;
      const int sub = ::openat(dirfd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (sub < 0) continue;
      EmptyFolder(sub, depth - 1);
      ::close(sub);
      if (::unlinkat(dirfd, name, AT_REMOVEDIR) == 0) removed_any = true;
    }
    if (removed_any) ::lseek(dirfd, 0, SEEK_SET);  // entries moved: read the rest afresh
  }
}

void RemovePath(const PathSlot& p) {
  if (!p.folder) {
    ::unlink(p.path);
    return;
  }
  const int fd = ::open(p.path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0) {
    EmptyFolder(fd, 8);
    ::close(fd);
  }
  ::rmdir(p.path);
}

void RemovePaths() {
  for (;;) {
    PathSlot* newest = nullptr;
    for (PathSlot& p : g.paths)
      if (p.used && (!newest || p.order > newest->order)) newest = &p;
    if (!newest) return;
    RemovePath(*newest);
    newest->used = 0;
  }
}

void BlockTtou(sigset_t& old) {
  sigset_t ttou;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  sigprocmask(SIG_BLOCK, &ttou, &old);
}

void TakeBack() {
  const int fd = g.terminal.fd;
  if (!g.terminal_given || fd < 0) return;
  sigset_t old;
  BlockTtou(old);
  ::tcsetpgrp(fd, ::getpgrp());
  sigprocmask(SIG_SETMASK, &old, nullptr);
  g.terminal_given = 0;
}

// The terminal is the program's to restore only while its group is the
// foreground; a stopped program in the background left it at the stop, and the
// shell has it now.
bool OwnsTerminal(int fd) {
  const pid_t fg = ::tcgetpgrp(fd);
  return fg < 0 || fg == ::getpgrp();
}

void RestoreTheTerminal() {
  TakeBack();
  if (!g.terminal_set || !g.terminal.restore) return;
  if (g.terminal.fd >= 0 && !OwnsTerminal(g.terminal.fd)) return;
  g.terminal.restore(g.child_held_terminal != 0);
}

[[noreturn]] void DieBy(int sig) {
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, sig);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(sig);
  ::_exit(128 + sig);  // a signal whose default is not to end: end all the same
}

[[noreturn]] void RunEnding(int sig) {
  if (!g.ending) {
    g.ending = 1;
    EndChildren(sig);
    RemovePaths();
    RestoreTheTerminal();
  }
  DieBy(sig);
}

// Ctrl-C or Ctrl-\ meant for a child rather than for the program: true when it
// was passed on (or passed over).
bool InterruptForChild(int sig) {
  for (ChildSlot& c : g.children) {
    if (!c.used) continue;
    if (c.flags & kChildInterruptible) {
      const sig_atomic_t asked = c.interrupts;
      c.interrupts = asked + 1;
      SendTo(c, asked == 0 ? SIGTERM : SIGKILL);
      return true;
    }
    // A child holding the terminal in the program's own process group got the
    // keyboard's signal itself.
    if ((c.flags & kChildHoldsTerminal) && c.pgid == 0) return true;
  }
  (void)sig;
  return false;
}

void OnEnding(int sig) {
  const int saved_errno = errno;
  if ((sig == SIGINT || sig == SIGQUIT) && !g.ending && InterruptForChild(sig)) {
    errno = saved_errno;
    return;
  }
  RunEnding(sig);
}

// --- the manager's stop ---

void OnWatcherSignal(int) {
  ::kill(::getppid(), SIGCONT);
  ::_exit(0);
}

// A stopped program cannot act on the signals sent to it until it is continued.
// While it is stopped, a small process of its own, in its process group, takes
// the ending signals sent to the group (as `kill %1` does) and continues the
// program, which then acts on them.
pid_t StartWatcher() {
  const pid_t program = ::getpid();
  const pid_t pid = static_cast<pid_t>(::syscall(SYS_clone, SIGCHLD, nullptr, nullptr, nullptr, 0));
  if (pid != 0) return pid;
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != program) ::_exit(0);
  struct sigaction sa {};
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = SIG_DFL;
  for (int sig : kCrashSignals) sigaction(sig, &sa, nullptr);
  sa.sa_handler = SIG_IGN;
  for (int sig : {SIGTSTP, SIGTTIN, SIGTTOU, SIGPIPE}) sigaction(sig, &sa, nullptr);
  sa.sa_handler = OnWatcherSignal;
  for (int sig : kEndingSignals) sigaction(sig, &sa, nullptr);
  sigset_t none;
  sigemptyset(&none);
  for (;;) sigsuspend(&none);
}

void EndWatcher(pid_t pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGKILL);
  Reap(pid);
}

bool EndingPending() {
  sigset_t pending;
  sigpending(&pending);
  for (int sig : kEndingSignals)
    if (sigismember(&pending, sig)) return true;
  return false;
}

void OnStop(int) {
  const int saved_errno = errno;
  if (g.terminal_set && g.terminal.before_stop) g.terminal.before_stop();
  // The children stop with the program, and the terminal goes back to the
  // program's group, so that the shell finds it as it gave it.
  for (ChildSlot& c : g.children)
    if (c.used) SendTo(c, SIGSTOP);
  const bool gave = g.terminal_given != 0;
  TakeBack();
  const pid_t watcher = StartWatcher();
  // Stops by the default action of SIGTSTP, so that the shell reports the stop as
  // the keyboard's; ending signals stay blocked until the handler returns.
  struct sigaction dfl {
  }, mine{};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(SIGTSTP, &dfl, &mine);
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
  ::raise(SIGTSTP);  // stays here until SIGCONT
  sigprocmask(SIG_BLOCK, &tstp, nullptr);
  sigaction(SIGTSTP, &mine, nullptr);
  EndWatcher(watcher);
  if (!EndingPending()) {
    // Only a program in the foreground hands the terminal on again and draws.
    const bool foreground = g.terminal.fd < 0 || OwnsTerminal(g.terminal.fd);
    for (ChildSlot& c : g.children) {
      if (!c.used) continue;
      if (gave && foreground && (c.flags & kChildHoldsTerminal) && c.pgid > 0)
        GiveTerminal(g.terminal.fd, c.pgid);
      SendTo(c, SIGCONT);
    }
    if (foreground && g.terminal_set && g.terminal.after_continue) g.terminal.after_continue();
  } else {
    for (ChildSlot& c : g.children)
      if (c.used) SendTo(c, SIGCONT);
  }
  errno = saved_errno;
}

void OnAlarm(int) {}

void InstallAlarm() {
  struct sigaction sa {};
  sa.sa_handler = OnAlarm;  // no SA_RESTART: the signal ends the blocked call
  sigemptyset(&sa.sa_mask);
  sigaction(SIGALRM, &sa, nullptr);
}

void Handle(int sig, void (*fn)(int), int flags) {
  struct sigaction sa {};
  sa.sa_handler = fn;
  sa.sa_flags = flags;
  // One ending at a time: no other ending or stop runs on top of one.
  sigemptyset(&sa.sa_mask);
  for (int s : kEndingSignals) sigaddset(&sa.sa_mask, s);
  sigaddset(&sa.sa_mask, SIGTSTP);
  sigaction(sig, &sa, nullptr);
}

}  // namespace

void InstallEndings(Role role) {
  if (g.installed) return;
  g.role = role;
  for (int sig : kEndingSignals) Handle(sig, OnEnding, SA_RESTART);
  for (int sig : kCrashSignals) Handle(sig, OnEnding, SA_RESETHAND | SA_NODEFER);
  Handle(SIGPIPE, SIG_IGN, 0);
  Handle(SIGXFSZ, SIG_IGN, 0);
  if (role == Role::kManager)
    Handle(SIGTSTP, OnStop, SA_RESTART);
  else
    InstallAlarm();
  g.installed = 1;
}

void EndNow(int sig) noexcept {
  sigset_t all, old;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &old);
  RunEnding(sig);
}

void SetTerminalHooks(const TerminalHooks& hooks) {
  g.terminal_set = 0;
  Publish();
  g.terminal = hooks;
  Publish();
  g.terminal_set = 1;
}

void ClearTerminalHooks() {
  g.terminal_set = 0;
  Publish();
}

// --- Child ---

void Child::Register(pid_t pid, unsigned flags) {
  if (slot_ >= 0 || pid <= 0) return;
  pid_ = pid;
  for (int i = 0; i < static_cast<int>(std::size(g.children)); ++i) {
    ChildSlot& c = g.children[i];
    if (c.used) continue;
    c.pid = pid;
    c.pgid = ::getpgid(pid) == pid ? pid : 0;
    c.pidfd = OpenPidFd(pid);
    c.flags = flags;
    c.interrupts = 0;
    if ((flags & kChildHoldsTerminal) && g.terminal.fd >= 0 && isatty(g.terminal.fd)) {
      // A child holding the terminal takes its foreground, if only by its own job
      // control (an interactive shell does): the program takes it back afterwards.
      g.terminal_given = 1;
    }
    Publish();
    c.used = 1;
    slot_ = i;
    return;
  }
}

int Child::pidfd() const { return slot_ >= 0 ? g.children[slot_].pidfd : -1; }

void Child::Signal(int sig) const {
  if (slot_ >= 0) SendTo(g.children[slot_], sig);
}

bool Child::interrupted() const { return slot_ >= 0 && g.children[slot_].interrupts > 0; }

int Child::Forget() {
  ChildSlot& c = g.children[slot_];
  EndingsHeld held;
  // What the child left running in its process group ends with it.
  if (c.pgid > 0) ::kill(-c.pgid, SIGKILL);
  const pid_t pid = c.pid;
  const bool held_terminal = (c.flags & kChildHoldsTerminal) != 0;
  FreeChild(c);
  slot_ = -1;
  if (held_terminal) TakeBack();
  return Reap(pid);
}

int Child::Wait() {
  if (slot_ < 0) return ended_status_ >= 0 ? ended_status_ : pid_ > 0 ? Reap(pid_) : -1;
  const bool holds_terminal = (g.children[slot_].flags & kChildHoldsTerminal) != 0;
  for (;;) {
    // Waits for the end without reaping, so that the child's process id stays its
    // own for as long as a handler may signal it.
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WSTOPPED | WNOWAIT) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (info.si_code != CLD_STOPPED && info.si_code != CLD_TRAPPED) break;
    siginfo_t report{};
    ::waitid(P_PID, static_cast<id_t>(pid_), &report, WSTOPPED | WNOHANG);  // taken, not kept
    // A program holding the terminal that stops (Ctrl-Z in it) stops the whole
    // job, the manager too, so that the shell gets the terminal back; after fg
    // the program gets it again and goes on.
    if (holds_terminal && g.role == Role::kManager) ::raise(SIGTSTP);
  }
  return Forget();
}

int Child::End() {
  if (slot_ < 0) return -1;
  EndingsHeld held;
  ChildSlot& c = g.children[slot_];
  const bool held_terminal = (c.flags & kChildHoldsTerminal) != 0;
  const int status = EndChild(c, SIGTERM);
  slot_ = -1;
  ended_status_ = status;
  if (held_terminal) TakeBack();
  return status;
}

Child::~Child() {
  if (slot_ >= 0) End();
}

void GiveTerminal(int fd, pid_t pgid) noexcept {
  if (fd < 0 || !isatty(fd)) return;
  sigset_t old;
  BlockTtou(old);
  ::tcsetpgrp(fd, pgid);
  sigprocmask(SIG_SETMASK, &old, nullptr);
  g.terminal_given = 1;
}

void TakeTerminalBack() noexcept {
  EndingsHeld held;
  TakeBack();
}

// --- RemovedOnEnding ---

bool RemovedOnEnding::Set(std::string_view path, bool folder) {
  Clear();
  if (path.empty()) return false;
  for (int i = 0; i < static_cast<int>(std::size(g.paths)); ++i) {
    PathSlot& p = g.paths[i];
    if (p.used) continue;
    if (path.size() >= sizeof p.path) return false;
    std::memcpy(p.path, path.data(), path.size());
    p.path[path.size()] = '\0';
    p.folder = folder;
    p.order = g.next_order++;
    Publish();
    p.used = 1;
    slot_ = i;
    return true;
  }
  return false;
}

void RemovedOnEnding::Clear() {
  if (slot_ < 0) return;
  g.paths[slot_].used = 0;
  Publish();
  slot_ = -1;
}

// --- EndingsHeld, WakeEverySecond ---

EndingsHeld::EndingsHeld() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : kEndingSignals) sigaddset(&set, sig);
  sigaddset(&set, SIGTSTP);
  sigprocmask(SIG_BLOCK, &set, &saved_);
}

EndingsHeld::~EndingsHeld() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }

WakeEverySecond::WakeEverySecond() {
  InstallAlarm();  // already there in a tool; a test may not have installed the rest
  itimerval tick{};
  tick.it_value.tv_sec = 1;
  tick.it_interval.tv_sec = 1;
  setitimer(ITIMER_REAL, &tick, &saved_timer_);
  // A mask inherited from the parent must not keep the timer's signal out.
  sigset_t alarm_only;
  sigemptyset(&alarm_only);
  sigaddset(&alarm_only, SIGALRM);
  sigprocmask(SIG_UNBLOCK, &alarm_only, &saved_mask_);
}

WakeEverySecond::~WakeEverySecond() {
  setitimer(ITIMER_REAL, &saved_timer_, nullptr);
  sigprocmask(SIG_SETMASK, &saved_mask_, nullptr);
}

}  // namespace sk::signals
