#include "common/archive_replace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "common/text_out.h"
#include "platform/dos/host_io.h"

namespace sk::tools {

namespace {

constexpr std::string_view kTempMark = ".pkzip-";

// Test hook only: when SK_TEST_HOOK_BEFORE_RENAME names a FIFO, the writer says
// so on its output when its new copy is complete, just before the last check and
// the rename, and stops there until the test has opened the FIFO and closed it
// again, so that a test can act at exactly that point.
void WaitAtTestHook() {
  const char* fifo = std::getenv("SK_TEST_HOOK_BEFORE_RENAME");
  if (!fifo || !*fifo) return;
  Report("(test hook: before the rename)");
  (void)Flush();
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
  return r.Create(archive_path + std::string(kTempMark) + "XXXXXX");
}

ReplaceResult FinishReplacement(Replacement& r, const std::string& archive_path,
                                const FileIdentity& read) {
  auto failed = [&r] {
    int e = errno;
    r.Abandon();
    errno = e;
    return ReplaceResult::kFailed;
  };
  mode_t mode;
  struct stat st;
  if (stat(archive_path.c_str(), &st) == 0) {
    mode = st.st_mode & 07777;
    // The group stays, so that a shared archive stays shared; the owner too where
    // the writer may give it (root). The mode follows, as a change of owner clears
    // its set-id bits.
    const uid_t owner = geteuid() == 0 ? st.st_uid : static_cast<uid_t>(-1);
    if (fchown(r.fd(), owner, st.st_gid) != 0) {
      failed();
      return ReplaceResult::kGroupNotKept;
    }
  } else {
    mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  if (fchmod(r.fd(), mode) != 0 || fsync(r.fd()) != 0) return failed();
  WaitAtTestHook();
  // a file that cannot be looked at is a failure, not another program's change
  errno = 0;
  const FileIdentity now = IdentityOfPath(archive_path);
  if (!now.exists && errno != ENOENT && errno != 0) return failed();
  if (!SameVersion(now, read)) {
    r.Abandon();
    return ReplaceResult::kChanged;
  }
  if (!r.RenameOver(archive_path)) return failed();
  dos::host::SyncFolder(dos::host::DirName(archive_path));
  // releases the lock only now: the new archive was complete before anyone could open it
  r.Close();
  return ReplaceResult::kDone;
}

std::string GroupNotKept(int error) {
  return std::string("its group cannot be kept for the new copy: ") + std::strerror(error);
}

void RemoveOrphanedReplacements(const std::string& archive_path) {
  dos::host::RemoveOrphanedTemps(dos::host::DirName(archive_path),
                                 dos::host::BaseName(archive_path) + std::string(kTempMark));
}

}  // namespace sk::tools
