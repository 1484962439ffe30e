// The real manager in a real terminal: the selkoran binary on a pseudo-terminal
// of our own (80 x 25, LANG=C.UTF-8), in a folder holding the 399-set archive.
//
// IdleCpu:     CPU time the manager uses while it waits 10 s for a key in the
//              browser (from /proc/<pid>/schedstat, nanoseconds); goal under 10 ms.
// DownKey:     bytes written to the terminal for one Down key in the list, once the
//              screen has settled, against the least that redraws what changed: for
//              every changed row one cursor move, the colour changes and the
//              characters (the changed cells are taken from the same keys run on the
//              virtual console); goal at most 2 times it.
// PeakMemory:  VmHWM of the manager with its 400-entry index, at the browser's
//              first wait and after moving to the end of the list and sorting by
//              date; goal under 8 MiB.
// "Settled" means the manager sleeps in its wait for a key (ppoll without a time
// limit) and has written nothing for 100 ms.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <thread>

#include "bench_support.h"
#include "core/program.h"
#include "platform/dos/dos_fs.h"
#include "platform/printer/printer.h"
#include "platform/screen/text_grid.h"
#include "platform/shell/interpreter.h"
#include "platform/term/cell_style.h"
#include "startup/main_loop.h"
#include "support/virtual_console.h"

// Last: the terminfo header defines many short macro names.
#include <term.h>

namespace {

using sk::bench::PtyManager;
using sk::bench::Workspace;
using sk::platform::Cell;

Workspace& Space() {
  static Workspace w(399);
  return w;
}

// The figures for the summary after the table.
std::map<std::string, std::string>& Summary() {
  static std::map<std::string, std::string> s;
  return s;
}

std::string Fmt(const char* format, double a, double b = 0, double c = 0) {
  char buf[256];
  std::snprintf(buf, sizeof buf, format, a, b, c);
  return buf;
}

// --- terminfo of the terminal type the manager runs under ---

class Terminfo {
 public:
  explicit Terminfo(const std::string& name) {
    int err = 0;
    TERMINAL* saved = cur_term;
    ok_ = setupterm(const_cast<char*>(name.c_str()), -1, &err) == 0;
    if (ok_) {
      mine_ = cur_term;
      colours_ = tigetnum(const_cast<char*>("colors"));
    }
    if (saved != nullptr) set_curterm(saved);
  }
  ~Terminfo() {
    if (mine_ != nullptr) del_curterm(mine_);
  }
  Terminfo(const Terminfo&) = delete;
  Terminfo& operator=(const Terminfo&) = delete;

  bool Ok() const { return ok_; }
  int Colours() const { return colours_; }
  std::string Str(const char* cap) const {
    Use();
    const char* s = tigetstr(const_cast<char*>(cap));
    if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return {};
    return s;
  }
  std::string Param(const char* cap, int a, int b = 0) const {
    const std::string s = Str(cap);
    if (s.empty()) return {};
    Use();
    const char* out = tiparm(s.c_str(), a, b);
    return out ? out : "";
  }

