// Drives, each drive's current directory and the resolution of DOS names onto
// host paths (case-insensitive, an exact match winning).
#include "platform/dos/dos_fs.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <optional>

#include "platform/dos/dos_error.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/host_io.h"

namespace sk::dos {

namespace {

char UpperLetter(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }
bool IsLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool IsSep(char c) { return c == '\\' || c == '/'; }

// An absolute host folder without a trailing "/" (except the root itself).
std::string NormalRoot(const std::string& folder) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(folder, ec);
  if (ec) p = folder;
  std::string s = p.lexically_normal().string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s.empty() ? std::string("/") : s;
}

bool IsDir(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Characters no DOS name component may hold.
bool BadComponent(std::string_view c) {
  for (char ch : c) {
    auto u = static_cast<unsigned char>(ch);
    if (u < 32 || ch == '<' || ch == '>' || ch == '|' || ch == '"' || ch == ':' || ch == '*' ||
        ch == '?')
      return true;
  }
  return false;
}

// A DOS name taken apart: drive, whether it starts at the root, its components.
struct DosParts {
  char drive = 0;  // 0: the current drive
  bool absolute = false;
  bool trailing_sep = false;
  std::vector<std::string> comps;
};

DosParts SplitDosName(std::string_view name) {
  DosParts p;
  if (name.size() >= 2 && name[1] == ':' && IsLetter(name[0])) {
    p.drive = UpperLetter(name[0]);
    name.remove_prefix(2);
  }
  if (!name.empty() && IsSep(name.front())) p.absolute = true;
  if (!name.empty() && IsSep(name.back())) p.trailing_sep = true;
  size_t i = 0;
  while (i < name.size()) {
    while (i < name.size() && IsSep(name[i])) ++i;
    size_t j = i;
    while (j < name.size() && !IsSep(name[j])) ++j;
    if (j > i) p.comps.emplace_back(name.substr(i, j - i));
    i = j;
  }
  return p;
}

// Finds `name` in host folder `dir`: the exact name when it is there, else the
// first (in byte order) of the names equal to it ignoring case. Throws 76 when
// the folder cannot be searched, and the host's failure (57 for an I/O error) when
// it cannot be read, or read to its end.
std::optional<std::string> MatchEntry(const std::string& dir, const std::string& name) {
  // Not there, or no way to it: the path is not found; anything else (an I/O
  // error) is the host's own failure, for a folder that may well be there.
  const auto fail = [](int e, const std::string& what) {
    if (e == ENOENT || e == ENOTDIR || e == EACCES || e == ELOOP || e == ENAMETOOLONG)
      throw DosError(err::kPathNotFound, what, e);
    ThrowErrno(e, what);
  };
  if (name.size() > NAME_MAX) throw DosError(err::kPathNotFound, name);
  struct stat st {};
  std::string exact = host::Join(dir, name);
  if (::lstat(exact.c_str(), &st) == 0) return name;
  if (errno != ENOENT) fail(errno, exact);
  DIR* d = ::opendir(dir.c_str());
  if (!d) {
    fail(errno, dir);
    return std::nullopt;
  }
  const std::string want = ToUpper(name);
  std::optional<std::string> best;
  for (;;) {
    errno = 0;
    dirent* e = ::readdir(d);
    if (!e) break;
    std::string_view n = e->d_name;
    if (n == "." || n == "..") continue;
    if (n.size() == want.size() && ToUpper(n) == want && (!best || n < *best))
      best = std::string(n);
  }
  // a folder that could not be read to its end may hold the name: not "not found"
  const int failed = errno;
  ::closedir(d);
  if (failed != 0) ThrowErrno(failed, dir);
  return best;
}

std::string DeviceName(std::string_view last) {
  std::string u = ToUpper(last);
  if (!u.empty() && u.back() == ':') u.pop_back();
  return u;
}

}  // namespace

DriveMap MakeDriveMap(const std::string& zdrive, const char* selkoran_drives) {
  DriveMap m;
  m['C'] = "/";
  if (!zdrive.empty()) m['Z'] = zdrive;
  if (!selkoran_drives) return m;
  std::string_view s = selkoran_drives;
  while (!s.empty()) {
    size_t semi = s.find(';');
    std::string_view item = s.substr(0, semi);
    s = semi == std::string_view::npos ? std::string_view{} : s.substr(semi + 1);
    // Blanks around an entry are allowed; an entry that is not "L=folder" is skipped.
    while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
    while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
    if (item.size() < 3 || item[1] != '=' || !IsLetter(item[0])) continue;
    m[UpperLetter(item[0])] = std::string(item.substr(2));
  }
  return m;
}

DosFs::DosFs(DriveMap drives, std::string host_path) : host_path_(std::move(host_path)) {
  for (auto& [letter, folder] : drives) {
    if (!IsLetter(letter) || folder.empty()) continue;
    drives_[UpperLetter(letter)] = NormalRoot(folder);
  }
}

bool DosFs::DriveMapped(char letter) const {
  auto it = drives_.find(UpperLetter(letter));
  return it != drives_.end() && IsDir(it->second);
}

std::string DosFs::DriveRoot(char letter) const {
  auto it = drives_.find(UpperLetter(letter));
  if (it == drives_.end() || !IsDir(it->second))
    throw DosError(err::kDiskNotReady, std::string(1, UpperLetter(letter)) + ":");
  return it->second;
}

char DosFs::CurrentDrive() const { return current_drive_; }

void DosFs::SetCurrentDrive(char letter) {
  DriveRoot(letter);
  current_drive_ = UpperLetter(letter);
}

std::vector<std::string> DosFs::CwdComponents(char letter) const {
  letter = UpperLetter(letter);
  std::string root = DriveRoot(letter);
  std::vector<std::string> comps;
  if (letter == 'C') {
    // C:'s current directory is the process's working directory, when it lies
    // on C: at all; otherwise C: stands at its root. A working directory that has
    // been removed (from the shell escape) is no directory at all: names in it are
    // not found, rather than taken from the root.
    char buf[PATH_MAX];
    if (!::getcwd(buf, sizeof buf))
      ThrowErrno(errno == ERANGE ? ENAMETOOLONG : ENOTDIR, "current directory");
    std::string cwd = buf;
    std::string real_root = root;
    if (char* r = ::realpath(root.c_str(), nullptr)) {
      real_root = r;
      std::free(r);
    }
    for (const std::string& base : {root, real_root}) {
      std::string rest;
      if (base == "/") {
        rest = cwd;
      } else if (cwd == base) {
        rest = "";
      } else if (cwd.size() > base.size() && cwd.compare(0, base.size(), base) == 0 &&
                 cwd[base.size()] == '/') {
        rest = cwd.substr(base.size());
      } else {
        continue;
      }
      return SplitDosName(rest).comps;
    }
    return comps;
  }
  auto it = cwd_.find(letter);
  if (it != cwd_.end()) comps = SplitDosName(it->second).comps;
  return comps;
}

std::string DosFs::WorkingFolderOffC() const {
  char buf[PATH_MAX];
  if (!::getcwd(buf, sizeof buf)) return {};  // no working folder: nothing is taken from one
  const std::string cwd = buf;
  std::string root;
  try {
    root = DriveRoot('C');
  } catch (const DosError&) {
    return {};  // safe: C: not ready, every name on it fails on its own
  }
  std::string real_root = root;
  if (char* r = ::realpath(root.c_str(), nullptr)) {
    real_root = r;
    std::free(r);
  }
  for (const std::string& base : {root, real_root}) {
    if (base == "/" || cwd == base ||
        (cwd.size() > base.size() && cwd.compare(0, base.size(), base) == 0 &&
         cwd[base.size()] == '/'))
      return {};
  }
  return cwd;
}

std::string DosFs::CurrentDirectory(char drive) const {
  std::vector<std::string> comps = CwdComponents(drive);
  if (comps.empty()) return "\\";
  std::string s;
  for (const auto& c : comps) s += "\\" + c;
  return s;
}

std::string DosFs::HostCurrentDir() const {
  std::string host = DriveRoot(current_drive_);
  for (const auto& c : CwdComponents(current_drive_)) host = host::Join(host, c);
  return host;
}

Resolved DosFs::Resolve(std::string_view dos_name) const {
  if (dos_name.empty()) throw DosError(err::kBadFileName, "empty name");
  if (dos_name.find('\0') != std::string_view::npos) throw DosError(err::kBadFileName);
  DosParts p = SplitDosName(dos_name);
  const char drive = p.drive ? p.drive : current_drive_;

  if (!p.comps.empty() && !p.trailing_sep) {
    std::string dev = DeviceName(p.comps.back());
    if (dev == "NUL") return Resolved{"/dev/null", true, false, Device::kNul};
    if (dev == "PRN" || dev == "LPT1") return Resolved{"", true, false, Device::kPrinter};
  }
  for (const auto& c : p.comps)
    if (c != "." && c != ".." && BadComponent(c))
      throw DosError(err::kBadFileName, std::string(dos_name));

  const std::string root = DriveRoot(drive);
  std::vector<std::string> stack;
  if (!p.absolute) stack = CwdComponents(drive);
  auto host_of = [&](const std::vector<std::string>& s) {
    std::string h = root;
    for (const auto& c : s) h = host::Join(h, c);
    return h;
  };

  // Every component but the last must be an existing folder; with a trailing
  // separator the last one too.
  const size_t folders =
      p.trailing_sep ? p.comps.size() : (p.comps.empty() ? 0 : p.comps.size() - 1);
  for (size_t i = 0; i < folders; ++i) {
    const std::string& c = p.comps[i];
    if (c == ".") continue;
    if (c == "..") {
      if (!stack.empty()) stack.pop_back();
      continue;
    }
    std::string dir = host_of(stack);
    std::optional<std::string> m = MatchEntry(dir, c);
    if (!m || !IsDir(host::Join(dir, *m)))
      throw DosError(err::kPathNotFound, std::string(dos_name));
    stack.push_back(*m);
  }

  Resolved r;
  if (folders == p.comps.size() || p.comps.back() == "." || p.comps.back() == "..") {
    if (folders < p.comps.size() && p.comps.back() == ".." && !stack.empty()) stack.pop_back();
    r.host = host_of(stack);
    if (!IsDir(r.host)) throw DosError(err::kPathNotFound, std::string(dos_name));
    r.exists = true;
    r.is_dir = true;
    return r;
  }
  const std::string dir = host_of(stack);
  const std::string& last = p.comps.back();
  std::optional<std::string> m = MatchEntry(dir, last);
  r.host = host::Join(dir, m ? *m : last);
  if (m) {
    struct stat st {};
    if (::stat(r.host.c_str(), &st) == 0) {
      r.exists = true;
      r.is_dir = S_ISDIR(st.st_mode);
    }
    // A dangling link counts as no file; creating through it writes where it points.
  }
  return r;
}

Device DosFs::DeviceOf(std::string_view dos_name) const {
  DosParts p = SplitDosName(dos_name);
  if (p.comps.empty() || p.trailing_sep) return Device::kNone;
  std::string dev = DeviceName(p.comps.back());
  if (dev == "NUL") return Device::kNul;
  if (dev == "PRN" || dev == "LPT1") return Device::kPrinter;
  return Device::kNone;
}

std::string DosFs::HostToDos(std::string_view host_path) const {
  std::string path = NormalRoot(std::string(host_path));
  char best = 0;
  size_t best_len = 0;
  for (const auto& [letter, root] : drives_) {
    bool holds = root == "/" || path == root ||
                 (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                  path[root.size()] == '/');
    if (holds && (best == 0 || root.size() > best_len)) {
      best = letter;
      best_len = root.size();
    }
  }
  if (!best) return {};
  std::string rest = drives_.at(best) == "/" ? path : path.substr(best_len);
  std::string dos(1, best);
  dos += ":";
  for (const auto& c : SplitDosName(rest).comps) dos += "\\" + c;
  if (dos.size() == 2) dos += "\\";
  return dos;
}

std::string DosFs::DosPathVariable() const {
  std::string result = "Z:\\";
  if (host_path_.find(';') != std::string::npos && host_path_[0] != '/') {
    // Already a DOS PATH ("C:\UTIL;C:\DOS"): taken as it is, behind Z:\ unless it
    // names Z:\ first itself. A host PATH starts with "/"; a ";" in it belongs to a name.
    std::string head = ToUpper(host_path_.substr(0, host_path_.find(';')));
    if (head == "Z:\\" || head == "Z:") return host_path_;
    return result + ";" + host_path_;
  }
  size_t i = 0;
  while (i <= host_path_.size()) {
    size_t colon = host_path_.find(':', i);
    if (colon == std::string::npos) colon = host_path_.size();
    std::string folder = host_path_.substr(i, colon - i);
    i = colon + 1;
    if (folder.empty() || folder[0] != '/') continue;
    if (folder.find(' ') != std::string::npos || folder.find(';') != std::string::npos) continue;
    std::string dos = HostToDos(folder);
    if (!dos.empty()) result += ";" + dos;
  }
  return result;
}

std::string DosFs::DriveSetting() const {
  std::string s;
  for (const auto& [letter, root] : drives_) {
    if (root.find(';') != std::string::npos) continue;
    if (!s.empty()) s += ";";
    s += letter;
    s += "=" + root;
  }
  return s;
}

void DosFs::ChangeDirectory(std::string_view dos_path) {
  std::string path = Trim(dos_path);
  if (path.empty()) return;
  DosParts p = SplitDosName(path);
  const char drive = p.drive ? p.drive : current_drive_;
  const std::string root = DriveRoot(drive);
  Resolved r = Resolve(path);
  if (r.device != Device::kNone || !r.exists || !r.is_dir) throw DosError(err::kPathNotFound, path);
  if (::access(r.host.c_str(), X_OK) != 0) throw DosError(err::kPathNotFound, path);
  if (drive == 'C') {
    if (::chdir(r.host.c_str()) != 0) throw DosError(err::kPathNotFound, path);
    return;
  }
  std::string rest = root == "/" ? r.host : r.host.substr(root.size());
  std::string dos;
  for (const auto& c : SplitDosName(rest).comps) dos += "\\" + c;
  cwd_[drive] = dos.empty() ? std::string("\\") : dos;
}

}  // namespace sk::dos
