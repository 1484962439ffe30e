#pragma once
// Archive command lines, running a command, and the operation log ZIP.LOG.
#include <string_view>

#include "core/program.h"

namespace sk::archive {

// Sets the logging flag and the redirection suffix; with logging on, writes the
// ZIP.LOG header (site 0 on failure).
void StartLogging(Program& p, bool on);

// Hands one command line to the command interpreter and waits for it.
void RunCommand(Program& p, std::string_view command_line);

// With logging on: appends the named file to ZIP.LOG and deletes it when its name
// is "ZIP.OUT" in any case (site 8099). With logging off: nothing.
void LogAppend(Program& p, std::string_view file_name);

}  // namespace sk::archive
