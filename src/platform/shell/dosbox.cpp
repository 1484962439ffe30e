// Running a DOS program through DOSBox: the drives and directories of this
// interpreter set up in DOSBox's own shell, the command line handed to that shell
// as written (the folders in its names spelled as DOSBox names them), DOSBox's own
// messages kept off the terminal and out of redirected files, and nothing left
// behind: no configuration file, no DOSBox process.
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <optional>

#include "platform/dos/dos_error.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/host_io.h"
#include "platform/shell/dos_program.h"
#include "platform/shell/interpreter.h"
#include "platform/shell/spawn.h"
#include "platform/signals/endings.h"

extern char** environ;

namespace sk::shell {

namespace {

// The longest current folder DOSBox's shell enters ("\DIR1\...", drive left out).
constexpr size_t kDosBoxDirMax = 68;

std::string EnvOr(const char* name, const char* fallback) {
  const char* v = std::getenv(name);
  return v && *v ? v : fallback;
}

bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* v = std::getenv(name);
    if (v && *v) return true;
  }
  return false;
}

std::string FileName(const std::string& host) {
  const size_t slash = host.rfind('/');
  return dos::ToUpper(slash == std::string::npos ? host : host.substr(slash + 1));
}

// Starts the program like Spawn, but tied to this process: when the manager ends
// in any way, even by SIGKILL, the kernel ends the child too.
pid_t SpawnTied(const SpawnRequest& req) {
  std::vector<char*> argv = NullTerminated(req.argv);
  std::vector<char*> envp = NullTerminated(req.env);
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return -1;
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid < 0) {
    const int e = errno;
    ::close(report[0]);
    ::close(report[1]);
    errno = e;
    return -1;
  }
  if (pid == 0) {
    // Only async-signal-safe calls from here to exec.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(127);
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    for (int sig = 1; sig < NSIG; ++sig) ::sigaction(sig, &dfl, nullptr);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    if ((req.in_fd >= 0 && ::dup2(req.in_fd, STDIN_FILENO) < 0) ||
        (req.out_fd >= 0 && ::dup2(req.out_fd, STDOUT_FILENO) < 0) ||
        (req.err_fd >= 0 && ::dup2(req.err_fd, STDERR_FILENO) < 0) ||
        (!req.cwd.empty() && ::chdir(req.cwd.c_str()) != 0)) {
      const int e = errno;
      (void)!::write(report[1], &e, sizeof e);
      ::_exit(127);
    }
    ::execve(req.program.c_str(), argv.data(), envp.data());
    const int e = errno;
    (void)!::write(report[1], &e, sizeof e);
    ::_exit(127);
  }
  ::close(report[1]);
  int child_errno = 0;
  ssize_t n;
  while ((n = ::read(report[0], &child_errno, sizeof child_errno)) < 0 && errno == EINTR) {
  }
  ::close(report[0]);
  if (n > 0) {
    WaitFor(pid);
    errno = child_errno;
    return -1;
  }
  return pid;
}

// A name written with folders ("C:\home\alexander\TESSTILE", "stage\*.TIL") as
// DOSBox's shell reaches it: each folder on the way under the name DOSBox gives
// it, the last part as written. Unchanged when a folder on the way is not there,
// or the name is on Z:, which DOSBox keeps for itself.
std::string InDosBoxTerms(const dos::DosFs& fs, std::string_view word) {
  const size_t last = word.rfind('\\');
  if (last == std::string_view::npos) return std::string(word);
  size_t i = 0;
  std::string out;
  if (word.size() >= 2 && word[1] == ':') {
    if (std::toupper(static_cast<unsigned char>(word[0])) == 'Z') return std::string(word);
    out = word.substr(0, 2);
    i = 2;
  }
  std::string written = out;
  while (i <= last) {
    const size_t sep = word.find('\\', i);
    const std::string comp(word.substr(i, sep - i));
    i = sep + 1;
    written += comp;
    if (comp.empty() || comp == "." || comp == "..") {
      out += comp;
    } else {
      try {
        const dos::Resolved r = fs.Resolve(written);
        if (r.device != dos::Device::kNone || !r.exists || !r.is_dir) return std::string(word);
        out += DosBoxShortName(dos::host::DirName(r.host), dos::host::BaseName(r.host));
      } catch (const dos::DosError&) {
        return std::string(word);
      }
    }
    out += '\\';
    written += '\\';
  }
  out += word.substr(last + 1);
  return out;
}

// The command line with every name in it that holds a folder in DOSBox's terms;
// blanks, redirections and every other word stay as written.
std::string LineInDosBoxTerms(const dos::DosFs& fs, std::string_view line) {
  std::string out;
  size_t i = 0;
  while (i < line.size()) {
    const size_t end = std::min(line.find_first_of(" \t<>|", i), line.size());
    if (end == i) {
      out += line[i++];
      continue;
    }
    out += InDosBoxTerms(fs, line.substr(i, end - i));
    i = end;
  }
  return out;
}

