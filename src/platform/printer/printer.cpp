// LPT1 on the host: a file the job is appended to, or a printer command that
// reads the job on its standard input. The outcome is known before Print returns.
#include "platform/printer/printer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/dos/dos_error.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/host_io.h"
#include "platform/scoped/unique_fd.h"
#include "platform/shell/spawn.h"
#include "platform/signals/endings.h"

namespace sk::platform {

namespace {

using dos::DosError;
namespace err = dos::err;

int64_t NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void PrintToFile(const std::string& path, std::string_view job) {
  if (path.empty()) throw DosError(err::kDeviceTimeout, "printer file not named");
  // Opened without blocking, so a FIFO that no one reads is a printer that is not
  // there rather than a wait without end; the job itself is written blocking.
  scoped::UniqueFd fd(
      ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666));
  if (!fd.valid()) {
    const int e = errno;
    throw DosError(err::kDeviceTimeout,
                   "the printer file " + path + " cannot be opened: " + std::strerror(e), e);
  }
  ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
  bool ok = dos::host::WriteAll(fd.get(), job);
  int e = ok ? 0 : errno;
  if (fd.Close() != 0 && ok) {
    ok = false;
    e = errno;
  }
  if (!ok)
    throw DosError(err::kDeviceFault,
                   "the printer file " + path + " could not be written: " + std::strerror(e), e);
}

// Writes the job to the command's input until it is all taken, the command ends,
// or the deadline passes (`timed_out`). Returns whether all of it was taken.
bool Feed(int in_fd, int pidfd, std::string_view job, int64_t deadline, bool& timed_out) {
  ::fcntl(in_fd, F_SETFL, ::fcntl(in_fd, F_GETFL) | O_NONBLOCK);
  while (!job.empty()) {
    const int64_t left = deadline - NowMs();
    if (left <= 0) {
      timed_out = true;
      return false;
    }
    pollfd pf[2] = {{in_fd, POLLOUT, 0}, {pidfd, POLLIN, 0}};
    const int r = ::poll(pf, 2, static_cast<int>(left));
    if (r < 0 && errno != EINTR) return false;
    if (r <= 0) continue;
    if ((pf[0].revents & POLLOUT) != 0) {
      const ssize_t n = ::write(in_fd, job.data(), job.size());
      if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
      if (n > 0) job.remove_prefix(static_cast<size_t>(n));
      continue;
    }
    if ((pf[0].revents & (POLLERR | POLLHUP)) != 0 || pf[1].revents != 0) return false;
  }
  return true;
}

// Waits until the command ends or the deadline passes.
bool EndsBefore(int pidfd, int64_t deadline) {
  for (;;) {
    const int64_t left = deadline - NowMs();
    if (left <= 0) return false;
    pollfd pf{pidfd, POLLIN, 0};
    const int r = ::poll(&pf, 1, static_cast<int>(left));
    if (r > 0 || (r < 0 && errno != EINTR)) return true;
  }
}

void PrintToCommand(const std::vector<std::string>& argv, const std::string& host_path,
                    std::string_view job, int timeout_ms) {
  std::optional<std::string> program = shell::FindOnHostPath(argv[0], host_path);
  if (!program)
    throw DosError(err::kDeviceTimeout, "no printer: " + argv[0] + " is not on the PATH");
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) throw DosError(err::kDeviceTimeout, "printer pipe");
  scoped::UniqueFd read_end(fds[0]), write_end(fds[1]);
  scoped::UniqueFd null(::open("/dev/null", O_RDWR | O_CLOEXEC));
  shell::SpawnRequest rq;
  rq.program = *program;
  rq.argv = argv;
  rq.env = shell::EnvironmentWith({});
  rq.in_fd = read_end.get();
  // What the printer command says ("request id is ...") must not land on the screen.
  rq.out_fd = rq.err_fd = null.get();
  signals::Child child;
  const pid_t pid = shell::SpawnChild(rq, child, signals::kChildPlain);
  read_end.Reset();  // the command's end: a write sees it go when the command ends
  null.Reset();
  if (pid < 0) {
    write_end.Reset();
    throw DosError(err::kDeviceTimeout, "printer command not started: " + *program);
  }
  // A command that neither takes the job nor ends within the time is ended: the
  // program must not hang on a printer that never answers. A command that stops
  // reading makes the write fail (EPIPE: SIGPIPE is ignored).
  const int pidfd = child.pidfd();
  const int64_t deadline = NowMs() + timeout_ms;
  bool timed_out = false;
  const bool written = pidfd >= 0 ? Feed(write_end.get(), pidfd, job, deadline, timed_out)
                                  : dos::host::WriteAll(write_end.get(), job);
  write_end.Reset();
  if (pidfd >= 0) {
    if (!timed_out && !EndsBefore(pidfd, deadline)) timed_out = true;
    if (timed_out) child.Signal(SIGKILL);
  }
  const int status = child.Wait();
  if (timed_out) throw DosError(err::kDeviceTimeout, "printer command did not answer: " + *program);
  if (!written || status < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw DosError(err::kDeviceFault, "printer command failed: " + *program);
}

}  // namespace

Printer::Printer(const char* setting, std::string host_path, int timeout_ms)
    : setting_(setting ? setting : ""), host_path_(std::move(host_path)), timeout_ms_(timeout_ms) {}

void Printer::Print(std::string_view job) {
  if (before_wait_) before_wait_();
  failure_.clear();
  const std::string setting = dos::Trim(setting_);
  try {
    if (setting.rfind("file:", 0) == 0) {
      PrintToFile(setting.substr(5), job);
      return;
    }
    std::vector<std::string> argv = shell::SplitBlankWords(setting);
    if (argv.empty()) argv = {"lp"};
    PrintToCommand(argv, host_path_, job, timeout_ms_);
  } catch (const DosError& e) {
    failure_ = e.detail();
    if (setting.empty())
      failure_ +=
          "; install cups-client for lp, or set SELKORAN_PRINTER to file:PATH or to "
          "a printer command";
    else
      failure_ += " (SELKORAN_PRINTER=" + setting + ")";
    throw;
  }
}

}  // namespace sk::platform
