#pragma once
// LPT1: the host's printer, reached by the platform itself. SELKORAN_PRINTER is
// "file:PATH" (the job is appended to that file) or a command split on blanks,
// run with no shell, that reads the job on its standard input; otherwise "lp"
// when it is on the host PATH. The whole job is handed over and its outcome known
// before the device is closed: no printer is error 24, a printer command that
// stops reading or fails is error 25. A printer command that has neither taken the
// job nor ended after `timeout_ms` is ended and counts as no printer (24), as does
// a file setting naming a FIFO that no one reads.
#include <functional>
#include <string>
#include <string_view>

namespace sk::platform {

class Printer {
 public:
  // `setting` is SELKORAN_PRINTER (may be null); `host_path` the host PATH.
  Printer(const char* setting, std::string host_path, int timeout_ms = 30000);
  void Print(std::string_view job);  // throws dos::DosError 24 or 25
  // Why the last job failed and how to mend it, in words ("" after a job that
  // printed): the printer the setting names, or that there is none.
  const std::string& LastFailure() const { return failure_; }
  // Called before each job is handed over, which may take until the time limit:
  // the console brings the screen up to date there.
  void SetBeforeWait(std::function<void()> fn) { before_wait_ = std::move(fn); }

 private:
  std::function<void()> before_wait_;
  std::string setting_;
  std::string host_path_;
  int timeout_ms_;
  std::string failure_;
};

}  // namespace sk::platform
