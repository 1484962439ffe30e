#pragma once
// Running a piece of a test in a child process of its own, for what changes the
// whole process (signal dispositions, resource limits) or ends it.
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace sk::test {

// Runs `body` in a child process (which then exits with 0); returns its wait status.
inline int InChild(const std::function<void()>& body) {
  const pid_t pid = fork();
  if (pid == 0) {
    body();
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

}  // namespace sk::test
