// DOS programs through DOSBox, wall time: one headless DOS command from the
// interpreter's start of it to DOSBox's end (goal: under one second), with C: on
// a small folder and with C: on the host root and the work folder deep in it; the
// same command through the interpreter against a bare "dosbox -conf" of the same
// program, in one run (goal: at most 5 % more); and a whole index load whose
// PKUNZIP is a DOS lister. Needs DOSBox and the DOS test programs (built with the
// tests, by nasm); skipped without them.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "archive/index.h"
#include "platform/dos/dos_fs.h"
#include "platform/printer/printer.h"
#include "platform/shell/dos_program.h"
#include "platform/shell/interpreter.h"
#include "platform/shell/spawn.h"
#include "support/virtual_console.h"

namespace {

namespace fs = std::filesystem;
using namespace sk;

std::string DosProgram(const std::string& name) {
  return std::string(SK_DOS_PROGRAMS_DIR) + "/" + name;
}

// Why DOSBox runs cannot be measured here, or empty.
std::string Missing() {
  if (!fs::exists(DosProgram("QUICK.COM"))) return "the DOS test programs are not built";
  const char* path = std::getenv("PATH");
  if (shell::DosBoxCommand(std::getenv("SELKORAN_DOSBOX"), path ? path : "").empty())
    return "DOSBox is not installed";
  return {};
}

struct Folder {
  Folder() {
    char tmpl[] = "/tmp/selkoran-bench-XXXXXX";
    if (!mkdtemp(tmpl)) std::abort();
    root = tmpl;
    old_cwd = fs::current_path().string();
    fs::current_path(root);
  }
  ~Folder() {
    std::error_code ec;
    fs::current_path(old_cwd, ec);
    fs::remove_all(root, ec);
  }
  std::string root, old_cwd;
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// /0: C: is the benchmark's folder. /1: C: is the host root and the folder lies
// deep in it, as for a user's work folder (only that folder is mounted either way).
void BM_HeadlessDosCommand(benchmark::State& state) {
  if (const std::string why = Missing(); !why.empty()) {
    state.SkipWithError(why.c_str());
    return;
  }
  Folder folder;
  const bool host_root = state.range(0) == 1;
  fs::copy_file(DosProgram("QUICK.COM"), folder.root + "/QUICK.COM");
  dos::DriveMap drives{{'C', host_root ? "/" : folder.root}, {'Z', SK_ZDRIVE_DIR}};
  dos::DosFs dos_fs(drives, "");
  platform::VirtualConsole con;
  shell::Interpreter interpreter(dos_fs, con);
  std::vector<double> ms;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    interpreter.Run("QUICK > nul");
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count());
  }
  const double median = Median(ms);
  state.counters["median_ms"] = median;
  std::printf("headless DOS command (%s): median %.0f ms   goal < 1000 ms: %s\n",
              host_root ? "C: = /" : "C: = small folder", median, median < 1000 ? "met" : "MISSED");
}
BENCHMARK(BM_HeadlessDosCommand)->Arg(0)->Arg(1)->Iterations(7)->Unit(benchmark::kMillisecond);

// A bare DOSBox run of QUICK.COM in `folder`: the same machine settings as the
// interpreter's headless runs, an autoexec that mounts the folder and runs it.
double BareDosBoxMs(const std::vector<std::string>& dosbox, const std::string& folder) {
  shell::DosBoxSetup setup;
  std::string conf = shell::DosBoxConfig(setup);
  conf = conf.substr(0, conf.find("[autoexec]"));
  conf += "[autoexec]\n@echo off\nmount C \"" + folder + "\" > NUL\nC:\nQUICK.COM\nexit\n";
  const std::string path = folder + "/bare.conf";
  {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) std::abort();
    std::fputs(conf.c_str(), f);
    std::fclose(f);
  }
  shell::SpawnRequest rq;
  rq.program = dosbox[0];
  rq.argv = dosbox;
  rq.argv.push_back("-conf");
  rq.argv.push_back(path);
  rq.env = shell::EnvironmentWith({{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}});
  const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  rq.in_fd = rq.out_fd = rq.err_fd = null;
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = shell::Spawn(rq);
  if (pid > 0) shell::WaitFor(pid);
  const auto end = std::chrono::steady_clock::now();
  ::close(null);
  std::remove(path.c_str());
  return std::chrono::duration<double, std::milli>(end - start).count();
}

// The interpreter's whole work against DOSBox's own: each iteration runs the same
// program both ways, in turn, so that both see the same machine.
void BM_InterpreterAgainstBareDosBox(benchmark::State& state) {
  if (const std::string why = Missing(); !why.empty()) {
    state.SkipWithError(why.c_str());
    return;
  }
  const char* path = std::getenv("PATH");
  const auto dosbox = shell::DosBoxCommand(std::getenv("SELKORAN_DOSBOX"), path ? path : "");
  Folder folder;
  fs::copy_file(DosProgram("QUICK.COM"), folder.root + "/QUICK.COM");
  dos::DriveMap drives{{'C', folder.root}, {'Z', SK_ZDRIVE_DIR}};
  dos::DosFs dos_fs(drives, "");
  platform::VirtualConsole con;
  shell::Interpreter interpreter(dos_fs, con);
  std::vector<double> ours, bare;
  bool first_ours = true;
  for (auto _ : state) {
    for (int turn = 0; turn < 2; ++turn) {
      if ((turn == 0) == first_ours) {
        const auto start = std::chrono::steady_clock::now();
        interpreter.Run("QUICK > nul");
        ours.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
      } else {
        bare.push_back(BareDosBoxMs(dosbox, folder.root));
      }
    }
    first_ours = !first_ours;
  }
  const double m_ours = Median(ours), m_bare = Median(bare);
  const double ratio = m_bare > 0 ? m_ours / m_bare : 0;
  state.counters["interpreter_ms"] = m_ours;
  state.counters["bare_ms"] = m_bare;
  state.counters["ratio"] = ratio;
  std::printf(
      "headless DOS command through the interpreter %.0f ms, bare dosbox -conf %.0f ms: "
      "ratio %.3f   goal <= 1.05: %s\n",
      m_ours, m_bare, ratio, ratio <= 1.05 ? "met" : "MISSED");
}
BENCHMARK(BM_InterpreterAgainstBareDosBox)->Iterations(15)->Unit(benchmark::kMillisecond);

// The whole load: the DOS lister through DOSBox into TS.LST, the stand-in SORT,
// the parse, TILE.TBL written and read back (the pause costs nothing on the
// virtual console).
void BM_LoadIndexDosLister(benchmark::State& state) {
  if (const std::string why = Missing(); !why.empty()) {
    state.SkipWithError(why.c_str());
    return;
  }
  Folder folder;
  fs::create_directories(folder.root + "/DOSTOOLS");
  fs::copy_file(DosProgram("LISTER.EXE"), folder.root + "/DOSTOOLS/PKUNZIP.EXE");
  dos::DriveMap drives{{'C', folder.root}, {'Z', SK_ZDRIVE_DIR}};
  dos::DosFs dos_fs(drives, "");
  platform::VirtualConsole con;
  shell::Interpreter interpreter(dos_fs, con);
  platform::Printer printer(nullptr, "");
  Program p(con, dos_fs, interpreter, printer);
  p.setup.tool_paths = {"Z:\\", "", "C:\\DOSTOOLS\\", "Z:\\", "Z:\\"};
  for (auto _ : state) archive::LoadIndex(p);
  if (p.index.tiles.count != 3) state.SkipWithError("the index does not hold the lister's sets");
}
BENCHMARK(BM_LoadIndexDosLister)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
