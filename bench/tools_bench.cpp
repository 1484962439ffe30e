// The archive stand-ins against Info-ZIP's zip and unzip, side by side on the same
// files: an archive of 399 tile sets of about 30 KB each (every other one with an
// argument file), created, listed, one tile set extracted, one tile set deleted.
// Every program runs as a child process, as the manager runs them; wall time counts.
// After the runs, the ratio ours / Info-ZIP is printed for each operation.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Sets run from SET000 to SET398, and the 200 with an even index also get an argument file, which
// makes 599 files. The extract and delete runs name SET200, so this must stay above 200.
constexpr int kSets = 399;

struct Workspace {
  std::string root;                // temporary folder; the programs run here
  // Paths are relative to root, so they hold only for a child started there.
  std::vector<std::string> files;  // "src/NAME.TIL", ... for Info-ZIP's command lines
  std::string ours;                // a finished archive made by our PKZIP
  std::string theirs;              // the same made by zip
};

// Tile-like data: runs of a few colours with some noise, so it compresses as
// bitmaps do (not as text, not as random bytes).
std::string TileData(unsigned seed, size_t n) {
  std::string s;
  s.reserve(n);
  while (s.size() < n) {
    // Unsigned arithmetic wraps, so a given seed yields the same bytes on every run and results
    // stay comparable.
    seed = seed * 1103515245u + 12345u;
    char colour = static_cast<char>((seed >> 16) & 0x0f);
    // Runs are 1 to 16 bytes long; seed bits 8 to 11 equal to 5, for instance, give a run of 6.
    size_t run = 1 + ((seed >> 8) & 0x0f);
    for (size_t i = 0; i < run && s.size() < n; ++i) s += colour;
    if (((seed >> 4) & 7) == 0) s += static_cast<char>(seed >> 24);
  }
  // The noise byte is added without a length check, so the string can reach n + 1 bytes; this
  // trims it back to n.
  s.resize(n);
  return s;
}

// CPU time (user + system) of all waited-for children so far, in milliseconds: steadier
// than wall time on a busy machine, so it is reported beside it.
double ChildCpuMs() {
  struct rusage ru;
  getrusage(RUSAGE_CHILDREN, &ru);
  auto ms = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
  };
  return ms(ru.ru_utime) + ms(ru.ru_stime);
}

