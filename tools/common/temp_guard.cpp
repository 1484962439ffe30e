/*
 * Creates temporary files and clears away those whose writer has ended. CreateTempFile makes,
 * guards and locks one; GuardTempFile puts its path in a global buffer for the signal handler to
 * unlink, and UnguardTempFile empties that buffer. RemoveOrphanedTemps takes a file it can lock as
 * one that no writer holds.
 */
#include "common/temp_guard.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace sk::tools {

namespace {

// Read by the signal handler, so a plain buffer rather than a std::string.
char g_temp_path[4096];

extern "C" void RemoveTempAndDie(int sig) {
  if (g_temp_path[0]) unlink(g_temp_path);
  // Raising the signal again under its default action lets the parent see which signal ended the
  // program.
  std::signal(sig, SIG_DFL);
  raise(sig);
}

}  // namespace

void GuardTempFile(const std::string& path) {
  if (path.size() >= sizeof g_temp_path) return;
  std::memcpy(g_temp_path, path.c_str(), path.size() + 1);
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ}) {
    struct sigaction old;
    if (sigaction(sig, nullptr, &old) == 0 &&
        (old.sa_handler == SIG_IGN || old.sa_handler == RemoveTempAndDie))
      continue;
    std::signal(sig, RemoveTempAndDie);
  }
}

// The handlers stay installed; an empty path gives them nothing to unlink.
void UnguardTempFile() { g_temp_path[0] = '\0'; }

int CreateTempFile(std::string& path) {
  int fd = mkostemp(path.data(), O_CLOEXEC);
  if (fd < 0) return -1;
  GuardTempFile(path);
  flock(fd, LOCK_EX | LOCK_NB);  // a new file: no one else holds it
  return fd;
}

void RemoveOrphanedTemps(const std::string& folder, const std::string& prefix) {
  constexpr size_t kRandom = 6;  // mkstemp's XXXXXX
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  while (dirent* e = readdir(dir)) {
    std::string_view name(e->d_name);
    if (name.size() != prefix.size() + kRandom || name.compare(0, prefix.size(), prefix) != 0)
      continue;
    // `folder` is not empty here, as opendir fails on an empty name, so back() is valid.
    std::string path = folder + (folder.back() == '/' ? "" : "/") + std::string(name);
    // With these flags a symbolic link is refused and a FIFO does not block the open.
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0)
      unlink(path.c_str());
    close(fd);
  }
  closedir(dir);
}

}  // namespace sk::tools
