#pragma once
// Runs a step on every way out of a scope (a console to resume, a state to put
// back), unless it is dismissed first.
#include <utility>

namespace sk::scoped {

template <typename Step>
class ScopeGuard {
 public:
  explicit ScopeGuard(Step step) : step_(std::move(step)) {}
  ~ScopeGuard() {
    if (armed_) step_();
  }
  ScopeGuard(const ScopeGuard&) = delete;
  ScopeGuard& operator=(const ScopeGuard&) = delete;

  void Dismiss() { armed_ = false; }

 private:
  Step step_;
  bool armed_ = true;
};

}  // namespace sk::scoped
