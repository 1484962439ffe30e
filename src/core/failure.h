#pragma once
// Failures: every file, device and command operation raises dos::DosError; the
// step that was running names its site number in Program::site, and the main loop
// hands both numbers to the one error trap.
#include <exception>

#include "platform/dos/dos_error.h"

namespace sk {

using dos::DosError;

// Marks the site number of the step that runs while it lives. A shared routine
// with a site of its own (DrawBox 16000, log append 8099, ...) uses it so that a
// failure inside carries the routine's number; on a normal return the caller's
// number is back in place, on a failure the routine's number stays for the trap.
class SiteScope {
 public:
  SiteScope(int& site, int number) : site_(site), saved_(site), depth_(std::uncaught_exceptions()) {
    site_ = number;
  }
  ~SiteScope() {
    if (std::uncaught_exceptions() == depth_) site_ = saved_;
  }
  SiteScope(const SiteScope&) = delete;
  SiteScope& operator=(const SiteScope&) = delete;

 private:
  int& site_;
  int saved_;
  int depth_;
};

}  // namespace sk
