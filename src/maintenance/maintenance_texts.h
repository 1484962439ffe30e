#pragma once
// The pure pieces of archive maintenance: the texts of each operation and the rule
// for a typed path.
#include <string>
#include <string_view>

#include "core/browse_result.h"

namespace sk::maintenance {

struct OperationTexts {
  std::string verb;             // "This will " + verb + " TESSTILE.ZIP"
  std::string second_line;      // row 20 of the confirmation
  std::string path_target;      // "Enter Drive & Path to " + path target
  std::string removal_subject;  // "Removing " + subject + " from TESSTILE.ZIP"; empty for an append
  int path_top = 17;            // top row of the path box
  bool refused = false;         // a removal of the built-in set
};

inline constexpr const char* kCannotRemove = "        Cannot Remove TESSARIN";

// `name` is the highlighted tile set; `builtin_entry` true when entry 1 is highlighted.
OperationTexts TextsFor(MaintOperation operation, std::string_view name, bool builtin_entry);

// A typed path that cannot go into a command line: "<", ">" or "|" anywhere, or a
// blank between its characters (a DOS path holds none, and a blank would split the
// command line into two operands). Blanks at either end are trimmed and allowed.
// Also refused: what no DOS path holds and the directory probe could only take for
// a bad name ("*", "?", a quote, a control character, a ":" that does not follow a
// leading drive letter), so that a typing mistake is asked again, not fatal.
bool PathRefused(std::string_view typed);

}  // namespace sk::maintenance
