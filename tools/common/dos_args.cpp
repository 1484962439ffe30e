/*
 * Splits a command line into option letters, an archive name and patterns, with one index carried
 * through argv from stage to stage. HasOption searches the collected letters, which are stored in
 * upper case, so it has to be asked for an upper case letter.
 */
#include "common/dos_args.h"

#include <cctype>

#include "common/tool_error.h"

namespace sk::tools {

ArchiveCommand ParseArchiveCommand(int argc, char** argv, std::string_view allowed) {
  ArchiveCommand cmd;
  int i = 1;
  for (; i < argc; ++i) {
    std::string_view word = argv[i];
    if (word.empty()) continue;  // two blanks in a row
    if (word[0] != '-') break;
    if (word.size() == 1) throw ToolError(status::kUsage, "Missing option letter after \"-\"");
    for (char c : word.substr(1)) {
      char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      if (allowed.find(u) == std::string_view::npos)
        throw ToolError(status::kUsage, "Unknown option: -" + std::string(1, c));
      // "-ab -C" gives "ABC"; a repeated letter is kept twice.
      cmd.options += u;
    }
  }
  if (i < argc) cmd.archive = argv[i++];
  for (; i < argc; ++i)
    if (argv[i][0] != '\0') cmd.patterns.emplace_back(argv[i]);
  return cmd;
}

bool HasOption(const ArchiveCommand& cmd, char letter) {
  return cmd.options.find(letter) != std::string::npos;
}

}  // namespace sk::tools
