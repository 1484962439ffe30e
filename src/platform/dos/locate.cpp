/*
 * Finds the folder holding the Z: drive by starting from where the running program sits on disk.
 * The executable's path comes from the kernel's link, or failing that from argv[0] resolved along
 * PATH, and its last component is cut off to give a folder. The search then tries a list of places
 * relative to that folder, and the first one that is a directory wins. Nothing is cached, so each
 * call looks at the disk again.
 */
#include "platform/dos/locate.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace sk::platform {

namespace {

bool IsDir(const std::string& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string Parent(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// When realpath fails, for example on a missing file, the path comes back unresolved rather than
// empty.
std::string Real(const std::string& p) {
  char buf[PATH_MAX];
  return ::realpath(p.c_str(), buf) ? std::string(buf) : p;
}

// argv[0] looked up the way the shell found it: a path, or a name on PATH.
std::string FromArgv0(const char* argv0) {
  std::string_view name = argv0 ? argv0 : "";
  if (name.empty()) return {};
  if (name.find('/') != std::string_view::npos) return Real(std::string(name));
  const char* path = std::getenv("PATH");
  std::string_view rest = path ? path : "";
  while (true) {
    size_t colon = rest.find(':');
    // An empty entry stands for the current folder: "/bin::/opt" tries "/bin", "." and "/opt". The
    // last entry has no colon, so substr runs to the end, and an unset PATH still gives one pass,
    // with ".".
    std::string dir(rest.substr(0, colon));
    if (dir.empty()) dir = ".";
    std::string candidate = dir + "/" + std::string(name);
    if (::access(candidate.c_str(), X_OK) == 0) return Real(candidate);
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return {};
}

}  // namespace

std::string OwnExecutableDir(const char* argv0) {
  char buf[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  std::string exe;
  if (n > 0) {
    // readlink writes no terminating null, so the length it returned bounds the string.
    exe.assign(buf, static_cast<size_t>(n));
  } else {
    exe = FromArgv0(argv0);
  }
  if (exe.empty()) return Real(".");
  return Parent(exe);
}

std::string FindZDrive(const char* argv0) { return FindZDriveFrom(OwnExecutableDir(argv0)); }

std::string FindZDriveFrom(const std::string& dir) {
  const std::string build_tree = dir + "/zdrive";
  if (IsDir(build_tree)) return build_tree;
  // One level up from the executable's folder: "/usr/bin" gives "/usr", hence
  // "/usr/lib/selkoran/zdrive".
  const std::string prefix = Parent(dir);
  std::vector<std::string> candidates = {prefix + "/lib/selkoran/zdrive",
                                         prefix + "/lib64/selkoran/zdrive",
                                         prefix + "/libexec/selkoran/zdrive"};
  // Multiarch library folders, as GNUInstallDirs makes them on Debian.
  if (DIR* d = ::opendir((prefix + "/lib").c_str())) {
    std::vector<std::string> arch;
    while (dirent* e = ::readdir(d)) {
      std::string_view n = e->d_name;
      if (n != "." && n != ".." && n != "selkoran") arch.emplace_back(n);
    }
    ::closedir(d);
    // readdir promises no order; sorting makes the choice repeatable when several architecture
    // folders qualify. They come after the fixed places, which therefore take precedence.
    std::sort(arch.begin(), arch.end());
    for (const auto& a : arch) candidates.push_back(prefix + "/lib/" + a + "/selkoran/zdrive");
  }
  for (const auto& c : candidates)
    if (IsDir(c)) return c;
  return build_tree;
}

}  // namespace sk::platform
