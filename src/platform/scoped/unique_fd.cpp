/*
 * Close forgets the number before closing it, so the destructor cannot close it again.
 */
#include "platform/scoped/unique_fd.h"

#include <unistd.h>

namespace sk::scoped {

void UniqueFd::Reset(int fd) {
  if (fd_ >= 0 && fd_ != fd) ::close(fd_);
  fd_ = fd;
}

int UniqueFd::Close() {
  const int fd = Release();
  return fd >= 0 ? ::close(fd) : 0;
}

}  // namespace sk::scoped
