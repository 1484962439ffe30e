#pragma once
// Test helpers for the start-up flows: a virtual console that keeps a picture of
// the screen at every timed pause (messages that a later step wipes can still be
// checked), the program's handler table with the screens after start-up only
// noting that they were reached, and a Program on a World's folder using that console.
#include <cstdint>
#include <string>
#include <vector>

#include "core/program.h"
#include "platform/dos/dos_error.h"
#include "startup/main_loop.h"
#include "startup/setup.h"
#include "support/virtual_console.h"
#include "support/world.h"

namespace sk::test {

struct PauseShot {
  double seconds = 0;
  int64_t at_ms = 0;
  std::string row22;                        // row 22 as UTF-8
  platform::Cell cell;                      // the cell at row 22, column 4
  std::string screen;                       // the whole screen
  std::vector<platform::Cell> row22_cells;  // columns 1 to 80
  const platform::Cell& At22(int col) const { return row22_cells[static_cast<size_t>(col - 1)]; }
};

class ProbeConsole : public platform::VirtualConsole {
 public:
  void Pause(double seconds) override {
    std::vector<platform::Cell> cells;
    for (int c = 1; c <= platform::kCols; ++c) cells.push_back(CellAt(22, c));
    shots.push_back({seconds, NowMs(), RowUtf8(22), CellAt(22, 4), Dump(), std::move(cells)});
    VirtualConsole::Pause(seconds);
  }
  void Tone(int hz, int ticks) override {
    if (fail_tone != 0) throw dos::DosError(fail_tone, "tone");
    VirtualConsole::Tone(hz, ticks);
  }
  std::vector<PauseShot> shots;
  int fail_tone = 0;  // when not 0, every tone raises this error number
};

// Entry points reached that lie outside start-up (each ends the run at once).
inline std::vector<Entry>& Reached() {
  static std::vector<Entry> reached;
  return reached;
}

template <Entry E>
Entry NoteAndExit(Program& p) {
  Reached().push_back(E);
  return startup::ProgramExit(p);
}

// The program's own handler table, with every screen that lies outside start-up
// noted and ending the run instead.
inline startup::HandlerTable StartupHandlers() {
  using namespace startup;
  HandlerTable t = DefaultHandlers();
  auto set = [&t](Entry e, Handler h) { t[static_cast<size_t>(e)] = h; };
  set(Entry::kMainScreen, NoteAndExit<Entry::kMainScreen>);
  set(Entry::kTileBrowser, NoteAndExit<Entry::kTileBrowser>);
  set(Entry::kParamSelection, NoteAndExit<Entry::kParamSelection>);
  set(Entry::kPlay, NoteAndExit<Entry::kPlay>);
  set(Entry::kMaintenance, NoteAndExit<Entry::kMaintenance>);
  set(Entry::kPrintListing, NoteAndExit<Entry::kPrintListing>);
  return t;
}

// A Program on the World's folder, drawing on `con`.
struct ProbeWorld {
  explicit ProbeWorld(std::string_view extra_drives = {})
      : w(extra_drives), prog(con, *w.fs, *w.shell, *w.printer) {
    Reached().clear();
  }
  // The five files, empty, in the current directory (or some of them).
  void PutTools(const std::vector<std::string>& names = {"TESSARIN.EXE", "TESSTILE.ZIP",
                                                         "PKUNZIP.EXE", "PKZIP.EXE", "SORT.EXE"},
                std::string_view dir = ".") const {
    for (const auto& n : names) w.Write(std::string(dir) + "/" + n, "");
  }
  void Run(Entry first) { startup::RunFrom(prog, first, StartupHandlers()); }

  World w;
  ProbeConsole con;
  Program prog;
};

}  // namespace sk::test
