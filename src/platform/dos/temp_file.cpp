/*
 * Carries a temporary file from creation to its rename over a target, and clears up what killed
 * writers left behind. Callers create, write through the descriptor, sync, rename and close; the
 * destructor abandons whatever remains. The descriptor and the path are tracked apart: a non-empty
 * path means there is still a file to remove, whether or not it is open. The lock taken at
 * creation is what the orphan sweep tests.
 */
#include "platform/dos/temp_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/dos/host_io.h"

namespace sk::dos::host {

bool TempFile::Create(std::string path_template) {
  Abandon();
  signals::EndingsHeld held;  // no ending between the file's making and its record
  // mkostemp writes the chosen name into the by-value string, which then becomes path_.
  int fd = ::mkostemp(path_template.data(), O_CLOEXEC);
  if (fd < 0) return false;
  fd_ = fd;
  path_ = std::move(path_template);
  on_ending_.Set(path_, false);
  ::flock(fd_, LOCK_EX | LOCK_NB);  // a new file: no one else holds it
  return true;
}

bool TempFile::Sync() {
  // A file system that cannot sync (EINVAL) has nothing to flush.
  return ::fsync(fd_) == 0 || errno == EINVAL;
}

bool TempFile::RenameOver(const std::string& target) {
  // A failed rename returns before path_ is cleared, so Abandon can still remove the file.
  if (::rename(path_.c_str(), target.c_str()) != 0) return false;
  on_ending_.Clear();
  path_.clear();
  return true;
}

bool TempFile::Close() {
  if (fd_ < 0) return true;
  int c = ::close(fd_);
  // Forgotten even when close fails, so that Abandon cannot close a reused descriptor number.
  fd_ = -1;
  return c == 0;
}

void TempFile::Abandon() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (path_.empty()) return;
  ::unlink(path_.c_str());
  on_ending_.Clear();
  path_.clear();
}

void RemoveOrphanedTemps(const std::string& folder, std::string_view prefix) {
  constexpr size_t kRandom = 6;  // mkstemp's XXXXXX
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  while (dirent* e = ::readdir(dir)) {
    std::string_view name(e->d_name);
    if (name.size() != prefix.size() + kRandom || name.substr(0, prefix.size()) != prefix) continue;
    const std::string path = Join(folder, name);
    // O_NOFOLLOW refuses a symbolic link, and O_NONBLOCK keeps a FIFO of a matching name from
    // stalling the sweep.
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    // The lock attempt fails at once while a writer holds the file, which is then left in place.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
      ::unlink(path.c_str());
    ::close(fd);
  }
  ::closedir(dir);
}

void SyncFolder(const std::string& folder) {
  int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return;
  ::fsync(dfd);
  ::close(dfd);
}

bool WriteAllAt(int fd, std::string_view bytes, off_t offset) {
  while (!bytes.empty()) {
    ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), offset);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {
      // A zero return sets no errno, so one is supplied, and the loop ends instead of spinning.
      errno = ENOSPC;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
    offset += n;
  }
  return true;
}

}  // namespace sk::dos::host
