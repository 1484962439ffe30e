#include "platform/dos/host_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/dos/dos_error.h"
#include "platform/dos/temp_file.h"

namespace sk::dos::host {

std::string Join(const std::string& dir, std::string_view name) {
  if (dir.empty()) return std::string(name);
  std::string r = dir;
  if (r.back() != '/') r += '/';
  r += name;
  return r;
}

std::string BaseName(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string DirName(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool ReadToEnd(int fd, std::string& out) {
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return true;
    out.append(buf, static_cast<size_t>(n));
  }
}

int OpenForRead(const std::string& path) {
  // Opened without blocking, so a FIFO of that name cannot hold the program up
  // until some writer comes; only a plain file is read as a file (a FIFO, or a
  // link to a device like /dev/zero, is no DOS file).
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) ThrowErrno(errno, path);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    throw DosError(err::kPathFileAccess, path);
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

namespace {

mode_t DefaultMode() {
  mode_t mask = ::umask(022);
  ::umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

// The file a replacement acts on: a symbolic link is followed, so the link stays.
std::string RealTarget(const std::string& target) {
  struct stat lst {};
  if (::lstat(target.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
    char buf[PATH_MAX];
    if (::realpath(target.c_str(), buf)) return buf;
  }
  return target;
}

}  // namespace

void ReplaceAtomically(const std::string& target_in, const std::function<void(int fd)>& fill,
                       mode_t new_mode, bool durable) {
  const std::string target = RealTarget(target_in);
  mode_t mode = new_mode ? new_mode : DefaultMode();
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) throw DosError(err::kPathFileAccess, target);
    // A read-only file refuses to be replaced, as it would refuse to be written.
    if (::access(target.c_str(), W_OK) != 0 && errno == EACCES)
      throw DosError(err::kPermissionDenied, target);
    mode = st.st_mode & 07777;
  }
  const std::string dir = DirName(target);
  TempFile tmp;
  if (!tmp.Create(Join(dir, "." + BaseName(target) + ".XXXXXX"))) {
    int e = errno;
    ThrowErrno(e == ENOENT ? ENOTDIR : e, target);
  }
  fill(tmp.fd());  // a failure here, or below, removes the temporary file
  if (::fchmod(tmp.fd(), mode) != 0) ThrowErrno(errno, target);
  if (durable && !tmp.Sync()) ThrowErrno(errno, target);
  if (!tmp.Close()) ThrowErrno(errno, target);
  if (!tmp.RenameOver(target)) ThrowErrno(errno, target);
  if (durable) SyncFolder(dir);  // the rename itself lasts too
}

}  // namespace sk::dos::host
