#pragma once
// Shared pieces of the benchmarks: a temporary workspace holding a tile archive of
// 399 tile sets made by our own PKZIP, child processes started without a shell,
// and the real manager run on a pseudo-terminal of our own (80 x 25).
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace sk::bench {

namespace fs = std::filesystem;

inline std::string ZDrive() { return SK_ZDRIVE_DIR; }
inline std::string SelkoranBinary() { return SK_SELKORAN_BIN; }

// Tile-like data: runs of a few colours with some noise, so it compresses as
// bitmaps do.
inline std::string TileData(unsigned seed, size_t n) {
  std::string s;
  s.reserve(n);
  while (s.size() < n) {
    seed = seed * 1103515245u + 12345u;
    const char colour = static_cast<char>((seed >> 16) & 0x0f);
    const size_t run = 1 + ((seed >> 8) & 0x0f);
    for (size_t i = 0; i < run && s.size() < n; ++i) s += colour;
    if (((seed >> 4) & 7) == 0) s += static_cast<char>(seed >> 24);
  }
  s.resize(n);
  return s;
}

// --- child processes ---

struct ChildIo {
  int in = -1;   // fd for the child's stdin (-1: /dev/null)
  int out = -1;  // fd for the child's stdout (-1: /dev/null); stderr goes to /dev/null
};

inline pid_t SpawnChild(const std::vector<std::string>& args, const std::string& cwd, ChildIo io,
                        const std::vector<int>& close_in_child = {}) {
  std::vector<std::string> a = args;
  std::vector<char*> argv;
  for (auto& s : a) argv.push_back(s.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&fa, cwd.c_str());
  if (io.in >= 0)
    posix_spawn_file_actions_adddup2(&fa, io.in, 0);
  else
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  if (io.out >= 0)
    posix_spawn_file_actions_adddup2(&fa, io.out, 1);
  else
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  for (int fd : close_in_child) posix_spawn_file_actions_addclose(&fa, fd);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  return rc == 0 ? pid : -1;
}

inline int WaitChild(pid_t pid) {
  int st = 0;
  while (waitpid(pid, &st, 0) < 0)
    if (errno != EINTR) return -1;
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

inline int RunChild(const std::vector<std::string>& args, const std::string& cwd) {
  const pid_t pid = SpawnChild(args, cwd, {});
  return pid < 0 ? -1 : WaitChild(pid);
}

// --- the workspace ---

// A temporary folder with TESSTILE.ZIP of `sets` tile sets (every third one in
// name order, from the third on, with an argument file), made by our PKZIP.
// The names are in no particular order in the archive, so the sort has work.
struct Workspace {
  std::string root;
  std::vector<std::string> names;  // the tile set names, sorted

  explicit Workspace(int sets = 399) {
    char tmpl[] = "/tmp/sk-bench-XXXXXX";
    if (!mkdtemp(tmpl)) throw std::runtime_error("mkdtemp failed");
    root = tmpl;
    const std::string staging = root + "/staging";
    fs::create_directories(staging);
    std::set<std::string> unique;
    unsigned seed = 20261223u;
    while (static_cast<int>(unique.size()) < sets) {
      seed = seed * 1664525u + 1013904223u;
      std::string name;
      const size_t len = 4 + (seed >> 28) % 5;  // 4 to 8 characters
      unsigned s = seed;
      for (size_t i = 0; i < len; ++i) {
        s = s * 1103515245u + 12345u;
        name += static_cast<char>('A' + (s >> 16) % 26);
      }
      if (name.find("TESSARIN") == std::string::npos) unique.insert(name);
    }
    names.assign(unique.begin(), unique.end());
    // Files written in a scrambled order with dates spread over the years.
    std::vector<size_t> order(names.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = (i * 211) % order.size();
    for (size_t k = 0; k < order.size(); ++k) {
      const size_t i = order[k];
      const std::string base = staging + "/" + names[i];
      WriteFile(base + ".TIL", TileData(static_cast<unsigned>(i) + 1, 20000 + (i % 7) * 1500));
      if (i % 3 == 2) WriteFile(base + ".ARG", "-H -M -B" + std::to_string(i % 8) + "\r\n");
      const time_t when = 700000000 + static_cast<time_t>(k) * 2000003;
      for (const char* ext : {".TIL", ".ARG"}) {
        const std::string f = base + ext;
        if (!fs::exists(f)) continue;
        timespec times[2] = {{when, 0}, {when, 0}};
        utimensat(AT_FDCWD, f.c_str(), times, 0);
      }
    }
    if (RunChild({ZDrive() + "/PKZIP.EXE", "-A", "TESSTILE", "staging\\*.*"}, root) != 0)
      throw std::runtime_error("PKZIP could not build the archive");
    fs::remove_all(staging);
  }
  ~Workspace() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;

  std::string Archive() const { return root + "/TESSTILE.ZIP"; }
  bool HasArg(size_t sorted_index) const { return sorted_index % 3 == 2; }

  static void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
};

// --- /proc figures of a process ---

// Time the process has spent on a CPU, in nanoseconds (user and system).
inline int64_t CpuNs(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
  int64_t ns = -1;
  in >> ns;
  return ns;
}

// utime + stime in clock ticks (a coarse cross-check of CpuNs).
inline int64_t CpuTicks(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t close = all.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream rest(all.substr(close + 2));
  std::string field;
  int64_t utime = 0, stime = 0;
  // Fields after the name: state is field 3; utime 14, stime 15.
  for (int f = 3; f <= 15 && rest >> field; ++f) {
    if (f == 14) utime = std::stoll(field);
    if (f == 15) stime = std::stoll(field);
  }
  return utime + stime;
}

// A "Vm..." line of /proc/<pid>/status, in KiB (-1 when missing).
inline int64_t StatusKib(pid_t pid, const std::string& key) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);)
    if (line.compare(0, key.size() + 1, key + ":") == 0)
      return std::stoll(line.substr(key.size() + 1));
  return -1;
}

