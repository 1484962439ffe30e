#pragma once
// Start-up, the main loop's entry points and the loop that runs entry points one
// after the other, handing every failure to the error trap.
#include <array>
#include <string>
#include <vector>

#include "core/browse_result.h"
#include "core/entry.h"
#include "core/program.h"

namespace sk::startup {

using Handler = Entry (*)(Program&);
using HandlerTable = std::array<Handler, static_cast<size_t>(Entry::kCount)>;

// Every entry point mapped to the function that runs it.
HandlerTable DefaultHandlers();

// Runs entry points from `first` until program exit. A DosError raised by a step
// goes to the trap with Program::site; the trap names the entry point that follows.
void RunFrom(Program& p, Entry first, const HandlerTable& handlers);

Entry StartUp(Program& p);      // the start sequence; ends at the setup file reading
Entry MainScreen(Program& p);   // site 65
Entry TileBrowser(Program& p);  // site 70: browser, then the dispatch of what it ended with
Entry ProgramExit(Program& p);

// Where the program goes on after the browser: the step of its command, or the
// play of the chosen tile set.
Entry DispatchBrowseResult(Program& p, const BrowseResult& result);

// Splits a PATH value into the PATH directory table (at most 30 entries, each
// ending in "\").
std::vector<std::string> SplitPath(const std::string& path);

}  // namespace sk::startup
