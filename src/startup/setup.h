#pragma once
// The setup file, the TESSARIN.PRM reading, the five-file check and the setup screen.
#include <string>
#include <string_view>
#include <vector>

#include "core/program.h"

namespace sk::startup {

Entry SetupFileReading(Program& p);   // site 30/35
Entry PrmReading(Program& p);         // site 45
Entry FiveFileCheck(Program& p);      // site 48/50, from file 1
Entry PathSearch(Program& p);         // site 5000, for p.setup.check_file from p.setup.check_dir
Entry NextPathDirectory(Program& p);  // site 5010
Entry SetupForPaths(Program& p);
Entry SetupForParams(Program& p);
Entry SetupScreen(Program& p);  // site 6000..6400

std::string NormaliseSetupPath(std::string_view typed);  // site 6300 rules

// The five paths of the setup file's lines: each trimmed of spaces and upper-cased,
// lines after the fifth ignored. Fewer than five lines raise 62 (past the end).
std::vector<std::string> ParseSetupLines(const std::vector<std::string>& lines);

// "C:" and "\GAMES" of the platform's current drive and directory.
std::string CurrentDrive(Program& p);
std::string CurrentDirectory(Program& p, std::string_view drive);

}  // namespace sk::startup
