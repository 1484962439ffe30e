// The command lines of the index rebuild, built from the tool path table.
#include <array>
#include <string>
#include <string_view>

#include "archive/index.h"

namespace sk::archive {

namespace {

// Tool path table rows.
constexpr int kArchiveRow = 1;
constexpr int kPkunzipRow = 2;
constexpr int kPkzipRow = 3;
constexpr int kSortRow = 4;

using ToolPaths = std::array<std::string, kToolCount>;

// Rows count from 0 and are not range-checked. The reference points into the caller's table, so
// nothing is copied.
const std::string& Tool(const ToolPaths& paths, int row) { return paths[static_cast<size_t>(row)]; }

}  // namespace

RebuildCommands MakeRebuildCommands(const ToolPaths& tool_paths, std::string_view source_directory,
                                    std::string_view redirection_suffix) {
  // The closing blank parts the archive name from the source directory that follows. The path is
  // joined as it stands and must bring its own backslash: "C:\ARC\" gives "C:\ARC\TESSTILE ".
  const std::string archive = Tool(tool_paths, kArchiveRow) + "TESSTILE ";
  const std::string add =
      Tool(tool_paths, kPkzipRow) + "PKZIP -A " + archive + std::string(source_directory);
  // Copied because a string_view cannot be joined to a std::string with +.
  const std::string suffix(redirection_suffix);
  return RebuildCommands{
      add + "*.TIL" + suffix,
      add + "*.ARG" + suffix,
      Tool(tool_paths, kPkunzipRow) + "PKUNZIP -V " + Tool(tool_paths, kArchiveRow) +
          "TESSTILE  > TS.LST",
      Tool(tool_paths, kSortRow) + "SORT /+61 < TS.LST > TS.WRK",
  };
}

}  // namespace sk::archive
