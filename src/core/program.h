#pragma once
// The one program state object: the platform services the manager works through
// and every piece of process-wide state, grouped by the subsystem that owns it.
// Nothing else in the manager holds mutable state that outlives a call.
#include <array>
#include <string>
#include <vector>

#include "console/ui.h"
#include "core/browse_result.h"
#include "core/entry.h"
#include "core/sort_order.h"
#include "core/tools.h"
#include "platform/dos/dos_fs.h"
#include "platform/printer/printer.h"
#include "platform/screen/console.h"

namespace sk::shell {
class Interpreter;  // only the steps that run commands need the whole of it
}

namespace sk {

inline constexpr int kMaxEntries = 400;
inline constexpr int kMaxPathDirs = 30;

// One entry of the tile index: all empty for an entry not in use.
struct TileEntry {
  bool has_arg = false;  // the set has an argument file, shown as "*"
  std::string number;    // right-aligned in 3 characters
  std::string name;
  std::string date;  // YYMMDD
};

struct TileIndex {
  std::array<TileEntry, kMaxEntries> entries{};  // entry n is entries[n - 1]
  int count = 0;                                 // the entry count
  int last_window = 0;                           // (count - 1) / 15
  int sets_found = 0;  // tile sets the last load met, those beyond the 400 included
  // Entry n (1-based); a number outside 1..400 reads as an empty entry.
  const TileEntry& At(int n) const;
  TileEntry& Mutable(int n) { return entries[static_cast<size_t>(n - 1)]; }
};

struct OptionRow {
  std::string sw;  // the switch cell; row J holds the colour switch text
  bool on = false;
  std::string value;  // while on, what a row that takes a value holds (board, time, file)
};

// --- start-up and main loop ---
struct RunState {
  std::string command_line;  // upper case
  bool colour_display = true;
  std::vector<std::string> path_dirs;  // the PATH directory table, each ending in "\"
  bool keep_index = false;             // the main screen shows the index as it is
  std::string current_tile_set;
  int exit_status = 0;       // 0 for a normal exit, non-zero after a failure
  std::string last_command;  // the last command line run, for its failure's words
};

// --- error trap (the site number it decides by is Program::site) ---
struct TrapState {
  int failure = 0;  // error number of a failure raised while the trap worked (0: none)
  // The failure that ended the program (error 0: none), and why in words, for the
  // line written once the terminal is restored.
  int ending_error = 0;
  int ending_site = 0;
  std::string ending_cause;
};

// --- setup file and file locations ---
// What the setup screen is entered for: the five tool paths, or passing on to the
// parameter file selection (after the colours or the statistics program).
enum class SetupMode { kPaths, kParams };

struct SetupState {
  ToolTable tool_paths;
  ToolTable saved_paths;  // the copy taken when the setup screen opens
  std::string prm_line;
  std::string active_param_line;
  bool prm_active = false;
  SetupMode mode = SetupMode::kPaths;
  bool forced = false;
  int current_field = 1;
  int previous_field = 0;
  int check_file = 1;  // the five-file check: the file being looked for (1-5)
  int check_dir = 1;   // and the PATH directory being tried (1-based)
};

// --- external commands and the operation log ---
struct LogState {
  bool enabled = false;
  std::string redirection_suffix = " > nul";
};

// --- the tile index: its rebuild and load, its order and the highlighted entry ---
struct IndexState {
  bool add_request = false;
  std::string source_directory;
  bool builtin_arg_flag = false;
  TileIndex tiles;
  // The selection: the browser moves it, and the steps that act on "the
  // highlighted set" (maintenance, the option editor, the play) read it here.
  SortOrder sort_order = SortOrder::kByName;
  int current_entry = 1;  // entry n of `tiles`
};

// --- archive maintenance (kept across its entry points) ---
struct MaintState {
  MaintOperation operation = MaintOperation::kAppend;
  bool confirmed = false;  // the confirmation was answered Y
  std::string name;        // the tile set to remove
};

// --- parameter files ---
// The parameter file of a tile set being edited: its argument file NAME.ARG or
// its NAME.PRM; unset before the choice.
enum class ParamFileKind { kUnset, kArg, kPrm };

struct ParamsState {
  std::array<OptionRow, 11> options{};
  int background_colour = 0;
  int mouse_colour = 0;
  std::string tile_name;  // the highlighted tile set's name
  ParamFileKind file_kind = ParamFileKind::kUnset;
  bool options_loaded = false;
  bool updating = false;  // the file was read, so saving says "Updating", else "Adding"
};

struct Program {
  Program(platform::Console& console, dos::DosFs& dos_fs, shell::Interpreter& interpreter,
          platform::Printer& list_printer)
      : con(console), fs(dos_fs), shell(interpreter), printer(list_printer), ui(console) {}

  // --- platform services ---
  platform::Console& con;
  dos::DosFs& fs;
  shell::Interpreter& shell;
  platform::Printer& printer;

  // --- console: mouse driver layer, colour map ---
  console::Ui ui;

  // The site number of the step that is running. Every step writes it and the
  // error trap decides by it, so it belongs to no one subsystem.
  int site = 0;

  RunState run;
  TrapState trap;
  SetupState setup;
  LogState log;
  IndexState index;
  MaintState maint;
  ParamsState params;
};

}  // namespace sk
