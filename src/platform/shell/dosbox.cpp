// Running a DOS program through DOSBox: every host folder the command needs
// mounted as a drive of its own at exactly that folder and the command line's
// paths rewritten onto those drives, so that no command ever runs in a folder it
// was not given; markers in a private run folder that tell whether the program
// ran; DOSBox's own messages kept off the terminal and out of redirected files;
// and nothing left behind: no run folder, no process of DOSBox's group.
#include <dirent.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>

#include "platform/dos/dos_error.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/host_io.h"
#include "platform/scoped/scope_guard.h"
#include "platform/scoped/unique_fd.h"
#include "platform/shell/dos_program.h"
#include "platform/shell/interpreter.h"
#include "platform/shell/spawn.h"
#include "platform/signals/endings.h"

namespace sk::shell {

namespace {

// The longest command tail DOS hands a program (the byte count at PSP:80h and the
// closing CR leave 126 characters).
constexpr size_t kDosTailMax = 126;
constexpr const char* kRunFolderPrefix = "selkoran-dosbox-";
constexpr size_t kRunFolderMax = 200;

std::string EnvOr(const char* name, const char* fallback) {
  const char* v = std::getenv(name);
  return v && *v ? v : fallback;
}

std::string FileName(const std::string& host) { return dos::ToUpper(dos::host::BaseName(host)); }

// True when a connection to the Unix socket `path` is accepted; `abstract` names
// it in the abstract namespace (as X servers on Linux also listen).
bool UnixSocketAnswers(const std::string& path, bool abstract) {
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  const size_t at = abstract ? 1 : 0;
  if (path.empty() || path.size() + at >= sizeof a.sun_path) return false;
  std::memcpy(a.sun_path + at, path.data(), path.size());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const auto len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + at + path.size());
  const bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&a), len) == 0;
  ::close(fd);
  return ok;
}

// True when the TCP port on `host` accepts a connection within a second.
bool TcpAnswers(const std::string& host, int port) {
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return false;
  std::unique_ptr<addrinfo, void (*)(addrinfo*)> list(found, ::freeaddrinfo);
  for (const addrinfo* ai = found; ai; ai = ai->ai_next) {
    const int fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) continue;
    bool ok = ::connect(fd, ai->ai_addr, ai->ai_addrlen) == 0;
    if (!ok && errno == EINPROGRESS) {
      pollfd p{fd, POLLOUT, 0};
      int r;
      while ((r = ::poll(&p, 1, 1000)) < 0 && errno == EINTR) {
      }
      int err = 0;
      socklen_t err_len = sizeof err;
      ok = r > 0 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &err_len) == 0 && err == 0;
    }
    ::close(fd);
    if (ok) return true;
  }
  return false;
}

// Whether the X display named by DISPLAY ("[host]:N[.screen]") answers.
bool XDisplayAnswers(const std::string& display) {
  const size_t colon = display.rfind(':');
  if (colon == std::string::npos) return false;
  const std::string host = display.substr(0, colon);
  std::string number = display.substr(colon + 1);
  number = number.substr(0, number.find('.'));
  if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return false;
  if (host.empty() || host == "unix") {
    const std::string socket = "/tmp/.X11-unix/X" + number;
    return UnixSocketAnswers(socket, false) || UnixSocketAnswers(socket, true);
  }
  return TcpAnswers(host, 6000 + std::atoi(number.c_str()));
}

bool WaylandAnswers(const std::string& name) {
  if (name[0] == '/') return UnixSocketAnswers(name, false);
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  return runtime && *runtime && UnixSocketAnswers(std::string(runtime) + "/" + name, false);
}

// Why DOSBox's window cannot be shown, in words, or empty. SDL_VIDEODRIVER set by
// the user is the user's own choice of where the window goes: it is not second-guessed.
std::string DisplayProblem() {
  if (!EnvOr("SDL_VIDEODRIVER", "").empty()) return {};
  const std::string x = EnvOr("DISPLAY", "");
  const std::string wayland = EnvOr("WAYLAND_DISPLAY", "");
  if (x.empty() && wayland.empty()) return "none";
  if (!x.empty() && XDisplayAnswers(x)) return {};
  if (!wayland.empty() && WaylandAnswers(wayland)) return {};
  return x.empty() ? wayland : x;
}

// Starts the program like Spawn, but as the leader of a process group of its own
// (so that the whole group, a wrapper script's children included, can be ended
// together, and the terminal's keys reach the manager alone) and tied to this
// process: when the manager ends in any way, even by SIGKILL, the kernel ends it.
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
    ::setpgid(0, 0);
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
  ::setpgid(pid, pid);  // as the child does, whichever comes first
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

