/*
 * Takes an exclusive lock on a folder without waiting, keeping the descriptor open only on
 * success.
 */
#include "platform/dos/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace sk::platform {

FolderLock::FolderLock(const std::string& host_dir) {
  fd_.Reset(::open(host_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd_.valid()) return;
  int r;
  do {
    r = ::flock(fd_.get(), LOCK_EX | LOCK_NB);
  } while (r != 0 && errno == EINTR);
  if (r == 0) {
    state_ = State::kHeld;
    return;
  }
  // errno is read before Reset, since closing the descriptor may change it.
  state_ = errno == EWOULDBLOCK ? State::kTaken : State::kNotLockable;
  fd_.Reset();
}

}  // namespace sk::platform
