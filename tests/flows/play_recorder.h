#pragma once
// Runs entry points through the real main loop and trap, and takes pictures of the
// screen and the folder on the way: the browser is where a flow under test ends
// (its picture is taken and the program leaves), and any other entry point can be
// watched by a snapshot taken just before it runs.
#include <map>
#include <string>
#include <vector>

#include "core/entry.h"
#include "core/program.h"
#include "platform/screen/text_grid.h"
#include "startup/main_loop.h"
#include "support/world.h"

namespace sk::test {

struct Snapshot {
  platform::TextGrid grid;
  std::vector<std::string> files;  // the current directory's files, sorted
  int64_t ms = 0;                  // the virtual clock
  std::string active_param_line;
  std::map<std::string, std::string> contents;  // of the files named in Recording::read
};

struct Recording {
  World* world = nullptr;
  startup::HandlerTable real{};
  std::map<Entry, std::vector<Snapshot>> seen;
  bool reached_browser = false;
  Snapshot at_browser;            // just before the browser would run
  Snapshot at_exit;               // just before program exit clears the screen
  std::vector<std::string> read;  // files (relative host names) whose bytes each snapshot keeps
};

inline Recording& Rec() {
  static Recording r;
  return r;
}

inline Snapshot Take(Program& p) {
  Snapshot s;
  s.grid = p.con.Grid();
  s.files = Rec().world->Files();
  s.active_param_line = p.setup.active_param_line;
  for (const std::string& f : Rec().read)
    if (Rec().world->Exists(f)) s.contents[f] = Rec().world->Read(f);
  if (auto* vc = dynamic_cast<platform::VirtualConsole*>(&p.con)) s.ms = vc->NowMs();
  return s;
}

template <Entry E>
Entry Watch(Program& p) {
  Rec().seen[E].push_back(Take(p));
  return Rec().real[static_cast<size_t>(E)](p);
}

inline Entry BrowserReached(Program& p) {
  Rec().reached_browser = true;
  Rec().at_browser = Take(p);
  return Entry::kProgramExit;
}

inline Entry ExitWatched(Program& p) {
  Rec().at_exit = Take(p);
  return startup::ProgramExit(p);
}

// The real handlers, with the browser ending the run and program exit watched.
inline startup::HandlerTable RecordingHandlers(World& w) {
  Recording& r = Rec();
  r = Recording{};
  r.world = &w;
  r.real = startup::DefaultHandlers();
  startup::HandlerTable t = r.real;
  t[static_cast<size_t>(Entry::kTileBrowser)] = BrowserReached;
  t[static_cast<size_t>(Entry::kProgramExit)] = ExitWatched;
  return t;
}

template <Entry E>
void WatchEntry(startup::HandlerTable& t) {
  t[static_cast<size_t>(E)] = Watch<E>;
}

// Text of a row of a snapshot, as UTF-8.
inline std::string RowOf(const Snapshot& s, int row, int col = 1, int len = platform::kCols) {
  return platform::Cp437ToUtf8(s.grid.Text(row, col, len));
}

}  // namespace sk::test
