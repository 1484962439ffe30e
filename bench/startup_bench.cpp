// Start-up to the browser's first wait for a key, against Info-ZIP's listing piped
// into the host sort, side by side on the same 399-set archive.
//
// ours:     the whole manager in this process, as the real program builds it (drive
//           map, DOS file system, command interpreter, printer, program state), on
//           the virtual console so the timed pauses cost nothing; it runs the real
//           stand-in PKUNZIP and SORT as child processes, parses the listing, writes
//           and reads TILE.TBL and draws the browser. The clock stops when the
//           browser first waits for a key (the script is empty at that point).
// baseline: `unzip -v TESSTILE.ZIP | sort > sorted.lst`, both started with
//           posix_spawn and joined by a pipe, no shell; the clock stops when both
//           have ended.
// After the runs the ratio ours / baseline is printed (the goal is at most 1.2).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>

#include "bench_support.h"
#include "core/program.h"
#include "platform/dos/dos_fs.h"
#include "platform/printer/printer.h"
#include "platform/shell/interpreter.h"
#include "startup/main_loop.h"
#include "support/virtual_console.h"

namespace {

using sk::bench::Workspace;

Workspace& Space() {
  static Workspace w(399);
  return w;
}

std::string HostPath() {
  const char* p = std::getenv("PATH");
  return p ? p : "";
}

// One whole start; true when it ended in the browser's wait for a key. `entries`
// and `screen` are filled from the program state and the screen at that moment.
bool StartOnce(int* entries = nullptr, std::string* screen = nullptr) {
  sk::platform::VirtualConsole con;
  sk::dos::DosFs dosfs(sk::dos::MakeDriveMap(sk::bench::ZDrive(), nullptr), HostPath());
  sk::shell::Interpreter interpreter(dosfs, con);
  sk::platform::Printer printer(nullptr, HostPath());
  sk::Program p(con, dosfs, interpreter, printer);
  bool waiting = false;
  try {
    sk::startup::RunFrom(p, sk::Entry::kStartUp, sk::startup::DefaultHandlers());
  } catch (const sk::platform::ScriptEnded&) {
    waiting = true;
  }
  if (entries) *entries = p.index.tiles.count;
  if (screen) *screen = con.Dump();
  return waiting;
}

void BM_StartToBrowser(benchmark::State& state) {
  Workspace& w = Space();
  if (chdir(w.root.c_str()) != 0) {
    state.SkipWithError("cannot enter the workspace");
    return;
  }
  // The run must really end in the browser with the whole archive loaded.
  int entries = 0;
  std::string screen;
  if (!StartOnce(&entries, &screen) || entries != 400 ||
      screen.find(w.names.front()) == std::string::npos) {
    std::fprintf(stderr, "start-up did not reach the browser (entries %d):\n%s\n", entries,
                 screen.c_str());
    state.SkipWithError("start-up did not reach the browser with 400 entries");
    return;
  }
  for (auto _ : state) {
    if (!StartOnce()) state.SkipWithError("start-up ended elsewhere");
  }
  state.SetLabel("manager, virtual console");
}

void BM_UnzipSort(benchmark::State& state) {
  Workspace& w = Space();
  if (sk::bench::RunChild({"unzip", "-v", w.Archive()}, w.root) != 0) {
    state.SkipWithError("Info-ZIP unzip missing or it cannot list the archive");
    return;
  }
  const std::string sorted = w.root + "/sorted.lst";
  for (auto _ : state) {
    int pipe_fds[2];
    if (pipe2(pipe_fds, O_CLOEXEC) != 0) {
      state.SkipWithError("pipe failed");
      return;
    }
    const int out = open(sorted.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const pid_t lister =
        sk::bench::SpawnChild({"unzip", "-v", "TESSTILE.ZIP"}, w.root, {-1, pipe_fds[1]});
    const pid_t sorter = sk::bench::SpawnChild({"sort"}, w.root, {pipe_fds[0], out});
    close(pipe_fds[0]);
    close(pipe_fds[1]);
    close(out);
    const int rc1 = lister < 0 ? -1 : sk::bench::WaitChild(lister);
    const int rc2 = sorter < 0 ? -1 : sk::bench::WaitChild(sorter);
    if (rc1 != 0 || rc2 != 0) state.SkipWithError("unzip | sort failed");
  }
  state.SetLabel("unzip -v | sort");
}

// The parts, one program at a time with its output in a file, to show where the
// time of each side goes: the two stand-ins the manager runs one after the other,
// and the two host programs.
enum Part { kStandInList, kStandInSort, kUnzipList, kHostSort };

void BM_Part(benchmark::State& state) {
  Workspace& w = Space();
  const std::string listing = w.root + "/part.lst";
  const std::string sorted = w.root + "/part.srt";
  if (sk::bench::RunChild({sk::bench::ZDrive() + "/PKUNZIP.EXE", "-V", "TESSTILE"}, w.root) != 0) {
    state.SkipWithError("PKUNZIP cannot list the archive");
    return;
  }
  {
    const int out = open(listing.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const pid_t pid = sk::bench::SpawnChild(
        {sk::bench::ZDrive() + "/PKUNZIP.EXE", "-V", "TESSTILE"}, w.root, {-1, out});
    close(out);
    sk::bench::WaitChild(pid);
  }
  const auto part = static_cast<Part>(state.range(0));
  const char* labels[] = {"PKUNZIP -V > file", "SORT /+61 < file > file", "unzip -v > file",
                          "sort < file > file"};
  for (auto _ : state) {
    const bool sorting = part == kStandInSort || part == kHostSort;
    const int in = sorting ? open(listing.c_str(), O_RDONLY | O_CLOEXEC) : -1;
    const int out = open(sorting ? sorted.c_str() : (listing + ".x").c_str(),
                         O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    std::vector<std::string> args;
    switch (part) {
      case kStandInList:
        args = {sk::bench::ZDrive() + "/PKUNZIP.EXE", "-V", "TESSTILE"};
        break;
      case kStandInSort:
        args = {sk::bench::ZDrive() + "/SORT.EXE", "/+61"};
        break;
      case kUnzipList:
        args = {"unzip", "-v", "TESSTILE.ZIP"};
        break;
      case kHostSort:
        args = {"sort"};
        break;
    }
    const pid_t pid = sk::bench::SpawnChild(args, w.root, {in, out});
    if (in >= 0) close(in);
    close(out);
    if (pid < 0 || sk::bench::WaitChild(pid) != 0) state.SkipWithError("the program failed");
  }
  state.SetLabel(labels[part]);
}

BENCHMARK(BM_StartToBrowser)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5)
    ->Repetitions(12)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_UnzipSort)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5)
    ->Repetitions(12)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Part)
    ->DenseRange(kStandInList, kHostSort)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// The usual table; keeps the medians for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  explicit RatioReporter(bool colour) : ConsoleReporter(colour ? OO_Defaults : OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
      const bool single = r.run_type == Run::RT_Iteration && r.repetitions <= 1;
      if (!median && !single) continue;
      const std::string name = r.run_name.function_name;
      times_[name] = r.GetAdjustedRealTime();
    }
  }
  void PrintRatio() const {
    const auto ours = times_.find("BM_StartToBrowser");
    const auto base = times_.find("BM_UnzipSort");
    if (ours == times_.end() || base == times_.end() || base->second <= 0) {
      std::printf("\nstart-up ratio: not measured\n");
      return;
    }
    const double ratio = ours->second / base->second;
    std::printf("\nstart to browser %.2f ms, unzip -v | sort %.2f ms (medians)\n", ours->second,
                base->second);
    std::printf("start-up ratio manager / (unzip -v | sort): %.2f   goal <= 1.20   %s\n", ratio,
                ratio <= 1.2 ? "met" : "MISSED");
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  // The repetitions of the two sides take turns, so a change in the machine's load
  // falls on both alike (unless the command line says otherwise).
  std::vector<char*> args(argv, argv + argc);
  bool interleaving_given = false;
  bool colour = isatty(STDOUT_FILENO) != 0;
  for (char* a : args) {
    const std::string arg = a;
    interleaving_given |= arg.rfind("--benchmark_enable_random_interleaving", 0) == 0;
    if (arg == "--benchmark_color=false" || arg == "--benchmark_color=no") colour = false;
  }
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  if (!interleaving_given) args.insert(args.begin() + 1, interleave.data());
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  argv = args.data();
  argc = count;
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter(colour);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio();
  if (chdir("/") != 0) std::perror("chdir");
  benchmark::Shutdown();
  return 0;
}
