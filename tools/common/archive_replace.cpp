#include "common/archive_replace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "common/temp_guard.h"
#include "common/text_out.h"

namespace sk::tools {

namespace {

constexpr std::string_view kTempMark = ".pkzip-";

std::string FolderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void SyncFolder(const std::string& path) {
  int dfd = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    fsync(dfd);
    close(dfd);
  }
}

// Test hook only: when SK_TEST_HOOK_BEFORE_RENAME names a FIFO, the writer says
// so on its output when its new copy is complete, just before the last check and
// the rename, and stops there until the test has opened the FIFO and closed it
// again, so that a test can act at exactly that point.
void WaitAtTestHook() {
  const char* fifo = std::getenv("SK_TEST_HOOK_BEFORE_RENAME");
  if (!fifo || !*fifo) return;
  Say("(test hook: before the rename)");
  Flush();
  int fd = open(fifo, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  char buf[64];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n == 0 || (n < 0 && errno != EINTR)) break;
  }
  close(fd);
}

}  // namespace

FileIdentity IdentityOf(const struct stat& st) {
  FileIdentity id;
  id.exists = true;
  id.dev = st.st_dev;
  id.ino = st.st_ino;
  id.size = st.st_size;
  id.mtime = st.st_mtim;
  return id;
}

FileIdentity IdentityOfPath(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return {};
  return IdentityOf(st);
}

bool SameVersion(const FileIdentity& a, const FileIdentity& b) {
  if (a.exists != b.exists) return false;
  if (!a.exists) return true;
  return a.dev == b.dev && a.ino == b.ino && a.size == b.size && a.mtime.tv_sec == b.mtime.tv_sec &&
         a.mtime.tv_nsec == b.mtime.tv_nsec;
}

bool BeginReplacement(const std::string& archive_path, Replacement& r) {
  // The file stays open, and so locked, until after the rename.
  r.path = archive_path + std::string(kTempMark) + "XXXXXX";
  r.fd = CreateTempFile(r.path);
  if (r.fd < 0) {
    r.path.clear();
    return false;
  }
  return true;
}

ReplaceResult FinishReplacement(Replacement& r, const std::string& archive_path,
                                const FileIdentity& read) {
  mode_t mode;
  struct stat st;
  if (stat(archive_path.c_str(), &st) == 0) {
    mode = st.st_mode & 07777;
  } else {
    mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  if (fchmod(r.fd, mode) != 0 || fsync(r.fd) != 0) {
    int e = errno;
    AbandonReplacement(r);
    errno = e;
    return ReplaceResult::kFailed;
  }
  WaitAtTestHook();
  if (!SameVersion(IdentityOfPath(archive_path), read)) {
    AbandonReplacement(r);
    return ReplaceResult::kChanged;
  }
  if (rename(r.path.c_str(), archive_path.c_str()) != 0) {
    int e = errno;
    AbandonReplacement(r);
    errno = e;
    return ReplaceResult::kFailed;
  }
  UnguardTempFile();
  SyncFolder(archive_path);
  close(r.fd);  // releases the lock only now: the new archive was complete before anyone could open
                // it
  r.fd = -1;
  r.path.clear();
  return ReplaceResult::kDone;
}

void AbandonReplacement(Replacement& r) {
  if (r.fd >= 0) close(r.fd);
  r.fd = -1;
  if (!r.path.empty()) unlink(r.path.c_str());
  r.path.clear();
  UnguardTempFile();
}

void RemoveOrphanedReplacements(const std::string& archive_path) {
  RemoveOrphanedTemps(FolderOf(archive_path), NameOf(archive_path) + std::string(kTempMark));
}

}  // namespace sk::tools
