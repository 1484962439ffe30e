#pragma once
// Command lines of the archive stand-ins: option words first (each "-" followed by
// one or more option letters, any case), then the archive, then file
// patterns. Every word after the archive is a pattern, even one that begins
// with "-".
#include <string>
#include <string_view>
#include <vector>

namespace sk::tools {

struct ArchiveCommand {
  std::string options;  // the option letters given, upper case, in order
  std::string archive;  // empty when none was given
  std::vector<std::string> patterns;
};

// `allowed` holds the accepted option letters (upper case). Throws ToolError
// (kUsage) for a letter outside it or an option word with no letter.
ArchiveCommand ParseArchiveCommand(int argc, char** argv, std::string_view allowed);

bool HasOption(const ArchiveCommand& cmd, char letter);

}  // namespace sk::tools