// Runs one program to its end in cwd and returns its exit status, or -1 if it could not start or
// was ended by a signal. The wait also matters to ChildCpuMs, which counts only children that have
// been waited for.
int Spawn(const std::vector<std::string>& args, const std::string& cwd) {
  // argv needs writable char pointers. They point into this copy, so it must stay unchanged until
  // the spawn call has returned.
  std::vector<std::string> a = args;
  std::vector<char*> argv;
  for (auto& s : a) argv.push_back(s.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addchdir_np(&fa, cwd.c_str());
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  // File actions run in the order they were added: output 1 must already be /dev/null when 2 is
  // made a duplicate of it.
  posix_spawn_file_actions_adddup2(&fa, 1, 2);
  pid_t pid;
  // A name without a slash, such as zip, is looked up in PATH; the paths built by Ours contain a
  // slash and are used as they stand.
  int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) return -1;
  int st = 0;
  waitpid(pid, &st, 0);
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

std::string Ours(const char* exe) { return std::string(SK_ZDRIVE_DIR) + "/" + exe; }

bool HaveInfoZip() { return Spawn({"zip", "-v"}, "/") == 0 && Spawn({"unzip", "-v"}, "/") == 0; }

std::vector<std::string> ZipCreateArgs(const Workspace& w, const std::string& archive) {
  // With -j the folder is dropped from member names, so src/SET200.TIL is stored as SET200.TIL and
  // the pattern SET200.* finds it.
  std::vector<std::string> args{"zip", "-q", "-j", "-X", archive};
  args.insert(args.end(), w.files.begin(), w.files.end());
  return args;
}

// The workspace is built once, on the first call, and shared by all benchmarks. Each benchmark
// calls this before its timed loop, so the building is not measured.
Workspace& Space() {
  static Workspace w = [] {
    Workspace s;
    char tmpl[] = "/tmp/sk-tools-bench-XXXXXX";
    // mkdtemp writes the chosen name over the X's, hence a local array and not a string literal.
    if (!mkdtemp(tmpl)) std::abort();
    s.root = tmpl;
    fs::create_directories(s.root + "/src");
    for (int i = 0; i < kSets; ++i) {
      char base[16];
      std::snprintf(base, sizeof base, "SET%03d", i);
      std::string til = std::string("src/") + base + ".TIL";
      // The temporary stream closes at the end of this statement, so the bytes are in the file
      // before an archiver reads it.
      std::ofstream(s.root + "/" + til, std::ios::binary)
          << TileData(static_cast<unsigned>(i) + 1, 30000);
      s.files.push_back(til);
      if (i % 2 == 0) {
        std::string arg = std::string("src/") + base + ".ARG";
        std::ofstream(s.root + "/" + arg, std::ios::binary) << "-H -M -B" << i << "\r\n";
        s.files.push_back(arg);
      }
    }
    s.ours = s.root + "/OURS.ZIP";
    s.theirs = s.root + "/theirs.zip";
    // No shell stands between, so the wildcard reaches the program unexpanded, while zip gets each
    // file by name.
    Spawn({Ours("PKZIP.EXE"), "-A", "OURS.ZIP", "src\\*.*"}, s.root);
    Spawn(ZipCreateArgs(s, "theirs.zip"), s.root);
    fs::create_directories(s.root + "/work");
    return s;
  }();
  return w;
}

// The values are passed as benchmark arguments and show up in the run names as /0 and /1;
// RatioReporter tells the two sides apart by that /0.
enum Tool { kOurs = 0, kInfoZip = 1 };

void Label(benchmark::State& state) {
  state.SetLabel(state.range(0) == kOurs ? "ours" : "info-zip");
}

// On false the run has already been marked as skipped, and the caller must return without entering
// its loop.
bool Ready(benchmark::State& state) {
  if (state.range(0) == kInfoZip && !HaveInfoZip()) {
    state.SkipWithError("zip/unzip not installed");
    return false;
  }
  Label(state);
  return true;
}

void BM_Create(benchmark::State& state) {
  Workspace& w = Space();
  if (!Ready(state)) return;
  // Taken after Space and Ready, so that the children they start are left out of the difference.
  double cpu0 = ChildCpuMs();
  for (auto _ : state) {
    state.PauseTiming();
    // zip would update an archive that is already there, so each pass starts without one. On the
    // first pass there is nothing to remove, which is not an error.
    fs::remove(w.root + "/NEW.ZIP");
    state.ResumeTiming();
    int rc = state.range(0) == kOurs ? Spawn({Ours("PKZIP.EXE"), "-A", "NEW", "src\\*.*"}, w.root)
                                     : Spawn(ZipCreateArgs(w, "NEW.ZIP"), w.root);
    if (rc != 0) state.SkipWithError("create failed");
  }
  // The average per pass: 600 ms more child time over 3 passes is reported as 200.
  state.counters["child_cpu_ms"] =
      benchmark::Counter((ChildCpuMs() - cpu0) / static_cast<double>(state.iterations()));
}

void BM_List(benchmark::State& state) {
  Workspace& w = Space();
  if (!Ready(state)) return;
  double cpu0 = ChildCpuMs();
  for (auto _ : state) {
    int rc = state.range(0) == kOurs ? Spawn({Ours("PKUNZIP.EXE"), "-V", "OURS"}, w.root)
                                     : Spawn({"unzip", "-v", "theirs.zip"}, w.root);
    if (rc != 0) state.SkipWithError("list failed");
  }
  state.counters["child_cpu_ms"] =
      benchmark::Counter((ChildCpuMs() - cpu0) / static_cast<double>(state.iterations()));
}

void BM_ExtractOne(benchmark::State& state) {
  Workspace& w = Space();
  if (!Ready(state)) return;
  std::string work = w.root + "/work";
  double cpu0 = ChildCpuMs();
  for (auto _ : state) {
    // The child runs in work, one level below the archives. SET200 has an even index, so the
    // pattern matches both a .TIL and an .ARG member. From the second pass on the files already
    // exist, and -o keeps unzip from asking about them.
    int rc = state.range(0) == kOurs
                 ? Spawn({Ours("PKUNZIP.EXE"), "-O", "..\\OURS", "SET200.*"}, work)
                 : Spawn({"unzip", "-o", "-q", "../theirs.zip", "SET200.*"}, work);
    if (rc != 0) state.SkipWithError("extract failed");
  }
  state.counters["child_cpu_ms"] =
      benchmark::Counter((ChildCpuMs() - cpu0) / static_cast<double>(state.iterations()));
}

void BM_DeleteOne(benchmark::State& state) {
  Workspace& w = Space();
  if (!Ready(state)) return;
  const std::string& pristine = state.range(0) == kOurs ? w.ours : w.theirs;
  std::string copy = w.root + "/DEL.ZIP";
  double cpu0 = ChildCpuMs();
  for (auto _ : state) {
    state.PauseTiming();
    // Deleting changes the archive, so each pass needs a fresh copy; otherwise SET200 would be
    // gone after the first. The copying is kept out of the timing.
    fs::copy_file(pristine, copy, fs::copy_options::overwrite_existing);
    state.ResumeTiming();
    int rc = state.range(0) == kOurs ? Spawn({Ours("PKZIP.EXE"), "-D", "DEL", "SET200.*"}, w.root)
                                     : Spawn({"zip", "-q", "-d", "DEL.ZIP", "SET200.*"}, w.root);
    if (rc != 0) state.SkipWithError("delete failed");
  }
  state.counters["child_cpu_ms"] =
      benchmark::Counter((ChildCpuMs() - cpu0) / static_cast<double>(state.iterations()));
}

// The work is done in child processes, so this process's own CPU time would say little; real time
// decides how many passes are run. The macro ends without a semicolon so that further settings can
// be chained on.
#define SIDE_BY_SIDE(fn) \
  BENCHMARK(fn)->Arg(kOurs)->Arg(kInfoZip)->UseRealTime()->Unit(benchmark::kMillisecond)
SIDE_BY_SIDE(BM_Create)->MinTime(2.0);
SIDE_BY_SIDE(BM_List);
SIDE_BY_SIDE(BM_ExtractOne);
SIDE_BY_SIDE(BM_DeleteOne);

// Prints the usual table, and keeps the times for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      // Failed or skipped runs and aggregates such as means are left out, so only measured times
      // reach the maps.
      if (r.error_occurred || r.run_type != Run::RT_Iteration) continue;
      std::string name = r.benchmark_name();
      size_t slash = name.find('/');
      // The part before the first slash, BM_List from BM_List/0, is the key that pairs the two
      // sides.
      std::string op = name.substr(0, slash);
      bool ours = name.find("/0") != std::string::npos;
      (ours ? ours_ : theirs_)[op] = r.GetAdjustedRealTime();
      auto cpu = r.counters.find("child_cpu_ms");
      if (cpu != r.counters.end()) (ours ? ours_cpu_ : theirs_cpu_)[op] = cpu->second.value;
    }
  }
  void PrintRatios() const {
    std::printf("\nratio ours / Info-ZIP (1.0 = as fast; below 1.0 = faster)\n");
    for (const auto& [op, t] : ours_) {
      auto it = theirs_.find(op);
      // An operation without a usable Info-ZIP time, as when zip is not installed, gets no line;
      // this also prevents a division by zero.
      if (it == theirs_.end() || it->second <= 0) continue;
      std::printf("  %-16s wall %5.2f (%8.2f ms vs %8.2f ms)", op.c_str(), t / it->second, t,
                  it->second);
      auto a = ours_cpu_.find(op), b = theirs_cpu_.find(op);
      if (a != ours_cpu_.end() && b != theirs_cpu_.end() && b->second > 0)
        std::printf("   cpu %5.2f (%8.2f ms vs %8.2f ms)", a->second / b->second, a->second,
                    b->second);
      std::printf("\n");
    }
  }

 private:
  std::map<std::string, double> ours_, theirs_, ours_cpu_, theirs_cpu_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // The maps are filled while the benchmarks run, so this has to come after them.
  reporter.PrintRatios();
  std::error_code ec;
  // With the error code passed in, a folder that cannot be removed does not end the program with
  // an exception.
  fs::remove_all(Space().root, ec);
  benchmark::Shutdown();
  return 0;
}
