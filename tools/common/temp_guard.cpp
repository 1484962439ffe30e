#include "common/temp_guard.h"

#include <unistd.h>

#include <csignal>
#include <cstring>

namespace sk::tools {

namespace {

// Read by the signal handler, so a plain buffer rather than a std::string.
char g_temp_path[4096];

extern "C" void RemoveTempAndDie(int sig) {
  if (g_temp_path[0]) unlink(g_temp_path);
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

void UnguardTempFile() { g_temp_path[0] = '\0'; }

}  // namespace sk::tools
