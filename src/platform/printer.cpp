// LPT1 on the host: a file the job is appended to, or a printer command that
// reads the job on its standard input. The outcome is known before Print returns.
#include "platform/printer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/dos/dos_error.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/host_io.h"
#include "platform/shell/spawn.h"

namespace sk::platform {

namespace {

using dos::DosError;
namespace err = dos::err;

// Ignores SIGPIPE for the length of a job, so a printer command that stops
// reading shows as a failed write instead of ending the program.
class PipeSignalIgnored {
 public:
  PipeSignalIgnored() {
    struct sigaction ign {};
    ign.sa_handler = SIG_IGN;
    sigemptyset(&ign.sa_mask);
    sigaction(SIGPIPE, &ign, &saved_);
  }
  ~PipeSignalIgnored() { sigaction(SIGPIPE, &saved_, nullptr); }
  PipeSignalIgnored(const PipeSignalIgnored&) = delete;
  PipeSignalIgnored& operator=(const PipeSignalIgnored&) = delete;

 private:
  struct sigaction saved_ {};
};

std::vector<std::string> SplitBlanks(std::string_view s) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    size_t j = i;
    while (j < s.size() && s[j] != ' ' && s[j] != '\t') ++j;
    if (j > i) words.emplace_back(s.substr(i, j - i));
    i = j;
  }
  return words;
}

void PrintToFile(const std::string& path, std::string_view job) {
  if (path.empty()) throw DosError(err::kDeviceTimeout, "printer file not named");
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) throw DosError(err::kDeviceTimeout, path);
  bool ok = dos::host::WriteAll(fd, job);
  if (::close(fd) != 0) ok = false;
  if (!ok) throw DosError(err::kDeviceFault, path);
}

void PrintToCommand(const std::vector<std::string>& argv, const std::string& host_path,
                    std::string_view job) {
  std::optional<std::string> program = shell::FindOnHostPath(argv[0], host_path);
  if (!program) throw DosError(err::kDeviceTimeout, "no printer: " + argv[0]);
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) throw DosError(err::kDeviceTimeout, "printer pipe");
  int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  shell::SpawnRequest rq;
  rq.program = *program;
  rq.argv = argv;
  rq.env = shell::EnvironmentWith({});
  rq.in_fd = fds[0];
  // What the printer command says ("request id is ...") must not land on the screen.
  rq.out_fd = rq.err_fd = null;
  pid_t pid = shell::Spawn(rq);
  ::close(fds[0]);
  if (null >= 0) ::close(null);
  if (pid < 0) {
    ::close(fds[1]);
    throw DosError(err::kDeviceTimeout, "printer command not started: " + *program);
  }
  bool written;
  {
    PipeSignalIgnored quiet;
    written = dos::host::WriteAll(fds[1], job);
    ::close(fds[1]);
  }
  int status = shell::WaitFor(pid);
  if (!written || status < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw DosError(err::kDeviceFault, "printer command failed: " + *program);
}

}  // namespace

Printer::Printer(const char* setting, std::string host_path)
    : setting_(setting ? setting : ""), host_path_(std::move(host_path)) {}

void Printer::Print(std::string_view job) {
  std::string setting = dos::Trim(setting_);
  if (setting.rfind("file:", 0) == 0) {
    PrintToFile(setting.substr(5), job);
    return;
  }
  std::vector<std::string> argv = SplitBlanks(setting);
  if (argv.empty()) argv = {"lp"};
  PrintToCommand(argv, host_path_, job);
}

}  // namespace sk::platform