// A private temporary folder holding the generated configuration, removed with
// what it holds by an ending that comes while it exists.
struct RunFolder {
  std::string folder, conf;
  signals::RemovedOnEnding on_ending;
  bool Make(std::string_view text) {
    std::string tmpl = EnvOr("TMPDIR", "/tmp") + "/selkoran-dosbox-XXXXXX";
    if (!::mkdtemp(tmpl.data())) {
      tmpl = "/tmp/selkoran-dosbox-XXXXXX";
      if (!::mkdtemp(tmpl.data())) return false;
    }
    folder = tmpl;
    conf = folder + "/dosbox.conf";
    if (!on_ending.Set(folder, true)) {
      ::rmdir(folder.c_str());
      folder.clear();
      return false;
    }
    const int fd = ::open(conf.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    const bool ok = fd >= 0 && dos::host::WriteAll(fd, text);
    if (fd >= 0) ::close(fd);
    return ok;
  }
  ~RunFolder() {
    if (folder.empty()) return;
    ::unlink(conf.c_str());
    ::rmdir(folder.c_str());
  }
};

}  // namespace

void Interpreter::SetDosBoxLog(std::string_view dos_name) {
  try {
    dos::Resolved r = fs_.Resolve(dos_name);
    if (r.device == dos::Device::kNone && !r.is_dir) dosbox_log_ = r.host;
  } catch (const dos::DosError&) {
    dosbox_log_.clear();
  }
  dosbox_log_started_ = false;
}

void Interpreter::Notice(std::string_view line) {
  if (!terminal_.HasRealTerminal()) return;
  notices_.emplace_back(line);
  terminal_.Suspend();
  dos::host::WriteAll(STDOUT_FILENO, std::string(line) + "\r\n");
  terminal_.Resume();
}

DosBoxSetup Interpreter::DosBoxSetupFor(std::string_view line, const CommandLine& cl,
                                        const std::string& host) const {
  DosBoxSetup s;
  s.command_line = LineInDosBoxTerms(fs_, dos::Trim(line));
  char current = fs_.CurrentDrive();
  std::string c_root;
  for (char letter = 'A'; letter < 'Z'; ++letter) {
    if (!fs_.DriveMapped(letter)) continue;
    try {
      const std::string root = fs_.Resolve(std::string(1, letter) + ":\\").host;
      const std::string cwd = fs_.Resolve(std::string(1, letter) + ":.").host;
      if (root.find('"') != std::string::npos) continue;  // no DOSBox mount can name it
      s.mounts.emplace_back(letter, root);
      s.dirs.emplace_back(letter, DosBoxPath(root, cwd));
      if (letter == 'C') c_root = root;
    } catch (const dos::DosError&) {
      // A drive whose folder is missing is not ready here either.
    }
  }
  // Z: is DOSBox's own: a command run there runs in the same folder seen from C:.
  auto under = [](const std::string& root, const std::string& path) {
    return root == "/" || (path.compare(0, root.size(), root) == 0 &&
                           (path.size() == root.size() || path[root.size()] == '/'));
  };
  if (current == 'Z') {
    current = 'C';
    const std::string cwd = fs_.HostCurrentDir();
    if (!c_root.empty() && under(c_root, cwd)) {
      for (auto& [letter, dir] : s.dirs)
        if (letter == 'C') dir = DosBoxPath(c_root, cwd);
    }
  }
  s.current_drive = current;
  // A folder DOSBox cannot enter is left out: its drive stays at its root, so no
  // name on it is taken from a folder the user did not mean.
  s.dirs.erase(std::remove_if(s.dirs.begin(), s.dirs.end(),
                              [&](const auto& d) {
                                return d.first != current && d.second.size() > kDosBoxDirMax;
                              }),
               s.dirs.end());
  // A program found on the DOS PATH: DOSBox's shell gets that one folder as its PATH.
  if (cl.program.find_first_of("\\/:") == std::string::npos) {
    const std::string folder = dos::host::DirName(host);
    if (folder != fs_.HostCurrentDir()) {
      const std::pair<char, std::string>* best = nullptr;
      for (const auto& m : s.mounts)
        if (under(m.second, folder) && (!best || m.second.size() > best->second.size())) best = &m;
      if (best) s.path = std::string(1, best->first) + ":" + DosBoxPath(best->second, folder);
    }
  }
  return s;
}

