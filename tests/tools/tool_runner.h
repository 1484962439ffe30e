#pragma once
// Running the stand-in programs from tests: fork and exec of the real executable
// in a chosen folder, with its standard output captured and standard input fed
// from a text, and the ways a test can make the program's writing fail.
#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace sk::test {

struct ToolRun {
  int exit_code = -1;  // the program's exit status, -1 when a signal ended it
  int signal = 0;      // the signal that ended it, 0 when it exited
  std::string out;     // standard output (and standard error, unless split_stderr)
  std::string err;     // standard error, with split_stderr
};

struct ToolOptions {
  std::string cwd = ".";
  std::string input;  // standard input; /dev/null when empty
  // added to (or replacing in) the environment
  std::vector<std::pair<std::string, std::string>> env;
  long file_size_limit = -1;    // RLIMIT_FSIZE in bytes, -1 for none
  bool ignore_sigxfsz = false;  // a write past the limit fails instead of killing
  bool split_stderr = false;    // standard error into ToolRun::err
  int uid = -1, gid = -1;       // run as this user and group (from root), -1 as we are
  std::vector<gid_t> groups;    // the supplementary groups of that user (none when empty)
  std::string stdout_path;      // standard output into this file (e.g. /dev/full) instead
};

// A program started and not yet waited for.
struct StartedTool {
  pid_t pid = -1;
  int out_fd = -1;                // read end of its standard output
  std::string out;                // what has been read of it so far
  std::FILE* err_file = nullptr;  // its standard error, with split_stderr
  std::string input_file;
};

// Appended piece by piece: GCC 12 mistakes `std::string(...) + "/" + exe` for an
// out-of-bounds copy (-Warray-bounds) once it is inlined.
inline std::string ZDrive(const std::string& exe) {
  std::string path = SK_ZDRIVE_DIR;
  path.append("/").append(exe);
  return path;
}

