#pragma once
// How the program ends when a signal ends it. One place installs every signal
// disposition at start, and keeps, in fixed storage that a signal handler can
// read, the list of what an ending must undo. An ending undoes it in this order:
//   1. the child programs' process groups are ended: a program holding the
//      terminal first gets the signal (SIGHUP as it is, SIGTERM for the others),
//      then, after a bounded wait, SIGHUP, and at last SIGKILL; every other child
//      gets SIGTERM and then SIGKILL; all are reaped;
//   2. the registered temporary files and folders are removed, newest first;
//   3. the terminal's foreground is taken back where a child had it (SIGTTOU
//      blocked), and the terminal is restored;
//   4. the program dies by the same signal, so its status says which.
// SIGPIPE and SIGXFSZ are ignored: a write to a closed pipe or past the file-size
// limit fails with EPIPE or EFBIG and goes the way of every other failure.
#include <signal.h>
#include <sys/time.h>
#include <sys/types.h>

#include <string_view>

namespace sk::signals {

enum class Role {
  kManager,  // stops on SIGTSTP (leaving the terminal as found) and goes on after SIGCONT
  kTool,     // a stand-in program: the keyboard's stop key is its own business
};

// Installs every disposition, once, before anything else touches them (ncurses
// then keeps its hands off the signals that have a handler already): SIGINT,
// SIGTERM, SIGHUP, SIGQUIT and the crash signals run the ending; SIGPIPE and
// SIGXFSZ are ignored; the manager's SIGTSTP stops it cleanly; a tool's SIGALRM
// only interrupts a blocked call (see WakeEverySecond).
void InstallEndings(Role role);

// Runs the ending as if `sig` had arrived (a terminal that hung up without a
// SIGHUP): never returns.
[[noreturn]] void EndNow(int sig) noexcept;

// --- the terminal ---

// What the terminal's owner gives the ending and the stop. Every function must be
// async-signal-safe; any of them may be null.
struct TerminalHooks {
  int fd = -1;  // the terminal
  // Puts the terminal back as it was found. `child_held` is true when a child
  // program had the terminal and was ended: its modes are then unknown.
  void (*restore)(bool child_held) noexcept = nullptr;
  void (*before_stop)() noexcept = nullptr;     // leaves full-screen mode for a stop
  void (*after_continue)() noexcept = nullptr;  // and enters it again after SIGCONT
};
void SetTerminalHooks(const TerminalHooks& hooks);
void ClearTerminalHooks();

// --- the children ---

enum ChildFlags : unsigned {
  kChildPlain = 0,
  kChildHoldsTerminal = 1,  // the terminal's foreground group is the child's
  // SIGINT and SIGQUIT (Ctrl-C, Ctrl-\ in a terminal the manager keeps in cooked
  // mode while the child runs in a window of its own) end the child, not the
  // manager: SIGTERM the first time, SIGKILL the next.
  kChildInterruptible = 2,
};

// A child program, ended with the program while it is registered. It is
// registered right after it started (with the ending signals held, see
// EndingsHeld, so that no ending comes between the start and the record). A
// child that leads a process group of its own is ended with its whole group.
class Child {
 public:
  Child() = default;
  Child(pid_t pid, unsigned flags) { Register(pid, flags); }
  ~Child();  // a child still registered (an exception on the way) is ended
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  void Register(pid_t pid, unsigned flags);
  bool registered() const { return slot_ >= 0; }
  pid_t pid() const { return pid_; }
  // A descriptor that becomes readable when the child has ended (-1 when the
  // kernel has none): for waiting on the child and on other things at once.
  int pidfd() const;
  // Waits until the child has ended, forgets it, and reaps it: its wait status.
  // The rest of its process group, if any is left, is ended first.
  int Wait();
  // Ends the child as an ending would (SIGTERM, bounded wait, SIGKILL), forgets
  // it and reaps it: its wait status, which a later Wait() returns too.
  int End();
  // Sends `sig` to the child's process group (the child alone when it has none).
  void Signal(int sig) const;
  // True when Ctrl-C or Ctrl-\ was passed on to the child (kChildInterruptible).
  bool interrupted() const;

 private:
  int Forget();  // reaps; returns the wait status
  int slot_ = -1;
  pid_t pid_ = 0;
  int ended_status_ = -1;  // once End() has reaped it
};

// The process group of the terminal's foreground, given to a child and taken
// back. Give marks the terminal as handed over (the child made itself the
// foreground when it started, or is made so now); TakeBack makes the program's
// own group the foreground again, with SIGTTOU blocked since until then the
// program is in the background. Both only when `fd` is a terminal.
void GiveTerminal(int fd, pid_t pgid) noexcept;
void TakeTerminalBack() noexcept;

// --- temporary files and folders ---

// A file or folder that an ending removes; the program's normal way removes it
// itself and then clears the entry. At most a handful at a time.
class RemovedOnEnding {
 public:
  RemovedOnEnding() = default;
  ~RemovedOnEnding() { Clear(); }
  RemovedOnEnding(const RemovedOnEnding&) = delete;
  RemovedOnEnding& operator=(const RemovedOnEnding&) = delete;

  // False when the path is too long to keep or the list is full (the caller
  // then does without the file, or accepts that an ending leaves it).
  bool Set(std::string_view path, bool folder);
  void Clear();
  bool set() const { return slot_ >= 0; }

 private:
  int slot_ = -1;
};

// --- holding endings off ---

// Blocks the ending signals for as long as it lives, so that what an ending
// reads is never half recorded; one that arrives meanwhile acts at the end.
class EndingsHeld {
 public:
  EndingsHeld();
  ~EndingsHeld();
  EndingsHeld(const EndingsHeld&) = delete;
  EndingsHeld& operator=(const EndingsHeld&) = delete;

 private:
  sigset_t saved_{};
};

// While it lives, a blocking call is interrupted (EINTR) once a second, so that a
// wait in flock() can look at the clock. For the tools.
class WakeEverySecond {
 public:
  WakeEverySecond();
  ~WakeEverySecond();
  WakeEverySecond(const WakeEverySecond&) = delete;
  WakeEverySecond& operator=(const WakeEverySecond&) = delete;

 private:
  itimerval saved_timer_{};
  sigset_t saved_mask_{};
};

}  // namespace sk::signals
