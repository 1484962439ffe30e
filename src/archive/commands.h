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

// The extraction of one tile set's files: unzip_path + "PKUNZIP " + options +
// archive_path + "TESSTILE " + name + ".*" + the redirection suffix. `options`
// is empty or ends in a blank ("-O ").
std::string TileSetExtractCommand(std::string_view unzip_path, std::string_view options,
                                  std::string_view archive_path, std::string_view name,
                                  std::string_view redirection_suffix);

}  // namespace sk::archive