void Interpreter::RunDosProgram(std::string_view line, const CommandLine& cl,
                                const std::string& host, int out_fd) {
  const std::string name = FileName(host);
  // A line break would end the line in DOSBox's batch and start another command.
  for (char ch : line) {
    if (static_cast<unsigned char>(ch) < 0x20 && ch != '\t') {
      NoteFailure("it holds a control character, which DOSBox's shell cannot be given");
      Say(out_fd, "Bad command or file name");
      return;
    }
  }
  const std::vector<std::string> dosbox =
      DosBoxCommand(std::getenv("SELKORAN_DOSBOX"), EnvOr("PATH", "/usr/bin:/bin"));
  auto no_dosbox = [&] {
    NoteFailure(host + " is a DOS program, and DOSBox is not installed (sudo apt install dosbox)");
    Say(out_fd, "Bad command or file name");
    if (!dosbox_notice_given_) {
      dosbox_notice_given_ = true;
      Notice(name + " is a DOS program: install DOSBox (sudo apt install dosbox) to run it");
    }
  };
  if (dosbox.empty()) {
    no_dosbox();
    return;
  }
  const bool windowed = out_fd < 0 && terminal_.HasRealTerminal();
  if (windowed && !HasDisplay()) {
    NoteFailure(host + " is a DOS program, and there is no display for DOSBox's window");
    Notice(name + " is a DOS program: DOSBox needs a graphical display (DISPLAY) to show it");
    return;
  }

  DosBoxSetup setup = DosBoxSetupFor(line, cl, host);
  setup.headless = !windowed;
  // In a current folder too deep for DOSBox the command would run at the drive's
  // root instead, its output landing there: it does not run at all.
  for (const auto& [letter, dir] : setup.dirs) {
    if (letter != setup.current_drive || dir.size() <= kDosBoxDirMax) continue;
    NoteFailure("the current folder is too deep for DOSBox (" + std::string(1, letter) + ":" + dir +
                ", more than " + std::to_string(kDosBoxDirMax) + " characters)");
    Say(out_fd, "Bad command or file name");
    return;
  }

  // DOSBox's own messages: the null device, or the log of this run when there is one.
  int chatter = -1;
  if (!dosbox_log_.empty()) {
    const int flags =
        O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | (dosbox_log_started_ ? O_APPEND : O_TRUNC);
    chatter = ::open(dosbox_log_.c_str(), flags, 0666);
    if (chatter >= 0) dosbox_log_started_ = true;
  }
  if (chatter < 0) chatter = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  const int null_in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  struct CloseFds {
    int a, b;
    ~CloseFds() {
      if (a >= 0) ::close(a);
      if (b >= 0) ::close(b);
    }
  } close_fds{chatter, null_in};

  SpawnRequest rq;
  rq.program = dosbox[0];
  rq.argv = dosbox;
  std::vector<std::pair<std::string, std::string>> env;
  if (!windowed) env = {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}};
  rq.env = EnvironmentWith(env);
  rq.cwd = fs_.HostCurrentDir();
  rq.in_fd = null_in;
  rq.out_fd = rq.err_fd = chatter;

  std::optional<signals::EndingsHeld> held(std::in_place);
  RunFolder run;
  if (!run.Make(DosBoxConfig(setup))) {
    const int e = errno;
    held.reset();
    NoteFailure("DOSBox's configuration could not be written in " + EnvOr("TMPDIR", "/tmp") + ": " +
                dos::ReasonText(dos::err::kIoError, e));
    Say(out_fd, "Bad command or file name");
    return;
  }
  if (windowed) {
    const std::string user_conf = EnvOr("SELKORAN_DOSBOX_CONF", "");
    if (!user_conf.empty() && ::access(user_conf.c_str(), R_OK) == 0) {
      rq.argv.push_back("-conf");
      rq.argv.push_back(user_conf);
    }
  }
  rq.argv.push_back("-conf");
  rq.argv.push_back(run.conf);

  struct ResumeLater {
    TerminalHandover* t = nullptr;
    ~ResumeLater() {
      if (t) t->Resume();
    }
  } resume;
  if (windowed) {
    terminal_.Suspend();
    resume.t = &terminal_;
  }
  const pid_t pid = SpawnTied(rq);
  if (pid < 0) {
    NoteSpawnFailure(rq.program, errno);
    held.reset();
    if (windowed) {
      resume.t = nullptr;
      terminal_.Resume();
    }
    no_dosbox();
    return;
  }
  // Ctrl-C in the terminal, which stays the manager's while DOSBox shows its
  // window, ends the DOS program as it ends a host program; the manager goes on.
  signals::Child child(pid, windowed ? signals::kChildInterruptible : signals::kChildPlain);
  held.reset();  // a signal that ends the manager from here on ends DOSBox too
  child.Wait();
}

}  // namespace sk::shell
