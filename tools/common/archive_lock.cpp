#include "common/archive_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "common/text_out.h"
#include "common/tool_error.h"
#include "platform/signals/endings.h"

namespace sk::tools {

namespace {

using Clock = std::chrono::steady_clock;

int LockWaitSeconds() {
  const char* v = std::getenv("SELKORAN_LOCK_WAIT");
  if (!v || !*v) return 60;
  char* end = nullptr;
  long n = std::strtol(v, &end, 10);
  if (*end != '\0' || n < 0) return 60;
  return n > 3600 ? 3600 : static_cast<int>(n);
}

// flock(fd, op) waiting until `deadline`: true when locked. The wait blocks in
// flock; a timer interrupts it once a second to look at the clock.
bool LockBefore(int fd, int op, Clock::time_point deadline) {
  signals::WakeEverySecond wake;
  while (Clock::now() < deadline) {
    if (flock(fd, op) == 0) return true;
    if (errno != EINTR) break;
  }
  return false;
}

// Locks `fd` at once or, after saying why, within the bound: false when the bound
// is over.
bool LockWithin(int fd, int op, Clock::time_point deadline, bool& told,
                const std::string& dos_name) {
  if (flock(fd, op | LOCK_NB) == 0) return true;
  // A file system without locks (ENOLCK, EINVAL, EOPNOTSUPP) is used as before locks were.
  if (errno != EWOULDBLOCK && errno != EINTR) return true;
  if (Clock::now() >= deadline) return false;
  if (!told) {
    Report("Waiting for " + dos_name + ": another program is using it");
    (void)Flush();
    told = true;
  }
  return LockBefore(fd, op, deadline);
}

// Rounds of open and lock before a name that keeps changing is given up.
constexpr int kMaxRounds = 100;

}  // namespace

void ThrowIfDanglingLink(const std::string& path, const std::string& dos_name) {
  struct stat lst, st;
  if (lstat(path.c_str(), &lst) != 0 || !S_ISLNK(lst.st_mode)) return;
  if (stat(path.c_str(), &st) == 0 || errno != ENOENT) return;
  char target[PATH_MAX];
  ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
  std::string to = n > 0 ? std::string(target, static_cast<size_t>(n)) : std::string("?");
  throw ToolError(status::kNoArchive, "Archive not found: " + dos_name + " (a link to " + to +
                                          ", which does not exist)");
}

ArchiveLock::~ArchiveLock() { Release(); }

ArchiveLock::ArchiveLock(ArchiveLock&& o) noexcept
    : path_(std::move(o.path_)),
      fd_(std::exchange(o.fd_, -1)),
      created_(std::exchange(o.created_, false)),
      identity_(o.identity_) {}

ArchiveLock& ArchiveLock::operator=(ArchiveLock&& o) noexcept {
  if (this != &o) {
    Release();
    path_ = std::move(o.path_);
    fd_ = std::exchange(o.fd_, -1);
    created_ = std::exchange(o.created_, false);
    identity_ = o.identity_;
  }
  return *this;
}

void ArchiveLock::Release() {
  if (fd_ < 0) return;
  // The empty file made for a new archive goes again when no archive replaced it.
  struct stat held, now;
  if (created_ && fstat(fd_, &held) == 0 && held.st_size == 0 && stat(path_.c_str(), &now) == 0 &&
      now.st_dev == held.st_dev && now.st_ino == held.st_ino && now.st_size == 0)
    unlink(path_.c_str());
  close(fd_);
  fd_ = -1;
  created_ = false;
}

ArchiveLock ArchiveLock::Take(const std::string& path, const std::string& dos_name, Mode mode,
                              bool create) {
  const int op = mode == Mode::kExclusive ? LOCK_EX : LOCK_SH;
  const auto deadline = Clock::now() + std::chrono::seconds(LockWaitSeconds());
  const bool writer = mode == Mode::kExclusive;
  auto in_use = [&] {
    return ToolError(writer ? status::kWriteFailed : status::kBadArchive,
                     dos_name + " is in use by another program" +
                         (writer ? " (the archive was not changed)" : ""));
  };
  auto cannot_open = [&] {
    return ToolError(status::kBadArchive, "Cannot open " + dos_name + ": " + std::strerror(errno));
  };
  bool told = false;
  // Each round ends in a lock or a failure, unless another program made or replaced
  // the archive meanwhile; a name that keeps changing under us ends the tries.
  for (int round = 0;; ++round) {
    if (round == kMaxRounds)
      throw ToolError(writer ? status::kWriteFailed : status::kBadArchive,
                      dos_name + " keeps changing while other programs work on it" +
                          (writer ? " (the archive was not changed)" : ""));
    ArchiveLock lock;
    lock.path_ = path;
    // non-blocking open: a FIFO put in the archive's place must not hang the program
    lock.fd_ = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (lock.fd_ < 0 && errno != ENOENT) throw cannot_open();
    if (lock.fd_ < 0) {
      ThrowIfDanglingLink(path, dos_name);
      if (!create) return lock;
      lock.fd_ = open(path.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_NONBLOCK | O_CLOEXEC, 0666);
      if (lock.fd_ < 0 && errno == EEXIST) continue;  // another writer made it first: lock that one
      if (lock.fd_ < 0)
        throw ToolError(status::kWriteFailed,
                        "Cannot write " + dos_name + ": " + std::strerror(errno));
      lock.created_ = true;
    }
    struct stat held;
    if (fstat(lock.fd_, &held) != 0) throw cannot_open();
    if (!S_ISREG(held.st_mode))
      throw ToolError(status::kBadArchive, dos_name + " is not a plain file, not an archive");
    if (!LockWithin(lock.fd_, op, deadline, told, dos_name)) {
      lock.created_ = false;  // the writer holding it works on the empty file: it stays
      throw in_use();
    }
    // The writer before us may have renamed a new archive over the file we locked:
    // the lock counts only while the path still names that file.
    if (fstat(lock.fd_, &held) != 0) throw cannot_open();
    struct stat now;
    if (stat(path.c_str(), &now) != 0 || now.st_dev != held.st_dev || now.st_ino != held.st_ino)
      continue;
    int flags = fcntl(lock.fd_, F_GETFL);
    if (flags >= 0) fcntl(lock.fd_, F_SETFL, flags & ~O_NONBLOCK);
    lock.identity_ = IdentityOf(held);
    return lock;
  }
}

}  // namespace sk::tools