 private:
  void Use() const { set_curterm(mine_); }
  bool ok_ = false;
  int colours_ = 8;
  TERMINAL* mine_ = nullptr;
};

// --- the same keys on the virtual console: which cells they change ---

using Grid = std::array<Cell, sk::platform::kRows * sk::platform::kCols>;

Grid Snapshot(const sk::platform::VirtualConsole& con) {
  Grid g{};
  for (int r = 1; r <= sk::platform::kRows; ++r)
    for (int c = 1; c <= sk::platform::kCols; ++c)
      g[static_cast<size_t>((r - 1) * sk::platform::kCols + c - 1)] = con.CellAt(r, c);
  return g;
}

// The screens before and after one Down key in the browser, as the manager draws
// them. False when the run does not reach the browser.
bool ScreensAroundDown(Grid& before, Grid& after) {
  Workspace& w = Space();
  if (chdir(w.root.c_str()) != 0) return false;
  const char* host_path = std::getenv("PATH");
  const std::string path = host_path ? host_path : "";
  sk::platform::VirtualConsole con;
  sk::dos::DosFs dosfs(sk::dos::MakeDriveMap(sk::bench::ZDrive(), nullptr), path);
  sk::shell::Interpreter interpreter(dosfs, con);
  sk::platform::Printer printer(nullptr, path);
  sk::Program p(con, dosfs, interpreter, printer);
  bool reached = false;
  con.Then([&] { before = Snapshot(con); }).Scan(sk::platform::scan::kDown).Then([&] {
    after = Snapshot(con);
    reached = true;
  });
  try {
    sk::startup::RunFrom(p, sk::Entry::kStartUp, sk::startup::DefaultHandlers());
  } catch (const sk::platform::ScriptEnded&) {
  }
  if (chdir("/") != 0) return false;
  return reached && p.index.tiles.count == 400;
}

struct Least {
  size_t bytes = 0;
  int cells = 0;
  std::vector<std::string> spans;  // "row 8, columns 11-28"
};

std::string Utf8Of(uint8_t cp437) {
  return sk::platform::Cp437ToUtf8(std::string(1, static_cast<char>(cp437)));
}

// The least output that turns `before` into `after`: per changed row one cursor
// move to its first changed cell, the colours wherever they differ from what was
// last set (both at the first cell), and every character from the first to the
// last changed cell of the row.
Least LeastRedraw(const Grid& before, const Grid& after, const Terminfo& ti) {
  Least least;
  const bool sixteen = ti.Colours() >= 16;
  int cur_fg = -1, cur_bg = -1;
  bool bold = false;
  for (int r = 1; r <= sk::platform::kRows; ++r) {
    int first = 0, last = 0;
    for (int c = 1; c <= sk::platform::kCols; ++c) {
      const size_t i = static_cast<size_t>((r - 1) * sk::platform::kCols + c - 1);
      if (!(before[i] == after[i])) {
        if (first == 0) first = c;
        last = c;
        ++least.cells;
      }
    }
    if (first == 0) continue;
    least.bytes += ti.Param("cup", r - 1, first - 1).size();
    for (int c = first; c <= last; ++c) {
      const Cell& cell = after[static_cast<size_t>((r - 1) * sk::platform::kCols + c - 1)];
      const int fg = cell.fg & 15;
      const int bg = cell.bg & 7;
      if (!sixteen && (fg >= 8) != bold) {
        least.bytes += (fg >= 8 ? ti.Str("bold") : ti.Str("sgr0")).size();
        bold = fg >= 8;
        if (!bold) cur_fg = cur_bg = -1;  // sgr0 dropped the colours too
      }
      const int want_fg =
          sixteen ? sk::platform::term::PcToAnsi(fg) : sk::platform::term::PcToAnsi(fg & 7);
      if (want_fg != cur_fg) {
        least.bytes += ti.Param("setaf", want_fg).size();
        cur_fg = want_fg;
      }
      const int want_bg = sk::platform::term::PcToAnsi(bg);
      if (want_bg != cur_bg) {
        least.bytes += ti.Param("setab", want_bg).size();
        cur_bg = want_bg;
      }
      least.bytes += Utf8Of(cell.ch).size();
    }
    least.spans.push_back("row " + std::to_string(r) + " columns " + std::to_string(first) + "-" +
                          std::to_string(last));
  }
  return least;
}

// --- the real manager ---

const char* kTerms[] = {"xterm-256color", "screen", "tmux-256color"};

// Starts the manager under `term` and waits for the browser. Null (and the
// benchmark skipped) when it does not get there.
std::unique_ptr<PtyManager> StartInBrowser(benchmark::State& state, const std::string& term) {
  auto m = std::make_unique<PtyManager>(Space().root, term);
  if (!m->WaitSettled()) {
    state.SkipWithError("the manager did not settle in the browser");
    return nullptr;
  }
  // The first window holds the first tile sets in name order.
  if (m->Output().find(Space().names.front()) == std::string::npos) {
    state.SkipWithError("the first tile set is not on the screen");
    return nullptr;
  }
  return m;
}

void Finish(PtyManager& m) {
  m.Send("e");
  for (int i = 0; i < 100 && !m.Exited(); ++i) m.Drain(20);
  m.Stop();
}

void BM_IdleCpu(benchmark::State& state) {
  const std::string term = kTerms[state.range(0)];
  for (auto _ : state) {
    auto m = StartInBrowser(state, term);
    if (!m) return;
    const int64_t ns0 = sk::bench::CpuNs(m->Pid());
    const int64_t ticks0 = sk::bench::CpuTicks(m->Pid());
    const int64_t wake0 = sk::bench::StatusKib(m->Pid(), "voluntary_ctxt_switches");
    const auto t0 = std::chrono::steady_clock::now();
    size_t written = 0;
    while (std::chrono::steady_clock::now() - t0 < std::chrono::seconds(10))
      written += m->Drain(100);
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const int64_t ns1 = sk::bench::CpuNs(m->Pid());
    const int64_t ticks1 = sk::bench::CpuTicks(m->Pid());
    const int64_t wake1 = sk::bench::StatusKib(m->Pid(), "voluntary_ctxt_switches");
    state.SetIterationTime(wall);
    const double cpu_ms = static_cast<double>(ns1 - ns0) / 1e6;
    state.counters["cpu_ms"] = cpu_ms;
    state.counters["cpu_ticks"] = static_cast<double>(ticks1 - ticks0);
    state.counters["cpu_total_ms"] = static_cast<double>(ns1) / 1e6;  // since the start
    state.counters["wakeups"] = static_cast<double>(wake1 - wake0);
    state.counters["bytes_out"] = static_cast<double>(written);
    Summary()["idle CPU, " + term] =
        Fmt("%.3f ms CPU in %.1f s waiting for a key (%.0f wake-ups)", cpu_ms, wall,
            static_cast<double>(wake1 - wake0)) +
        (cpu_ms < 10 ? "   goal < 10 ms: met" : "   goal < 10 ms: MISSED");
    Finish(*m);
  }
  state.SetLabel(term);
}

void BM_DownKey(benchmark::State& state) {
  const std::string term = kTerms[state.range(0)];
  const Terminfo ti(term);
  if (!ti.Ok()) {
    state.SkipWithError("no terminfo entry for this terminal");
    return;
  }
  Grid before{}, after{};
  if (!ScreensAroundDown(before, after)) {
    state.SkipWithError("the virtual run did not reach the browser");
    return;
  }
  const Least least = LeastRedraw(before, after, ti);
  const std::string down = ti.Str("kcud1");
  for (auto _ : state) {
    auto m = StartInBrowser(state, term);
    if (!m) return;
    const size_t start = m->OutputSize();
    const auto t0 = std::chrono::steady_clock::now();
    m->Send(down);
    if (!m->WaitSettled()) {
      state.SkipWithError("the manager did not settle after the Down key");
      return;
    }
    const size_t bytes = m->OutputSize() - start;
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    const double ratio =
        least.bytes ? static_cast<double>(bytes) / static_cast<double>(least.bytes) : 0;
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["least"] = static_cast<double>(least.bytes);
    state.counters["ratio"] = ratio;
    std::string spans;
    for (const auto& s : least.spans) spans += (spans.empty() ? "" : ", ") + s;
    Summary()["Down key, " + term] =
        Fmt("%.0f bytes written, least %.0f (%.0f cells changed: ", static_cast<double>(bytes),
            static_cast<double>(least.bytes), least.cells) +
        spans + Fmt("), ratio %.2f", ratio) +
        (ratio <= 2.0 ? "   goal <= 2: met" : "   goal <= 2: MISSED");
    if (std::getenv("SK_BENCH_SHOW_BYTES")) {
      std::string shown;
      for (unsigned char ch : m->Output().substr(start)) {
        if (ch == 27)
          shown += "\\E";
        else if (ch < 32 || ch >= 127) {
          char hex[8];
          std::snprintf(hex, sizeof hex, "\\x%02x", ch);
          shown += hex;
        } else
          shown += static_cast<char>(ch);
      }
      std::fprintf(stderr, "%s Down key output: %s\n", term.c_str(), shown.c_str());
    }
    Finish(*m);
  }
  state.SetLabel(term);
}

void BM_PeakMemory(benchmark::State& state) {
  const std::string term = kTerms[state.range(0)];
  const Terminfo ti(term);
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    auto m = StartInBrowser(state, term);
    if (!m) return;
    const int64_t hwm_start = sk::bench::StatusKib(m->Pid(), "VmHWM");
    // To the end of the list, and sorted by date (F3); each redraws the window.
    for (const char* cap : {"kend", "kf3"}) {
      const size_t before = m->OutputSize();
      m->Send(ti.Str(cap));
      if (!m->WaitSettled() || m->OutputSize() == before) {
        state.SkipWithError("the manager did not redraw after End or F3");
        return;
      }
    }
    const int64_t hwm = sk::bench::StatusKib(m->Pid(), "VmHWM");
    const int64_t rss = sk::bench::StatusKib(m->Pid(), "VmRSS");
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    state.counters["hwm_start_kib"] = static_cast<double>(hwm_start);
    state.counters["hwm_kib"] = static_cast<double>(hwm);
    state.counters["rss_kib"] = static_cast<double>(rss);
    // What the resident pages are: the program's own memory, and mapped files
    // (the executable and the shared libraries).
    state.counters["anon_kib"] = static_cast<double>(sk::bench::StatusKib(m->Pid(), "RssAnon"));
    state.counters["file_kib"] = static_cast<double>(sk::bench::StatusKib(m->Pid(), "RssFile"));
    Summary()["peak memory, " + term] =
        Fmt("VmHWM %.0f KiB at the first wait, %.0f KiB after End and F3 (%.2f MiB)",
            static_cast<double>(hwm_start), static_cast<double>(hwm),
            static_cast<double>(hwm) / 1024.0) +
        (hwm < 8 * 1024 ? "   goal < 8 MiB: met" : "   goal < 8 MiB: MISSED");
    Finish(*m);
  }
  state.SetLabel(term);
}

BENCHMARK(BM_IdleCpu)->Arg(0)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_DownKey)
    ->DenseRange(0, 2)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeakMemory)->Arg(0)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::printf("\n");
  for (const auto& [what, figure] : Summary())
    std::printf("%-28s %s\n", what.c_str(), figure.c_str());
  benchmark::Shutdown();
  return 0;
}