// True while the process sleeps in ppoll() with no time limit: the terminal
// console's wait for a key (a timed pause passes a time limit; running children
// are waited for in wait4).
inline bool WaitingForKey(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
  std::string nr, fds, nfds, tmo;
  if (!(in >> nr >> fds >> nfds >> tmo)) return false;
  return nr == "271" && tmo == "0x0";
}

// --- the real manager on a pseudo-terminal ---

class PtyManager {
 public:
  // Starts the manager in `cwd` on a new 80 x 25 pseudo-terminal under `term`.
  PtyManager(const std::string& cwd, const std::string& term) {
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    pid_ = forkpty(&master_, nullptr, nullptr, &ws);
    if (pid_ < 0) throw std::runtime_error("forkpty failed");
    if (pid_ == 0) {
      if (chdir(cwd.c_str()) != 0) _exit(126);
      setenv("TERM", term.c_str(), 1);
      setenv("LANG", "C.UTF-8", 1);
      unsetenv("LC_ALL");
      unsetenv("NO_COLOR");
      unsetenv("SELKORAN_DRIVES");
      const std::string bin = SelkoranBinary();
      char* argv[] = {const_cast<char*>("selkoran"), nullptr};
      execv(bin.c_str(), argv);
      _exit(127);
    }
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  }
  ~PtyManager() { Stop(); }
  PtyManager(const PtyManager&) = delete;
  PtyManager& operator=(const PtyManager&) = delete;

  pid_t Pid() const { return pid_; }
  const std::string& Output() const { return out_; }
  size_t OutputSize() const { return out_.size(); }

  // Reads what the manager wrote, for up to `ms` milliseconds; returns the bytes read.
  size_t Drain(int ms) {
    size_t got = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                            end - std::chrono::steady_clock::now())
                            .count();
      pollfd p{master_, POLLIN, 0};
      const int r = poll(&p, 1, static_cast<int>(std::max<int64_t>(0, left)));
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) return got;
      char buf[4096];
      const ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0) {
        if (n < 0 && errno == EAGAIN) continue;
        return got;  // the slave side is gone
      }
      out_.append(buf, static_cast<size_t>(n));
      got += static_cast<size_t>(n);
    }
  }

  // Waits until the manager sleeps waiting for a key with all its output read:
  // the screen has settled. False when that does not happen within `limit_ms`.
  bool WaitSettled(int limit_ms = 30000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
    int quiet_rounds = 0;
    while (std::chrono::steady_clock::now() < end) {
      const size_t got = Drain(20);
      if (Exited()) return false;
      quiet_rounds = got == 0 && WaitingForKey(pid_) ? quiet_rounds + 1 : 0;
      if (quiet_rounds >= 5) return true;  // 100 ms asleep in the key wait, nothing written
    }
    return false;
  }

  void Send(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t w = write(master_, bytes.data(), bytes.size());
      if (w < 0) {
        if (errno == EINTR || errno == EAGAIN) continue;
        return;
      }
      bytes.remove_prefix(static_cast<size_t>(w));
    }
  }

  bool Exited() {
    if (reaped_) return true;
    int st = 0;
    if (waitpid(pid_, &st, WNOHANG) == pid_) reaped_ = true;
    return reaped_;
  }

  // Ends the manager: SIGTERM (its handlers restore the terminal), then SIGKILL.
  void Stop() {
    if (pid_ <= 0) return;
    if (!Exited()) {
      kill(pid_, SIGTERM);
      for (int i = 0; i < 100 && !Exited(); ++i) Drain(10);
      if (!Exited()) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        reaped_ = true;
      }
    }
    if (master_ >= 0) close(master_);
    master_ = -1;
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int master_ = -1;
  bool reaped_ = false;
  std::string out_;
};

}  // namespace sk::bench
