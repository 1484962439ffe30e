// Running one DOS command line: redirections, built-ins, and external programs
// started directly (never through a host shell) and waited for.
#include "platform/shell/interpreter.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "platform/dos/dos_error.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/host_io.h"
#include "platform/scoped/scope_guard.h"
#include "platform/scoped/unique_fd.h"
#include "platform/shell/builtins.h"
#include "platform/shell/spawn.h"
#include "platform/signals/endings.h"

namespace sk::shell {

namespace {

using scoped::ScopeGuard;
using scoped::UniqueFd;

// Resumes the console on every way out of a run that took the terminal.
auto ResumeOnExit(TerminalHandover& terminal) {
  return ScopeGuard([&terminal] { terminal.Resume(); });
}

int OpenNull() { return ::open("/dev/null", O_RDWR | O_CLOEXEC); }

// The terminal a program that takes it over gets as its foreground: standard
// input, when it is one.
int TerminalFd() { return ::isatty(STDIN_FILENO) ? STDIN_FILENO : -1; }

// The file a "> name" or ">> name" redirection writes, or -1. Outputs are the
// program's own work files (TS.LST, TS.WRK, zip.out): a link of that name is
// replaced by the file rather than written through ("> name"; ">>" appends where
// it points). Only a plain file is taken, and a FIFO is refused at once instead
// of waiting for a reader.
int OpenOutput(const std::string& host, bool append) {
  struct stat st {};
  if (!append && ::lstat(host.c_str(), &st) == 0 && S_ISLNK(st.st_mode) &&
      ::unlink(host.c_str()) != 0)
    return -1;
  const int flags =
      O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | (append ? O_APPEND : O_TRUNC | O_NOFOLLOW);
  const int fd = ::open(host.c_str(), flags, 0666);
  if (fd < 0) return -1;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// An unnamed temporary file that collects output bound for the printer.
int OpenCapture() {
  const char* dir = std::getenv("TMPDIR");
  std::string tmpl = std::string(dir && *dir ? dir : "/tmp") + "/selkoran-prn-XXXXXX";
  int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
  if (fd < 0) {
    tmpl = "/tmp/selkoran-prn-XXXXXX";
    fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
  }
  if (fd >= 0) ::unlink(tmpl.c_str());
  return fd;
}

// The first line of `text` that holds more than blanks, or its last one.
std::string TextLine(std::string_view text, bool last) {
  std::string found;
  size_t i = 0;
  while (i < text.size()) {
    size_t j = text.find('\n', i);
    if (j == std::string_view::npos) j = text.size();
    std::string line = dos::Trim(text.substr(i, j - i));
    while (!line.empty() && (line.back() == '\r' || line.back() == '\x1A')) line.pop_back();
    line = dos::Trim(line);
    if (!line.empty()) {
      found = line;
      if (!last) break;
    }
    i = j + 1;
  }
  return found;
}

// The words of a program that failed and said nothing on its error output: the
// first line of its output that names a host's reason ("... (No space left on
// device)"), else its last line.
std::string FailureLine(std::string_view head, std::string_view tail) {
  size_t i = 0;
  while (i < head.size()) {
    size_t j = head.find('\n', i);
    if (j == std::string_view::npos) j = head.size();
    const std::string line = TextLine(head.substr(i, j - i), false);
    if (!line.empty() && dos::ErrorFromHostWords(line) != 0) return line;
    i = j + 1;
  }
  return TextLine(tail, true);
}

// What a program's output kept for its words: the start of its error output, the
// end of its output.
constexpr size_t kKeptBytes = 4096;

bool HasExtension(std::string_view name) {
  size_t sep = name.find_last_of("\\/:");
  std::string_view base = sep == std::string_view::npos ? name : name.substr(sep + 1);
  return base.find('.') != std::string_view::npos;
}

}  // namespace

Interpreter::Interpreter(dos::DosFs& fs, TerminalHandover& terminal)
    : fs_(fs), terminal_(terminal) {}

void Interpreter::Say(int out_fd, std::string_view line) {
  std::string text = std::string(line) + "\r\n";
  if (out_fd >= 0) {
    dos::host::WriteAll(out_fd, text);
  } else if (terminal_.HasRealTerminal()) {
    terminal_.Suspend();
    const auto resume = ResumeOnExit(terminal_);
    dos::host::WriteAll(STDOUT_FILENO, text);
  }
}

std::string Interpreter::FindProgram(std::string_view word) const {
  if (word.empty() || dos::HasWildcards(word)) return {};
  std::vector<std::string> names;
  if (HasExtension(word)) {
    std::string ext = dos::ToUpper(word.substr(word.rfind('.') + 1));
    if (ext != "COM" && ext != "EXE") return {};
    names.emplace_back(word);
  } else {
    names.push_back(std::string(word) + ".COM");
    names.push_back(std::string(word) + ".EXE");
  }
  std::vector<std::string> folders;
  const bool own_folder = word.find_first_of("\\/:") != std::string_view::npos;
  if (own_folder) {
    folders.emplace_back();
  } else {
    folders.emplace_back();  // the current directory
    std::string path = fs_.DosPathVariable();
    for (size_t i = 0; i <= path.size();) {
      size_t semi = path.find(';', i);
      if (semi == std::string::npos) semi = path.size();
      std::string dir = dos::Trim(path.substr(i, semi - i));
      i = semi + 1;
      if (dir.empty()) continue;
      if (dir.back() != '\\' && dir.back() != '/') dir += '\\';
      folders.push_back(dir);
    }
  }
  for (const auto& folder : folders) {
    for (const auto& name : names) {
      try {
        dos::Resolved r = fs_.Resolve(folder + name);
        if (r.device == dos::Device::kNone && r.exists && !r.is_dir) return r.host;
      } catch (const dos::DosError&) {
        // Safe: a PATH entry that is not there is passed over, as DOS does.
      }
    }
  }
  return {};
}

// "NAME could not be DONE in FOLDER: reason" for the host file a redirection names.
std::string RedirectionFailure(const dos::DosFs& fs, std::string_view dos_name, const char* done,
                               int error, int host_errno) {
  const std::string trimmed = dos::Trim(dos_name);
  std::string text = trimmed + " could not be " + done;
  const std::string folder = fs.HostFolderOf(trimmed);
  if (!folder.empty()) text += " in " + folder;
  return text + ": " + dos::ReasonText(error, host_errno);
}

void Interpreter::NoteFailure(const std::string& what) {
  ran_whole_ = false;
  if (failure_.empty()) failure_ = "the command line \"" + line_ + "\" failed: " + what;
}

void Interpreter::Run(std::string_view command_line) {
  // Every command may take a while (a slow disk, a user's own tools): what the
  // screen drew about it is shown before it starts, not when the next key is read.
  terminal_.UpdateScreen();
  if (dos::Trim(command_line).find_first_not_of('\t') == std::string::npos) {
    RunUserShell();
    return;
  }
  CommandLine cl = ParseCommandLine(command_line);
  ran_whole_ = true;
  status_ = 0;
  message_.clear();
  line_ = dos::Trim(command_line);
  UniqueFd in, out;
  bool capture_for_printer = false;

  if (!cl.input.empty()) {
    std::string failure;
    try {
      dos::Resolved r = fs_.Resolve(cl.input);
      if (r.device != dos::Device::kNone) {
        in.Reset(OpenNull());
      } else if (!r.exists || r.is_dir) {
        failure =
            RedirectionFailure(fs_, cl.input, "opened",
                               r.is_dir ? dos::err::kPathFileAccess : dos::err::kFileNotFound, 0);
      } else {
        in.Reset(dos::host::OpenForRead(r.host));  // a plain file only, never a wait on a FIFO
      }
    } catch (const dos::DosError& e) {
      // Safe: the line does not run, and its failure is told below.
      in.Reset();
      failure = RedirectionFailure(fs_, cl.input, "opened", e.error(), e.host_errno());
    }
    if (!in.valid()) {
      NoteFailure(failure.empty() ? cl.input + " could not be opened" : failure);
      NotRun("File not found");
      Say(-1, "File not found");
      return;
    }
  }
  if (!cl.output.empty()) {
    int failure_error = dos::err::kIoError, failure_errno = 0;
    try {
      dos::Resolved r = fs_.Resolve(cl.output);
      if (r.device == dos::Device::kNul) {
        out.Reset(OpenNull());
      } else if (r.device == dos::Device::kPrinter) {
        out.Reset(OpenCapture());
        capture_for_printer = true;
      } else if (!r.is_dir) {
        errno = 0;
        out.Reset(OpenOutput(r.host, cl.append));
        if (!out.valid() && errno == 0) failure_error = dos::err::kPathFileAccess;  // no plain file
        if (!out.valid()) failure_errno = errno;
      } else {
        failure_error = dos::err::kPathFileAccess;
      }
    } catch (const dos::DosError& e) {
      // Safe: the line does not run, and its failure is told below.
      out.Reset();
      failure_error = e.error();
      failure_errno = e.host_errno();
    }
    if (!out.valid()) {
      NoteFailure(RedirectionFailure(fs_, cl.output, "created", failure_error, failure_errno));
      NotRun("File creation error");
      Say(-1, "File creation error");
      return;
    }
  }

  if (!cl.program.empty()) {
    const int out_fd = out.get();
    SayFn say = [this, out_fd](std::string_view line) { Say(out_fd, line); };
    PrintFn print;
    if (printer_) print = printer_;
    if (!RunBuiltin(fs_, cl, say, print)) RunProgram(command_line, cl, in.get(), out.get());
  }

  if (capture_for_printer) {
    std::string job;
    ::lseek(out.get(), 0, SEEK_SET);
    if (!dos::host::ReadToEnd(out.get(), job)) dos::ThrowErrno(errno, "printer output");
    if (!printer_) throw dos::DosError(dos::err::kDeviceTimeout, "no printer");
    printer_(job);
  }
  if (ran_whole_) failure_.clear();
}

void Interpreter::NoteSpawnFailure(const std::string& host, int host_errno) {
  NoteFailure(host + " could not be started: " + dos::ReasonText(dos::err::kIoError, host_errno));
  NotRun("Bad command or file name");
}

void Interpreter::NotRun(std::string_view said) {
  status_ = kNotRun;
  message_ = said;
}

int Interpreter::Collect(signals::Child& child, int out_pipe, int err_pipe, int out_fd,
                         std::string& last_line) {
  std::string err_head, out_head, out_tail;
  // The child's end: once it has ended, what is left in the pipes is read and the
  // rest of its descendants (which may hold the pipes open) are not waited for.
  const int pidfd = child.pidfd();
  struct pollfd pf[3] = {{out_pipe, POLLIN, 0}, {err_pipe, POLLIN, 0}, {pidfd, POLLIN, 0}};
  bool ended = false;
  char buf[8192];
  for (;;) {
    const bool open_pipes = pf[0].fd >= 0 || pf[1].fd >= 0;
    if (!open_pipes) break;
    if (!ended) {
      // The console serves the keyboard meanwhile; Ctrl-C there ends the program.
      const bool go_on = terminal_.WaitWhileRunning(pf, 3);
      if (!go_on) {
        child.End();
        NoteFailure("it was ended with Ctrl-C");
      }
      if (!go_on || (pf[2].fd >= 0 && (pf[2].revents & POLLIN))) {
        ended = true;
        for (int i = 0; i < 2; ++i)
          if (pf[i].fd >= 0) ::fcntl(pf[i].fd, F_SETFL, ::fcntl(pf[i].fd, F_GETFL) | O_NONBLOCK);
      }
    }
    bool read_any = false;
    for (int i = 0; i < 2; ++i) {
      if (pf[i].fd < 0 || (!ended && !(pf[i].revents & (POLLIN | POLLHUP | POLLERR)))) continue;
      const ssize_t got = ::read(pf[i].fd, buf, sizeof buf);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        pf[i].fd = -1;  // closed below with the pipes
        continue;
      }
      read_any = true;
      const std::string_view chunk(buf, static_cast<size_t>(got));
      if (i == 1) {
        if (out_fd >= 0) dos::host::WriteAll(out_fd, chunk);
        if (err_head.size() < kKeptBytes) err_head += chunk.substr(0, kKeptBytes - err_head.size());
      } else {
        if (out_head.size() < 2 * kKeptBytes)
          out_head += chunk.substr(0, 2 * kKeptBytes - out_head.size());
        out_tail += chunk;
        if (out_tail.size() > 2 * kKeptBytes) out_tail.erase(0, out_tail.size() - kKeptBytes);
      }
    }
    if (ended && !read_any) break;
  }
  const int status = child.Wait();
  message_ = TextLine(err_head, false);
  last_line = FailureLine(out_head, out_tail);
  return status;
}

void Interpreter::RunProgram(std::string_view line, const CommandLine& cl, int in_fd, int out_fd) {
  std::string host = FindProgram(cl.program);
  if (host.empty()) {
    NoteFailure("no program " + cl.program + " was found");
    NotRun("Bad command or file name");
    Say(out_fd, "Bad command or file name");
    return;
  }
  if (IsDosExecutable(host)) {
    RunDosProgram(line, cl, host, out_fd);
    return;
  }
  SpawnRequest rq;
  rq.program = host;
  rq.argv.push_back(host);
  rq.argv.insert(rq.argv.end(), cl.args.begin(), cl.args.end());
  rq.env = EnvironmentWith({{"DOS_TAIL", cl.tail}, {"SELKORAN_DRIVES", fs_.DriveSetting()}});
  rq.cwd = fs_.HostCurrentDir();

  // A program whose output is not redirected takes the real terminal when there
  // is one; every other program sees /dev/null wherever nothing was redirected.
  const bool handover = out_fd < 0 && terminal_.HasRealTerminal();
  UniqueFd null;
  if (!handover || in_fd < 0 || out_fd < 0) null.Reset(OpenNull());
  rq.in_fd = in_fd >= 0 ? in_fd : (handover ? -1 : null.get());
  rq.out_fd = out_fd >= 0 ? out_fd : (handover ? -1 : null.get());
  // A program on the terminal writes its errors there too, wherever the manager's go.
  rq.err_fd = rq.out_fd >= 0 ? rq.out_fd : STDOUT_FILENO;
  if (handover) rq.terminal_fd = TerminalFd();

  signals::Child child;
  if (handover) {
    terminal_.Suspend();
    const auto resume = ResumeOnExit(terminal_);
    if (SpawnChild(rq, child, signals::kChildHoldsTerminal) < 0) {
      NoteSpawnFailure(host, errno);
      dos::host::WriteAll(STDOUT_FILENO, "Bad command or file name\r\n");
    } else {
      child.Wait();
    }
    return;
  }
  // Its output and error output come through pipes, so that its own words about
  // a failure are known even when they go to the null device; output bound for a
  // file goes to that file directly.
  struct stat st {};
  const bool to_file = out_fd >= 0 && ::fstat(out_fd, &st) == 0 && S_ISREG(st.st_mode);
  const off_t out_start = to_file ? ::lseek(out_fd, 0, SEEK_CUR) : 0;
  int out_pipe[2] = {-1, -1}, err_pipe[2] = {-1, -1};
  const bool piped =
      ::pipe2(err_pipe, O_CLOEXEC) == 0 && (to_file || ::pipe2(out_pipe, O_CLOEXEC) == 0);
  const int pipe_errno = errno;
  const UniqueFd err_read(err_pipe[0]), out_read(out_pipe[0]);
  UniqueFd err_write(err_pipe[1]), out_write(out_pipe[1]);
  if (!piped) {
    NoteSpawnFailure(host, pipe_errno);
    Say(out_fd, "Bad command or file name");
    return;
  }
  rq.err_fd = err_write.get();
  if (!to_file) rq.out_fd = out_write.get();
  const pid_t pid = SpawnChild(rq, child, signals::kChildPlain);
  const int spawn_errno = errno;
  err_write.Reset();  // the child's ends: the reads see its end, not ours
  out_write.Reset();
  if (pid < 0) {
    NoteSpawnFailure(host, spawn_errno);
    Say(out_fd, "Bad command or file name");
    return;
  }
  std::string last_line;
  const int wait_status = Collect(child, out_read.get(), err_read.get(), out_fd, last_line);
  if (to_file && wait_status != 0 && message_.empty()) {
    // The start and the end of what it wrote to the file, which is read anew: the
    // output descriptor is open for writing only.
    const off_t end = ::lseek(out_fd, 0, SEEK_CUR);
    const UniqueFd rd(
        ::open(("/proc/self/fd/" + std::to_string(out_fd)).c_str(), O_RDONLY | O_CLOEXEC));
    const auto read_at = [&](off_t from, off_t to) {
      std::string text(static_cast<size_t>(std::max<off_t>(0, to - from)), '\0');
      const ssize_t got =
          text.empty() || !rd.valid() ? 0 : ::pread(rd.get(), text.data(), text.size(), from);
      text.resize(got > 0 ? static_cast<size_t>(got) : 0);
      return text;
    };
    const std::string head =
        read_at(out_start, std::min(end, out_start + static_cast<off_t>(2 * kKeptBytes)));
    const std::string tail =
        read_at(std::max(out_start, end - static_cast<off_t>(kKeptBytes)), end);
    last_line = FailureLine(head, tail);
  }
  if (WIFEXITED(wait_status))
    status_ = WEXITSTATUS(wait_status);
  else
    status_ = WIFSIGNALED(wait_status) ? 128 + WTERMSIG(wait_status) : kNotRun;
  if (status_ != 0 && message_.empty()) message_ = last_line;
}

// A start-up file for the user's shell that makes "EXIT" (as the manager's prompt
// asks) leave it like "exit", after the user's own start-up file. Removed when the
// shell ends.
class ExitAliasFile {
 public:
  explicit ExitAliasFile(const char* user_env) {
    const char* tmp = std::getenv("TMPDIR");
    std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/selkoran-shell-XXXXXX";
    signals::EndingsHeld held;  // no ending between the file's making and its record
    int fd = ::mkostemp(templ.data(), O_CLOEXEC);
    if (fd < 0) return;
    std::string text =
        "if [ -n \"$BASH_VERSION\" ] && [ -f \"$HOME/.bashrc\" ]; then . \"$HOME/.bashrc\"; fi\n";
    if (user_env && *user_env)
      text += "[ -f '" + std::string(user_env) + "' ] && . '" + user_env + "'\n";
    text += "alias EXIT=exit Exit=exit\n";
    on_ending_.Set(templ, false);
    const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    if (ok) {
      path_ = templ;
    } else {
      ::unlink(templ.c_str());
      on_ending_.Clear();
    }
  }
  ~ExitAliasFile() {
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  ExitAliasFile(const ExitAliasFile&) = delete;
  ExitAliasFile& operator=(const ExitAliasFile&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  signals::RemovedOnEnding on_ending_;
};

bool IsBash(const std::string& shell) {
  const size_t slash = shell.rfind('/');
  return shell.substr(slash == std::string::npos ? 0 : slash + 1) == "bash";
}

void Interpreter::RunUserShell() {
  const char* env_shell = std::getenv("SHELL");
  std::string shell = env_shell && *env_shell ? env_shell : "/bin/sh";
  const char* user_env = std::getenv("ENV");
  // A quote in the user's ENV path would break the start-up file: leave it out then.
  if (user_env && std::string_view(user_env).find('\'') != std::string_view::npos)
    user_env = nullptr;
  ExitAliasFile rc(user_env);
  SpawnRequest rq;
  auto set_shell = [&](const std::string& program) {
    rq.program = program;
    rq.argv = {program};
    if (!rc.path().empty() && IsBash(program)) {
      rq.argv.push_back("--rcfile");
      rq.argv.push_back(rc.path());
    }
  };
  set_shell(shell);
  // Interactive POSIX shells read the file named by ENV.
  rq.env = rc.path().empty() ? EnvironmentWith({}) : EnvironmentWith({{"ENV", rc.path()}});
  rq.cwd = fs_.HostCurrentDir();
  const bool handover = terminal_.HasRealTerminal();
  UniqueFd null;
  if (!handover) {
    null.Reset(OpenNull());
    rq.in_fd = rq.out_fd = rq.err_fd = null.get();
  } else {
    // The terminal for all three, whatever the manager's standard error is: a
    // shell whose error output is a file shows no prompt and is no shell to use.
    rq.err_fd = STDOUT_FILENO;
    rq.terminal_fd = TerminalFd();
  }
  if (handover) terminal_.Suspend();
  ScopeGuard resume([this, handover] {
    if (handover) terminal_.Resume();
  });
  const unsigned flags = handover ? signals::kChildHoldsTerminal : signals::kChildPlain;
  signals::Child child;
  pid_t pid = SpawnChild(rq, child, flags);
  if (pid < 0 && shell != "/bin/sh") {
    set_shell("/bin/sh");
    pid = SpawnChild(rq, child, flags);
  }
  if (pid >= 0) child.Wait();
}

}  // namespace sk::shell
