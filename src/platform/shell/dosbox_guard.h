#pragma once
// The DOSBox run in progress, as the signal handlers that end the manager see it:
// its process and its temporary folder with the generated configuration. A signal
// that ends the manager ends DOSBox and removes the folder first, so neither
// outlives the manager. Kept in fixed storage because a signal handler can reach
// nothing else; there is at most one run at a time.
#include <signal.h>
#include <sys/types.h>

#include <string_view>

namespace sk::shell {

// Records the temporary folder and the file in it; both are removed by
// EndDosBoxNow. False when a path is too long to keep (the run is not started).
bool GuardDosBoxFiles(std::string_view folder, std::string_view file);
// Records the DOSBox process once it is started.
void GuardDosBoxProcess(pid_t pid);
// The run is over (the process waited for): forgets it.
void ReleaseDosBoxGuard();

// Async-signal-safe: kills and reaps the DOSBox process, removes the file and the
// folder, and forgets them. Does nothing when no run is in progress.
void EndDosBoxNow() noexcept;

// Async-signal-safe: asks the DOSBox process to end (SIGTERM), and ends it
// (SIGKILL) when asked a second time. For Ctrl-C while DOSBox has the screen: it
// ends the DOS program, as Ctrl-C ends a host program, and the manager goes on.
void InterruptDosBox() noexcept;

// While it lives, SIGINT and SIGQUIT (Ctrl-C and Ctrl-\ in the terminal handed
// over) go to InterruptDosBox instead of the manager, which DOSBox ignores itself.
class InterruptsEndDosBox {
 public:
  InterruptsEndDosBox();
  ~InterruptsEndDosBox();
  InterruptsEndDosBox(const InterruptsEndDosBox&) = delete;
  InterruptsEndDosBox& operator=(const InterruptsEndDosBox&) = delete;

 private:
  struct sigaction saved_int_ {
  }, saved_quit_{};
};

// Blocks the signals that end the manager for as long as it lives, so that a run
// is never half recorded or half cleaned when one arrives.
class EndingSignalsBlocked {
 public:
  EndingSignalsBlocked();
  ~EndingSignalsBlocked();
  EndingSignalsBlocked(const EndingSignalsBlocked&) = delete;
  EndingSignalsBlocked& operator=(const EndingSignalsBlocked&) = delete;

 private:
  sigset_t saved_{};
};

}  // namespace sk::shell