// Starts the program at host path `path` (a stand-in, or a host program such as Info-ZIP's).
inline StartedTool StartProgram(const std::string& path, const std::vector<std::string>& args,
                                const ToolOptions& opt = {}) {
  std::string input_file;
  if (!opt.input.empty()) {
    char tmpl[] = "/tmp/sk-tool-input-XXXXXX";
    int fd = mkstemp(tmpl);
    if (fd < 0) throw std::runtime_error("mkstemp");
    if (write(fd, opt.input.data(), opt.input.size()) != static_cast<ssize_t>(opt.input.size()))
      throw std::runtime_error("write input");
    close(fd);
    input_file = tmpl;
  }
  std::vector<std::string> env_strings;
  for (char** e = environ; *e; ++e) {
    std::string item = *e;
    bool replaced = false;
    for (const auto& [k, v] : opt.env)
      if (item.compare(0, k.size() + 1, k + "=") == 0) replaced = true;
    if (!replaced) env_strings.push_back(item);
  }
  for (const auto& [k, v] : opt.env) env_strings.push_back(k + "=" + v);
  std::vector<char*> envp;
  for (auto& s : env_strings) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<std::string> argv_strings{path};
  argv_strings.insert(argv_strings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& s : argv_strings) argv.push_back(s.data());
  argv.push_back(nullptr);

  int pipefd[2];
  if (pipe(pipefd) != 0) throw std::runtime_error("pipe");
  // Standard error goes to a file when split: two pipes read one after the other
  // could fill and block the program.
  std::FILE* err_file = opt.split_stderr ? std::tmpfile() : nullptr;
  if (opt.split_stderr && !err_file) throw std::runtime_error("tmpfile");
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    if (chdir(opt.cwd.c_str()) != 0) _exit(126);
    int in = open(input_file.empty() ? "/dev/null" : input_file.c_str(), O_RDONLY);
    dup2(in, 0);
    dup2(pipefd[1], 1);
    dup2(err_file ? fileno(err_file) : pipefd[1], 2);
    if (!opt.stdout_path.empty()) {
      int out = open(opt.stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
      if (out < 0 || dup2(out, 1) < 0) _exit(124);
    }
    close(pipefd[0]);
    close(pipefd[1]);
    if (opt.file_size_limit >= 0) {
      struct rlimit rl;
      rl.rlim_cur = rl.rlim_max = static_cast<rlim_t>(opt.file_size_limit);
      setrlimit(RLIMIT_FSIZE, &rl);
    }
    signal(SIGXFSZ, opt.ignore_sigxfsz ? SIG_IGN : SIG_DFL);
    if (opt.gid >= 0 && (setgroups(opt.groups.size(), opt.groups.data()) != 0 ||
                         setgid(static_cast<gid_t>(opt.gid)) != 0))
      _exit(125);
    if (opt.uid >= 0 && setuid(static_cast<uid_t>(opt.uid)) != 0) _exit(125);
    execve(path.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  close(pipefd[1]);
  StartedTool started;
  started.pid = pid;
  started.out_fd = pipefd[0];
  started.err_file = err_file;
  started.input_file = input_file;
  return started;
}

// Reads the started program's output until it holds `text` (true) or ends (false).
inline bool ReadUntil(StartedTool& t, const std::string& text) {
  char buf[4096];
  while (t.out.find(text) == std::string::npos) {
    ssize_t n = read(t.out_fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    t.out.append(buf, static_cast<size_t>(n));
  }
  return true;
}

// Reads the rest of the output and waits for the program to end.
inline ToolRun Finish(StartedTool& t) {
  ToolRun run;
  char buf[4096];
  for (;;) {
    ssize_t n = read(t.out_fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    t.out.append(buf, static_cast<size_t>(n));
  }
  close(t.out_fd);
  run.out = t.out;
  int status = 0;
  while (waitpid(t.pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) run.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  if (t.err_file) {
    std::rewind(t.err_file);
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, t.err_file)) > 0;) run.err.append(buf, n);
    std::fclose(t.err_file);
  }
  if (!t.input_file.empty()) unlink(t.input_file.c_str());
  return run;
}

// Runs the program at host path `path` to its end.
inline ToolRun RunProgram(const std::string& path, const std::vector<std::string>& args,
                          const ToolOptions& opt = {}) {
  StartedTool t = StartProgram(path, args, opt);
  return Finish(t);
}

inline StartedTool StartTool(const std::string& exe, const std::vector<std::string>& args,
                             const ToolOptions& opt = {}) {
  return StartProgram(ZDrive(exe), args, opt);
}

inline ToolRun RunTool(const std::string& exe, const std::vector<std::string>& args,
                       const ToolOptions& opt = {}) {
  return RunProgram(ZDrive(exe), args, opt);
}

// The host program `name` from /usr/bin or /bin, empty when it is not installed.
inline std::string HostProgram(const std::string& name) {
  for (const char* dir : {"/usr/bin/", "/bin/"})
    if (access((dir + name).c_str(), X_OK) == 0) return dir + name;
  return {};
}

// Output lines without their CR LF ends.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream ss(text);
  for (std::string line; std::getline(ss, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// A temporary folder, removed with everything in it.
class TempDir {
 public:
  TempDir() {
    char tmpl[] = "/tmp/sk-tools-test-XXXXXX";
    if (!mkdtemp(tmpl)) throw std::runtime_error("mkdtemp");
    path = tmpl;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  std::string operator/(const std::string& rel) const { return path + "/" + rel; }
  void Write(const std::string& rel, const std::string& bytes) const {
    std::filesystem::create_directories(std::filesystem::path(*this / rel).parent_path());
    std::ofstream out(*this / rel, std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  std::string Read(const std::string& rel) const {
    std::ifstream in(*this / rel, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  bool Exists(const std::string& rel) const { return std::filesystem::exists(*this / rel); }
  std::vector<std::string> Files(const std::string& rel = ".") const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(*this / rel))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string path;
};

// Sets a file's modification time to a local date and time.
inline void SetLocalTime(const std::string& path, int year, int month, int day, int hour,
                         int minute) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_isdst = -1;
  struct timespec times[2];
  times[0].tv_sec = std::mktime(&tm);
  times[0].tv_nsec = 0;
  times[1] = times[0];
  utimensat(AT_FDCWD, path.c_str(), times, 0);
}

// Reads an archive directly through libzip: member name -> content. Throws when
// the archive cannot be opened or a member cannot be read.
inline std::vector<std::pair<std::string, std::string>> ReadZip(const std::string& path) {
  int err = 0;
  zip_t* za = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
  if (!za)
    throw std::runtime_error("cannot open archive " + path + ": error " + std::to_string(err));
  std::vector<std::pair<std::string, std::string>> out;
  zip_int64_t n = zip_get_num_entries(za, 0);
  for (zip_int64_t i = 0; i < n; ++i) {
    auto idx = static_cast<zip_uint64_t>(i);
    zip_stat_t st;
    zip_stat_index(za, idx, 0, &st);
    std::string data(st.size, '\0');
    zip_file_t* f = zip_fopen_index(za, idx, 0);
    if (!f) throw std::runtime_error("cannot open member");
    zip_int64_t got = st.size ? zip_fread(f, data.data(), st.size) : 0;
    if (zip_fclose(f) != 0 || got != static_cast<zip_int64_t>(st.size))
      throw std::runtime_error("bad member");
    out.emplace_back(st.name, data);
  }
  zip_discard(za);
  return out;
}

// Builds an archive directly through libzip with members of any name (even ones
// our PKZIP would never store); `links` names members stored as symbolic links.
inline void WriteZip(const std::string& path,
                     const std::vector<std::pair<std::string, std::string>>& members,
                     const std::vector<std::string>& links = {}) {
  int err = 0;
  zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (!za) throw std::runtime_error("cannot create archive");
  for (const auto& [name, content] : members) {
    zip_source_t* src = zip_source_buffer(za, content.data(), content.size(), 0);
    zip_int64_t idx = zip_file_add(za, name.c_str(), src, ZIP_FL_ENC_RAW);
    if (idx < 0) throw std::runtime_error("cannot add " + name);
    for (const std::string& l : links)
      if (l == name)
        zip_file_set_external_attributes(za, static_cast<zip_uint64_t>(idx), 0, ZIP_OPSYS_UNIX,
                                         static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16);
  }
  if (zip_close(za) != 0) throw std::runtime_error("cannot write archive");
}

}  // namespace sk::test
