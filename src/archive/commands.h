#pragma once
// Archive command lines, running a command, and the operation log ZIP.LOG.
#include <string>
#include <string_view>

#include "core/program.h"

namespace sk::archive {

// Sets the logging flag and the redirection suffix; with logging on, writes the
// ZIP.LOG header (site 0 on failure).
void StartLogging(Program& p, bool on);

// Line 1 of ZIP.LOG for the clock `now`, rounded to the nearest second.
std::string LogHeader(const platform::DosDateTime& now);

// Hands one command line to the command interpreter and waits for it.
void RunCommand(Program& p, std::string_view command_line);

// With logging on: appends the named file to ZIP.LOG and deletes it when its name
// is "ZIP.OUT" in any case (site 8099). With logging off: nothing.
void LogAppend(Program& p, std::string_view file_name);

}  // namespace sk::archive
