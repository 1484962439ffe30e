#pragma once
// One manager per work folder: an exclusive lock on the folder itself (flock on
// the directory, so no file is left behind), held for the life of the object and
// released by the system when the process ends, however it ends. Programs started
// from the manager do not inherit it.
#include <string>

#include "platform/scoped/unique_fd.h"

namespace sk::platform {

class FolderLock {
 public:
  enum class State {
    kHeld,         // this process holds the folder
    kTaken,        // another process holds it
    kNotLockable,  // the folder cannot be opened or locked here (nothing to guard)
  };

  explicit FolderLock(const std::string& host_dir);
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  State state() const { return state_; }

 private:
  scoped::UniqueFd fd_;
  State state_ = State::kNotLockable;
};

}  // namespace sk::platform