// Run folders whose owner (the process number in the name) is gone, left by a
// manager that was killed outright: removed with the files in them.
void RemoveStaleRunFolders(const std::string& tmp) {
  std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir(tmp.c_str()), ::closedir);
  if (!d) return;
  const size_t prefix = std::strlen(kRunFolderPrefix);
  while (const dirent* e = ::readdir(d.get())) {
    const std::string name = e->d_name;
    if (name.compare(0, prefix, kRunFolderPrefix) != 0) continue;
    const size_t dash = name.find('-', prefix);
    const std::string number = name.substr(prefix, dash == std::string::npos ? 0 : dash - prefix);
    if (number.empty() || number.size() > 9 ||
        number.find_first_not_of("0123456789") != std::string::npos)
      continue;
    const auto owner = static_cast<pid_t>(std::atol(number.c_str()));
    if (owner == ::getpid() || ::kill(owner, 0) == 0 || errno != ESRCH) continue;
    const std::string path = tmp + "/" + name;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
      continue;
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
}

// The private folder of one run: the generated configuration and the markers, the
// process number of its owner in its name.
struct RunFolder {
  std::string folder;
  signals::RemovedOnEnding on_ending;  // an ending that comes meanwhile removes it
  bool Make() {
    const std::string name = std::string(kRunFolderPrefix) + std::to_string(::getpid()) + "-XXXXXX";
    std::string tmpl = EnvOr("TMPDIR", "/tmp") + "/" + name;
    // DOSBox mounts its folders through links in here: the path must stay short.
    if (tmpl.size() > kRunFolderMax || !::mkdtemp(tmpl.data())) {
      tmpl = "/tmp/" + name;
      if (!::mkdtemp(tmpl.data())) return false;
    }
    if (!on_ending.Set(tmpl, true)) {
      ::rmdir(tmpl.c_str());
      return false;
    }
    folder = tmpl;
    return true;
  }
  std::string Path(const char* name) const { return folder + "/" + name; }
  bool Write(const char* name, std::string_view text) const {
    const scoped::UniqueFd fd(
        ::open(Path(name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
    return fd.valid() && dos::host::WriteAll(fd.get(), text);
  }
  // The first word of a marker file, or nothing when the run left none.
  std::optional<std::string> Marker(const char* name) const {
    const scoped::UniqueFd fd(::open(Path(name).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (!fd.valid()) return std::nullopt;
    std::string text;
    if (!dos::host::ReadToEnd(fd.get(), text)) return std::nullopt;
    const size_t start = text.find_first_not_of(" \r\n");
    if (start == std::string::npos) return std::string();
    return text.substr(start, text.find_first_of(" \r\n", start) - start);
  }
  ~RunFolder() {
    if (folder.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    on_ending.Clear();
  }
};

bool IsDriveLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

std::string WaitStatusText(int status) {
  if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
  return "status " + std::to_string(status);
}

// Waits for DOSBox's end. Once Ctrl-C has asked it to end, it gets two seconds
// before its whole group is killed: a DOSBox still starting up can miss the request.
void WaitForDosBox(signals::Child& child) {
  const int fd = child.pidfd();
  while (fd >= 0) {
    pollfd p{fd, POLLIN, 0};
    const int r = ::poll(&p, 1, child.interrupted() ? 2000 : -1);
    if (r > 0 || (r < 0 && errno != EINTR)) break;
    if (r == 0) child.Signal(SIGKILL);
  }
}

// A line break would end the line in DOSBox's batch and start another command.
bool HoldsControlCharacter(std::string_view line) {
  return std::any_of(line.begin(), line.end(),
                     [](char ch) { return static_cast<unsigned char>(ch) < 0x20 && ch != '\t'; });
}

// DOSBox mounts each folder through a link of its letter in the run folder: a
// host path of more than some 238 bytes overflows a buffer of DOSBox 0.74's and
// ends it, and a '"' could not be written in the mount command at all. Writes the
// links, the configuration, the batch and the empty input; false (errno set)
// when one of them could not be written.
bool WriteRunFolder(const RunFolder& run, const DosBoxSetup& setup) {
  DosBoxSetup linked = setup;
  bool links_made = true;
  for (auto& [letter, folder] : linked.mounts) {
    if (letter == setup.run_drive) continue;
    const std::string link = run.Path(std::string(1, letter).c_str());
    links_made = links_made && ::symlink(folder.c_str(), link.c_str()) == 0;
    folder = link;
  }
  return links_made && run.Write(kDosBoxConfigName, DosBoxConfig(linked)) &&
         run.Write(kDosBoxBatchName, DosBoxBatch(linked)) && run.Write(kNoInputName, "");
}

// The DOSBox command of one run: its own messages to `chatter`, no input, a
// dummy display and sound without a window; the user's configuration
// (SELKORAN_DOSBOX_CONF) first for a window, the run's own last.
SpawnRequest DosBoxRequest(const std::vector<std::string>& dosbox, bool windowed,
                           const std::string& cwd, int null_in, int chatter,
                           const std::string& config) {
  SpawnRequest rq;
  rq.program = dosbox[0];
  rq.argv = dosbox;
  std::vector<std::pair<std::string, std::string>> env;
  if (!windowed) env = {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}};
  rq.env = EnvironmentWith(env);
  rq.cwd = cwd;
  rq.in_fd = null_in;
  rq.out_fd = rq.err_fd = chatter;
  if (windowed) {
    const std::string user_conf = EnvOr("SELKORAN_DOSBOX_CONF", "");
    if (!user_conf.empty() && ::access(user_conf.c_str(), R_OK) == 0) {
      rq.argv.push_back("-conf");
      rq.argv.push_back(user_conf);
    }
  }
  rq.argv.push_back("-conf");
  rq.argv.push_back(config);
  return rq;
}

}  // namespace

void Interpreter::SetDosBoxLog(std::string_view dos_name) {
  try {
    dos::Resolved r = fs_.Resolve(dos_name);
    if (r.device == dos::Device::kNone && !r.is_dir) dosbox_log_ = r.host;
  } catch (const dos::DosError&) {
    // Safe: DOSBox's own messages then go to the null device; a program's
    // failure is still told by the interpreter.
    dosbox_log_.clear();
  }
  dosbox_log_started_ = false;
}

void Interpreter::Notice(const std::string& line) {
  if (std::find(notices_.begin(), notices_.end(), line) != notices_.end()) return;
  notices_.push_back(line);
  if (notice_sink_) {
    notice_sink_(line);
    return;
  }
  if (!terminal_.HasRealTerminal()) return;
  terminal_.Suspend();
  dos::host::WriteAll(STDOUT_FILENO, line + "\r\n");
  terminal_.Resume();
}

bool Interpreter::WordOnDosBoxDrives(std::string_view word, DosBoxDrives& drives,
                                     std::string& handed, std::string& why) const {
  const bool drive = word.size() >= 2 && IsDriveLetter(word[0]) && word[1] == ':';
  const size_t first_sep = word.find_first_of("\\/");
  // A "/" that starts a word is a switch ("/+61"), unless more of a path follows.
  const bool path = drive || word == ".." ||
                    (first_sep != std::string_view::npos &&
                     (word[0] != '/' || word.find_first_of("\\/", 1) != std::string_view::npos));
  if (!path) {
    handed = word;
    return true;
  }
  const size_t last = word.find_last_of("\\/");
  const std::string_view name =
      last == std::string_view::npos ? word.substr(drive ? 2 : 0) : word.substr(last + 1);
  std::string folder(word);
  std::string handed_name;
  if (!name.empty() && name != "." && name != "..") {
    folder = word.substr(0, last == std::string_view::npos ? 2 : last + 1);
    handed_name = name;
  }
  std::string lookup = folder;
  if (lookup.back() == '\\' || lookup.back() == '/' || lookup.back() == ':') lookup += '.';
  try {
    const dos::Resolved r = fs_.Resolve(lookup);
    if (r.device == dos::Device::kNone && r.exists && r.is_dir) {
      const char letter = drives.Add(r.host, drive ? word[0] : fs_.CurrentDrive());
      if (!letter) {
        why = "it names more folders than DOSBox has drive letters";
        return false;
      }
      handed = std::string(1, letter) + ":\\" + handed_name;
      return true;
    }
  } catch (const dos::DosError&) {
    // Safe: a folder that cannot be reached is not there for DOSBox either.
  }
  // A folder that is not there: below the current folder it means the same on the
  // current drive; anywhere else no drive can stand for it.
  std::string slashes(word);
  std::replace(slashes.begin(), slashes.end(), '/', '\\');
  const bool relative = !drive && word[0] != '\\' && word[0] != '/';
  const bool up = ("\\" + slashes + "\\").find("\\..\\") != std::string::npos;
  if (relative && !up) {
    handed = slashes;
    return true;
  }
  why = "the folder " + folder + " it names is not there";
  return false;
}

bool Interpreter::PlanDosBoxRun(std::string_view line, const CommandLine& cl,
                                const std::string& host, const std::string& run_folder,
                                DosBoxSetup& s, std::string& why) const {
  DosBoxDrives drives;
  s.current_drive = drives.Add(fs_.HostCurrentDir(), fs_.CurrentDrive());
  const std::string file = dos::host::BaseName(host);
  if (!dos::IsPlainDosName(file)) {
    why = host + " has no DOS name (eight characters, a dot and three), which DOSBox needs";
    return false;
  }
  const bool own_drive = cl.program.size() >= 2 && cl.program[1] == ':';
  const char program_drive =
      drives.Add(dos::host::DirName(host), own_drive ? cl.program[0] : fs_.CurrentDrive());
  s.program = std::string(1, program_drive) + ":\\" + dos::ToUpper(file);

  const std::string text = dos::Trim(line);
  std::string out;
  bool program_done = false, redirection = false;
  for (size_t i = 0; i < text.size();) {
    const char ch = text[i];
    if (ch == ' ' || ch == '\t' || ch == '<' || ch == '>' || ch == '|') {
      out += ch;
      redirection = redirection || ch == '<' || ch == '>';
      ++i;
      continue;
    }
    const size_t end = std::min(text.find_first_of(" \t<>|", i), text.size());
    const std::string_view word = std::string_view(text).substr(i, end - i);
    i = end;
    if (!program_done && !redirection) {
      out += s.program;
      program_done = true;
      continue;
    }
    redirection = false;
    std::string handed;
    if (!WordOnDosBoxDrives(word, drives, handed, why)) return false;
    out += handed;
  }
  s.run_drive = drives.AddLast(run_folder);
  if (!s.run_drive) {
    why = "it names more folders than DOSBox has drive letters";
    return false;
  }
  // A command without a window has no keyboard: it gets no input unless redirected.
  if (s.headless && cl.input.empty())
    out += std::string(" < ") + s.run_drive + ":\\" + kNoInputName;
  if (ParseCommandLine(out).tail.size() + 1 > kDosTailMax) {  // DOS counts the blank before it
    why = "its command tail on DOSBox's drives (" + out + ") is longer than the " +
          std::to_string(kDosTailMax) + " characters DOS hands a program";
    return false;
  }
  if (run_folder.find('"') != std::string::npos) {
    why = "the temporary folder " + run_folder + " has a '\"' in its name";
    return false;
  }
  s.mounts = drives.mounts();
  s.command_line = out;
  return true;
}

void Interpreter::DosProgramNotRun(int out_fd, const std::string& why) {
  NoteFailure(why);
  NotRun("Bad command or file name");
  if (out_fd >= 0) ::lseek(out_fd, 0, SEEK_END);  // after whatever DOSBox wrote there
  Say(out_fd, "Bad command or file name");
}

bool Interpreter::DosBoxWindowPossible(const std::string& host) {
  const std::string name = FileName(host);
  const std::string display = DisplayProblem();
  if (display == "none") {
    NoteFailure(host + " is a DOS program, and there is no display for DOSBox's window");
    Notice(name + " is a DOS program: DOSBox needs a graphical display");
    return false;
  }
  if (!display.empty()) {
    NoteFailure(host + " is a DOS program, and the display " + display +
                " for DOSBox's window does not answer");
    Notice(name + " is a DOS program: the display " + display.substr(0, 20) + " does not answer");
    return false;
  }
  return true;
}

scoped::UniqueFd Interpreter::OpenDosBoxChatter(bool& logged) {
  scoped::UniqueFd chatter;
  logged = false;
  if (!dosbox_log_.empty()) {
    const int flags =
        O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | (dosbox_log_started_ ? O_APPEND : O_TRUNC);
    chatter.Reset(::open(dosbox_log_.c_str(), flags, 0666));
    if (chatter.valid()) dosbox_log_started_ = logged = true;
  }
  if (!chatter.valid()) chatter.Reset(::open("/dev/null", O_RDWR | O_CLOEXEC));
  return chatter;
}

int Interpreter::WaitForDosBoxRun(signals::Child& child, bool windowed, bool& interrupted) {
  interrupted = false;
  if (windowed) {
    WaitForDosBox(child);
    interrupted = child.interrupted();
  } else if (child.pidfd() >= 0) {
    // The console serves the keyboard meanwhile; Ctrl-C there ends DOSBox.
    pollfd p{child.pidfd(), POLLIN, 0};
    interrupted = !terminal_.WaitWhileRunning(&p, 1);
  }
  // What a wrapper left of the group goes with it.
  return interrupted && !windowed ? child.End() : child.Wait();
}

void Interpreter::RunDosProgram(std::string_view line, const CommandLine& cl,
                                const std::string& host, int out_fd) {
  const std::string name = FileName(host);
  auto not_run = [&](const std::string& why) { DosProgramNotRun(out_fd, why); };
  if (HoldsControlCharacter(line)) {
    not_run("it holds a control character, which DOSBox's shell cannot be given");
    return;
  }
  const char* setting = std::getenv("SELKORAN_DOSBOX");
  const std::vector<std::string> dosbox = DosBoxCommand(setting, EnvOr("PATH", "/usr/bin:/bin"));
  if (dosbox.empty()) {
    if (setting && !SplitBlankWords(setting).empty()) {
      not_run(host + " is a DOS program, and SELKORAN_DOSBOX (" + setting +
              ") names no program that can be run");
      Notice(name + " is a DOS program: SELKORAN_DOSBOX names nothing runnable");
    } else {
      not_run(host + " is a DOS program, and DOSBox is not installed (sudo apt install dosbox)");
      Notice(name + " is a DOS program: install DOSBox (sudo apt install dosbox)");
    }
    return;
  }
  const bool windowed = out_fd < 0 && terminal_.HasRealTerminal();
  if (windowed && !DosBoxWindowPossible(host)) return;

  if (!stale_checked_) {
    stale_checked_ = true;
    RemoveStaleRunFolders(EnvOr("TMPDIR", "/tmp"));
  }
  // An ending that comes from here on finds the run folder and DOSBox recorded.
  std::optional<signals::EndingsHeld> held(std::in_place);
  RunFolder run;
  if (!run.Make()) {
    const int e = errno;
    held.reset();
    not_run("DOSBox's run folder could not be made in " + EnvOr("TMPDIR", "/tmp") + ": " +
            dos::ReasonText(dos::err::kIoError, e));
    return;
  }
  DosBoxSetup setup;
  setup.headless = !windowed;
  std::string why;
  if (!PlanDosBoxRun(line, cl, host, run.folder, setup, why)) {
    held.reset();
    not_run("DOSBox cannot be given it: " + why);
    return;
  }
  if (!WriteRunFolder(run, setup)) {
    const int e = errno;
    held.reset();
    not_run("DOSBox's configuration could not be written in " + run.folder + ": " +
            dos::ReasonText(dos::err::kIoError, e));
    return;
  }

  // DOSBox's own messages: the null device, or the log of this run when there is one.
  bool logged = false;
  const scoped::UniqueFd chatter = OpenDosBoxChatter(logged);
  const scoped::UniqueFd null_in(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  const SpawnRequest rq = DosBoxRequest(dosbox, windowed, fs_.HostCurrentDir(), null_in.get(),
                                        chatter.get(), run.Path(kDosBoxConfigName));

  // Ctrl-C ends DOSBox, not the manager: in the terminal handed over to the
  // window, and, for a run without a window, typed at the manager's own screen.
  if (windowed) terminal_.Suspend();
  scoped::ScopeGuard resume([this, windowed] {
    if (windowed) terminal_.Resume();
  });
  const pid_t pid = SpawnTied(rq);
  if (pid < 0) {
    NoteSpawnFailure(rq.program, errno);
    held.reset();
    not_run(host + " is a DOS program, and DOSBox could not be started");
    return;
  }
  signals::Child child(pid, windowed ? signals::kChildInterruptible : signals::kChildPlain);
  held.reset();  // a signal that ends the manager from here on ends DOSBox's group too
  bool interrupted = false;
  const int status = WaitForDosBoxRun(child, windowed, interrupted);

  if (const auto level = run.Marker(kRanMarker)) {
    status_ = std::atoi(level->c_str());  // DOS's errorlevel is the program's status
    if (logged)
      dos::host::WriteAll(chatter.get(), name + " ended with errorlevel " + *level + "\r\n");
    return;
  }
  if (interrupted) {
    NoteFailure(host + " was ended by Ctrl-C");
    status_ = 128 + SIGINT;
    return;
  }
  if (const auto step = run.Marker(kFailedMarker)) {
    std::string reason = "DOSBox did not find " + setup.program;
    for (const auto& [letter, folder] : setup.mounts)
      if (*step == std::string(1, letter)) reason = "DOSBox could not mount " + folder;
    not_run(host + " did not run: " + reason);
    return;
  }
  not_run(host + " did not run: DOSBox ended before it (" + WaitStatusText(status) + ")");
}

}  // namespace sk::shell
