// The file operations of DosFs: every one resolves its DOS name first, so it acts
// on the existing case variant of the name.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/dos/dos_error.h"
#include "platform/dos/dos_fs.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/host_io.h"
#include "platform/dos/temp_file.h"
#include "platform/scoped/unique_fd.h"

namespace sk::dos {

namespace {

constexpr char kCtrlZ = 26;

using scoped::UniqueFd;

[[noreturn]] void PrinterNotAFile(std::string_view name) {
  throw DosError(err::kBadFileMode, std::string(name) + ": the printer is not a file");
}

// Splits a DOS pattern into the folder it names (as DOS text, possibly empty
// or just "X:") and the last component.
void SplitFolder(std::string_view pattern, std::string& folder, std::string& last) {
  size_t sep = pattern.find_last_of("\\/");
  if (sep != std::string_view::npos) {
    folder = std::string(pattern.substr(0, sep + 1));
    last = std::string(pattern.substr(sep + 1));
  } else if (pattern.size() >= 2 && pattern[1] == ':') {
    folder = std::string(pattern.substr(0, 2));
    last = std::string(pattern.substr(2));
  } else {
    folder.clear();
    last = std::string(pattern);
  }
}

}  // namespace

DosError DosFs::Told(const DosError& e, std::string_view dos_name, std::string_view done) const {
  // The failing host path when the error names one (a copy's target, say), else
  // where the DOS name lies.
  std::string name, folder;
  if (!e.detail().empty() && e.detail()[0] == '/') {
    name = host::BaseName(e.detail());
    folder = host::DirName(e.detail());
  } else {
    name = std::string(dos_name);
    folder = HostFolderOf(dos_name);
  }
  std::string text = name + " could not be " + std::string(done);
  if (!folder.empty()) text += " in " + folder;
  return e.WithCause(text + ": " + ReasonText(e.error(), e.host_errno()));
}

std::string DosFs::HostFolderOf(std::string_view dos_name) const noexcept {
  try {
    const Resolved r = Resolve(dos_name);
    return r.device == Device::kNone ? host::DirName(r.host) : std::string();
  } catch (...) {
    // Safe: only words for the user are made of it, which then name no folder.
    return {};
  }
}

void DosFs::ProbeRead(std::string_view dos_name) const try {
  Resolved r = Resolve(dos_name);
  if (r.device == Device::kNul) return;
  if (r.device == Device::kPrinter) PrinterNotAFile(dos_name);
  if (!r.exists) throw DosError(err::kFileNotFound, std::string(dos_name));
  UniqueFd fd(host::OpenForRead(r.host));
} catch (const DosError& e) {
  throw Told(e, dos_name, "opened");
}

bool DosFs::Exists(std::string_view dos_name) const noexcept {
  try {
    Resolved r = Resolve(dos_name);
    return r.device == Device::kNone && r.exists && !r.is_dir;
  } catch (...) {
    // Safe: a name that cannot be resolved names no file; the operation that
    // follows raises the failure itself.
    return false;
  }
}

std::string DosFs::ReadAll(std::string_view dos_name) const try {
  Resolved r = Resolve(dos_name);
  if (r.device == Device::kNul) return {};
  if (r.device == Device::kPrinter) PrinterNotAFile(dos_name);
  if (!r.exists) throw DosError(err::kFileNotFound, std::string(dos_name));
  UniqueFd fd(host::OpenForRead(r.host));
  std::string data;
  if (!host::ReadToEnd(fd.get(), data)) ThrowErrno(errno == EISDIR ? EISDIR : EIO, r.host);
  return data;
} catch (const DosError& e) {
  throw Told(e, dos_name, "opened");
}

std::vector<std::string> DosFs::ReadLines(std::string_view dos_name) const {
  std::string data = ReadAll(dos_name);
  while (!data.empty() && data.back() == kCtrlZ) data.pop_back();
  std::vector<std::string> lines;
  size_t i = 0;
  while (i < data.size()) {
    size_t nl = data.find('\n', i);
    size_t end = nl == std::string::npos ? data.size() : nl;
    std::string line = data.substr(i, end - i);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    if (nl == std::string::npos) break;
    i = nl + 1;
  }
  return lines;
}

namespace {

void Replace(const Resolved& r, std::string_view dos_name, std::string_view bytes, bool durable) {
  if (r.device == Device::kNul) return;
  if (r.device == Device::kPrinter) PrinterNotAFile(dos_name);
  if (r.is_dir) throw DosError(err::kPathFileAccess, std::string(dos_name));
  host::ReplaceAtomically(
      r.host,
      [&](int fd) {
        if (!host::WriteAll(fd, bytes)) ThrowErrno(errno, r.host);
      },
      0, durable);
}

}  // namespace

void DosFs::WriteAtomic(std::string_view dos_name, std::string_view bytes) try {
  Replace(Resolve(dos_name), dos_name, bytes, true);
} catch (const DosError& e) {
  throw Told(e, dos_name, "written");
}

void DosFs::WriteWorkFile(std::string_view dos_name, std::string_view bytes) try {
  // A work file is the program's own: a link of its name is replaced by the file,
  // never written through to whatever it points at.
  Resolved r = Resolve(dos_name);
  struct stat st {};
  if (r.device == Device::kNone && ::lstat(r.host.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    if (::unlink(r.host.c_str()) != 0) ThrowErrno(errno, r.host);
    r.exists = r.is_dir = false;  // the file takes the link's name as it was written
  }
  Replace(r, dos_name, bytes, false);
} catch (const DosError& e) {
  throw Told(e, dos_name, "written");
}

void DosFs::Append(std::string_view dos_name, std::string_view bytes) try {
  Resolved r = Resolve(dos_name);
  if (r.device == Device::kNul) return;
  if (r.device == Device::kPrinter) PrinterNotAFile(dos_name);
  if (r.is_dir) throw DosError(err::kPathFileAccess, std::string(dos_name));
  UniqueFd fd(::open(r.host.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666));
  if (!fd.valid()) ThrowErrno(errno, r.host);
  struct stat before {};
  const bool sized = ::fstat(fd.get(), &before) == 0;
  if (!host::WriteAll(fd.get(), bytes)) {
    const int e = errno;
    // An append that stops half way (a full disk) is taken back: the file ends
    // where it ended before, not in the middle of what was being added.
    if (sized) (void)!::ftruncate(fd.get(), before.st_size);
    ThrowErrno(e, r.host);
  }
  int c = fd.Close();
  if (c != 0) ThrowErrno(errno, r.host);
} catch (const DosError& e) {
  throw Told(e, dos_name, "written");
}

void DosFs::Delete(std::string_view dos_name) try {
  Resolved r = Resolve(dos_name);
  if (r.device != Device::kNone) throw DosError(err::kFileNotFound, std::string(dos_name));
  if (!r.exists) {
    // A dangling link is still an entry of that name: remove it.
    if (::unlink(r.host.c_str()) == 0) return;
    throw DosError(err::kFileNotFound, std::string(dos_name));
  }
  if (r.is_dir) throw DosError(err::kPathFileAccess, std::string(dos_name));
  if (::unlink(r.host.c_str()) != 0) ThrowErrno(errno, r.host);
} catch (const DosError& e) {
  throw Told(e, dos_name, "deleted");
}

void DosFs::Copy(std::string_view from, std::string_view to) try {
  Resolved src = Resolve(from);
  if (src.device == Device::kPrinter) PrinterNotAFile(from);
  if (src.device == Device::kNone && !src.exists)
    throw DosError(err::kFileNotFound, std::string(from));
  if (src.is_dir) throw DosError(err::kPathFileAccess, std::string(from));

  Resolved dst = Resolve(to);
  if (dst.device == Device::kPrinter) PrinterNotAFile(to);
  if (dst.is_dir) {
    // Into a folder: under the source's own name (its existing case variant there).
    std::string folder(to);
    if (folder.back() != '\\' && folder.back() != '/' && !(folder.size() == 2 && folder[1] == ':'))
      folder += "\\";
    dst = Resolve(folder +
                  host::BaseName(src.device == Device::kNul ? std::string("NUL") : src.host));
    if (dst.is_dir) throw DosError(err::kPathFileAccess, std::string(to));
  }
  if (src.device == Device::kNul) {
    if (dst.device == Device::kNone) WriteAtomic(to, {});
    return;
  }
  UniqueFd in(host::OpenForRead(src.host));
  if (dst.device == Device::kNul) return;
  struct stat sst {
  }, dstst{};
  ::fstat(in.get(), &sst);
  // Copying a file onto itself leaves it as it is.
  if (::stat(dst.host.c_str(), &dstst) == 0 && dstst.st_dev == sst.st_dev &&
      dstst.st_ino == sst.st_ino)
    return;
  mode_t mask = ::umask(022);
  ::umask(mask);
  host::ReplaceAtomically(
      dst.host,
      [&](int out) {
        char buf[65536];
        for (;;) {
          ssize_t n = ::read(in.get(), buf, sizeof buf);
          if (n < 0) {
            if (errno == EINTR) continue;
            ThrowErrno(errno, src.host);
          }
          if (n == 0) break;
          if (!host::WriteAll(out, std::string_view(buf, static_cast<size_t>(n))))
            ThrowErrno(errno, dst.host);
        }
      },
      static_cast<mode_t>(sst.st_mode & 0777 & ~mask));
} catch (const DosError& e) {
  throw Told(e, from, "copied");
}

void DosFs::Rename(std::string_view from, std::string_view to) try {
  Resolved src = Resolve(from);
  if (src.device != Device::kNone || !src.exists)
    throw DosError(err::kFileNotFound, std::string(from));
  if (src.is_dir) throw DosError(err::kPathFileAccess, std::string(from));
  Resolved dst = Resolve(to);
  if (dst.device != Device::kNone) throw DosError(err::kFileAlreadyExists, std::string(to));
  if (dst.exists) {
    struct stat a {
    }, b{};
    bool same = ::stat(src.host.c_str(), &a) == 0 && ::stat(dst.host.c_str(), &b) == 0 &&
                a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    if (!same) throw DosError(err::kFileAlreadyExists, std::string(to));
    // The same file under another case: take the name as written.
    std::string dir = host::DirName(dst.host);
    size_t sep = to.find_last_of("\\/:");
    dst.host = host::Join(dir, to.substr(sep == std::string_view::npos ? 0 : sep + 1));
  }
  if (::rename(src.host.c_str(), dst.host.c_str()) != 0) {
    int e = errno;
    throw DosError(e == EXDEV ? err::kRenameAcrossDisks : ErrorFromErrno(e), std::string(to), e);
  }
} catch (const DosError& e) {
  throw Told(e, from, "renamed");
}

void DosFs::ReplaceWith(std::string_view from, std::string_view to) try {
  const Resolved src = Resolve(from);
  const Resolved dst = Resolve(to);
  if (src.device != Device::kNone || !src.exists || src.is_dir)
    throw DosError(err::kFileNotFound, std::string(from));
  if (dst.device != Device::kNone || dst.is_dir)
    throw DosError(err::kPathFileAccess, std::string(to));
  if (host::DirName(src.host) != host::DirName(dst.host))
    throw DosError(err::kRenameAcrossDisks, std::string(to));
  UniqueFd in(::open(src.host.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  if (!in.valid()) ThrowErrno(errno, src.host);
  UniqueFd held(dst.exists ? ::open(dst.host.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK) : -1);
  if (dst.exists) {
    if (!held.valid()) ThrowErrno(errno, dst.host);
    struct stat st {};
    if (::fstat(held.get(), &st) != 0) ThrowErrno(errno, dst.host);
    if (!S_ISREG(st.st_mode)) throw DosError(err::kPathFileAccess, std::string(to));
    if (st.st_nlink > 1)
      throw DosError(err::kPermissionDenied, dst.host + " has other names (hard links)");
    // The archive's own lock: no writer may be at work on it meanwhile.
    if (::flock(held.get(), LOCK_EX | LOCK_NB) != 0)
      throw DosError(err::kPermissionDenied, dst.host + " is in use by another program");
    (void)!::fchown(in.get(), geteuid() == 0 ? st.st_uid : static_cast<uid_t>(-1), st.st_gid);
    if (::fchmod(in.get(), st.st_mode & 07777) != 0) ThrowErrno(errno, src.host);
  }
  if (::fsync(in.get()) != 0 && errno != EINVAL) ThrowErrno(errno, src.host);
  if (::rename(src.host.c_str(), dst.host.c_str()) != 0) ThrowErrno(errno, dst.host);
  host::SyncFolder(host::DirName(dst.host));
} catch (const DosError& e) {
  throw Told(e, to, "replaced");
}

void DosFs::Flush(std::string_view dos_name) try {
  const Resolved r = Resolve(dos_name);
  if (r.device != Device::kNone || !r.exists)
    throw DosError(err::kFileNotFound, std::string(dos_name));
  if (r.is_dir) throw DosError(err::kPathFileAccess, std::string(dos_name));
  UniqueFd fd(::open(r.host.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  if (!fd.valid()) ThrowErrno(errno, r.host);
  if (::fsync(fd.get()) != 0 && errno != EINVAL) ThrowErrno(errno, r.host);
  UniqueFd dir(::open(host::DirName(r.host).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir.valid()) ThrowErrno(errno, host::DirName(r.host));
  if (::fsync(dir.get()) != 0 && errno != EINVAL) ThrowErrno(errno, host::DirName(r.host));
} catch (const DosError& e) {
  throw Told(e, dos_name, "flushed to disk");
}

std::vector<std::string> DosFs::List(std::string_view dos_pattern) const try {
  std::string folder, last;
  SplitFolder(dos_pattern, folder, last);
  if (last.empty()) last = "*.*";
  Resolved dir = Resolve(folder.empty() ? std::string(".") : folder);
  if (dir.device != Device::kNone || !dir.is_dir)
    throw DosError(err::kPathNotFound, std::string(dos_pattern));
  DIR* d = ::opendir(dir.host.c_str());
  if (!d) throw DosError(err::kPathNotFound, dir.host);
  std::vector<std::string> names;
  for (;;) {
    // readdir ends the folder with null and errno untouched; null with errno set is
    // a folder that could not be read to its end, and a partial list is no list.
    errno = 0;
    dirent* e = ::readdir(d);
    if (!e) {
      int failed = errno;
      ::closedir(d);
      if (failed != 0) ThrowErrno(failed, dir.host);
      break;
    }
    std::string name = e->d_name;
    // Host names starting with "." are hidden there, and no DOS name starts so.
    if (name.empty() || name[0] == '.') continue;
    if (!WildMatch(last, name)) continue;
    struct stat st {};
    const std::string path = host::Join(dir.host, name);
    if (::stat(path.c_str(), &st) != 0) {
      // gone meanwhile, or a link to nothing: no file; any other failure hides one
      int failed = errno;
      if (failed == ENOENT || failed == ELOOP) continue;
      ::closedir(d);
      ThrowErrno(failed, path);
    }
    if (S_ISREG(st.st_mode)) names.push_back(name);
  }
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    std::string ua = ToUpper(a), ub = ToUpper(b);
    return ua != ub ? ua < ub : a < b;
  });
  return names;
} catch (const DosError& e) {
  throw Told(e, dos_pattern, "listed");
}

}  // namespace sk::dos
