/*
 * Starts host programs through posix_spawn and prepares the word lists and environment they take.
 * A caller fills a SpawnRequest, often with EnvironmentWith for its variables, and SpawnChild
 * hands it to Spawn, then records the new process in the caller's signals::Child. Failure comes
 * back as a negative pid with the reason in errno.
 */
#include "platform/shell/spawn.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

extern char** environ;

namespace sk::shell {

std::vector<std::string> SplitBlankWords(std::string_view text) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    size_t j = i;
    while (j < text.size() && text[j] != ' ' && text[j] != '\t') ++j;
    if (j > i) words.emplace_back(text.substr(i, j - i));
    i = j;
  }
  return words;
}

// The pointers borrow from `words`, which must outlive the result and stay unchanged.
std::vector<char*> NullTerminated(const std::vector<std::string>& words) {
  std::vector<char*> out;
  out.reserve(words.size() + 1);
  for (const auto& w : words) out.push_back(const_cast<char*>(w.c_str()));
  out.push_back(nullptr);
  return out;
}

pid_t Spawn(const SpawnRequest& req) {
  posix_spawn_file_actions_t fa;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&fa);
  posix_spawnattr_init(&attr);

  // A negative descriptor adds no action, so the child inherits that stream. The dup2 copies lose
  // close-on-exec, which is how O_CLOEXEC descriptors still reach the program.
  if (req.terminal_fd >= 0) posix_spawn_file_actions_addtcsetpgrp_np(&fa, req.terminal_fd);
  if (req.in_fd >= 0) posix_spawn_file_actions_adddup2(&fa, req.in_fd, STDIN_FILENO);
  if (req.out_fd >= 0) posix_spawn_file_actions_adddup2(&fa, req.out_fd, STDOUT_FILENO);
  if (req.err_fd >= 0) posix_spawn_file_actions_adddup2(&fa, req.err_fd, STDERR_FILENO);
  if (!req.cwd.empty()) posix_spawn_file_actions_addchdir_np(&fa, req.cwd.c_str());

  sigset_t all, none;
  sigfillset(&all);
  sigdelset(&all, SIGKILL);
  sigdelset(&all, SIGSTOP);
  sigemptyset(&none);
  // Ignored signals and the blocked mask would otherwise survive the exec into the new program.
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setsigmask(&attr, &none);
  // Group 0 makes the child lead a new group whose id is its pid, so SpawnChild can pass that pid
  // to GiveTerminal.
  posix_spawnattr_setpgroup(&attr, 0);
  posix_spawnattr_setflags(&attr,
                           POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);

  std::vector<char*> argv = NullTerminated(req.argv);
  std::vector<char*> envp = NullTerminated(req.env);

  pid_t pid = -1;
  int rc = posix_spawn(&pid, req.program.c_str(), &fa, &attr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) {
    // posix_spawn returns its error rather than setting errno, where callers look for it.
    errno = rc;
    return -1;
  }
  return pid;
}

pid_t SpawnChild(const SpawnRequest& request, signals::Child& child, unsigned flags) {
  signals::EndingsHeld held;
  const pid_t pid = Spawn(request);
  if (pid > 0) {
    child.Register(pid, flags);
    if (request.terminal_fd >= 0) signals::GiveTerminal(request.terminal_fd, pid);
  }
  return pid;
}

// Returns the raw wait status, to be read with WIFEXITED and the like, or -1 when waitpid fails;
// an interrupted wait is resumed.
int WaitFor(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return status;
}

std::vector<std::string> EnvironmentWith(
    const std::vector<std::pair<std::string, std::string>>& vars) {
  std::vector<std::string> env;
  for (char** e = environ; e && *e; ++e) {
    std::string_view entry = *e;
    bool replaced = false;
    for (const auto& [name, value] : vars) {
      // The "=" check keeps a longer name apart: replacing ENV leaves ENVX=1 alone.
      if (entry.size() > name.size() && entry.compare(0, name.size(), name) == 0 &&
          entry[name.size()] == '=')
        replaced = true;
    }
    if (!replaced) env.emplace_back(entry);
  }
  for (const auto& [name, value] : vars) env.push_back(name + "=" + value);
  return env;
}

std::optional<std::string> FindOnHostPath(std::string_view name, std::string_view host_path) {
  auto runnable = [](const std::string& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(p.c_str(), X_OK) == 0;
  };
  if (name.empty()) return std::nullopt;
  if (name.find('/') != std::string_view::npos) {
    std::string p(name);
    if (runnable(p)) return p;
    return std::nullopt;
  }
  size_t i = 0;
  // "<=" lets a trailing empty entry count: "/bin:" tries /bin, then at i = 5 the current
  // directory.
  while (i <= host_path.size()) {
    size_t colon = host_path.find(':', i);
    if (colon == std::string_view::npos) colon = host_path.size();
    std::string dir(host_path.substr(i, colon - i));
    i = colon + 1;
    if (dir.empty()) dir = ".";
    std::string p = dir + "/" + std::string(name);
    if (runnable(p)) return p;
  }
  return std::nullopt;
}

}  // namespace sk::shell
