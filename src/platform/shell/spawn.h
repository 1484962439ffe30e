#pragma once
// Starting a host program directly (posix_spawn, never through a shell) and
// waiting for it.
#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/signals/endings.h"

namespace sk::shell {

struct SpawnRequest {
  std::string program;                       // host path executed as it is (no PATH search)
  std::vector<std::string> argv;             // argv[0] first
  std::vector<std::string> env;              // "NAME=value"
  std::string cwd;                           // empty: the caller's
  int in_fd = -1, out_fd = -1, err_fd = -1;  // -1: inherited
  // A terminal whose foreground the program takes as it starts (the program then
  // gets Ctrl-C, Ctrl-Z and the terminal's reads itself); -1: none.
  int terminal_fd = -1;
};

// The words of a setting that names a host command, split at blanks and tabs (no
// shell: quotes and the like are plain characters).
std::vector<std::string> SplitBlankWords(std::string_view text);

// The words as the null-terminated array of C strings that exec and posix_spawn take;
// it points into `words`, which must outlive it.
std::vector<char*> NullTerminated(const std::vector<std::string>& words);

// Starts the program with every signal at its default and none blocked, as the
// leader of a process group of its own (ended with it by the ending list).
// Returns the process id, or -1 with errno set when it could not be started.
pid_t Spawn(const SpawnRequest& request);

// Spawn, with the child put on the ending list (see platform/signals) before any
// ending can come between: the child is ended with the program.
pid_t SpawnChild(const SpawnRequest& request, signals::Child& child, unsigned flags);

// Waits for the process to end; returns its wait status.
int WaitFor(pid_t pid);

// The current environment with the given variables set (replacing any of the same name).
std::vector<std::string> EnvironmentWith(
    const std::vector<std::pair<std::string, std::string>>& vars);

// Looks a program up on a host PATH (":"-separated) the way execvp would; a name
// holding "/" is taken as it is. Only executable regular files count.
std::optional<std::string> FindOnHostPath(std::string_view name, std::string_view host_path);

}  // namespace sk::shell
