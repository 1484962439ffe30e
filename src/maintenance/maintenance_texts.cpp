/*
 * Chooses the wording and box position for each maintenance operation, and handles the typed
 * directory in two stages. PathRefused must pass the text first, since NormaliseSourceDirectory
 * checks nothing and only shapes it into a prefix that file names are appended to.
 */
#include "maintenance/maintenance_texts.h"

#include <cctype>

#include "maintenance/maintenance.h"
#include "platform/dos/dos_names.h"
#include "platform/shell/command_word.h"

namespace sk::maintenance {

OperationTexts TextsFor(MaintOperation operation, std::string_view name, bool builtin_entry) {
  OperationTexts t;
  const std::string set(name);
  if (operation != MaintOperation::kRemove) {
    const bool append = operation == MaintOperation::kAppend;
    t.verb = append ? "append" : "replace";
    t.second_line = "with current *.TIL & *.ARG files...";
    t.path_target = "*.TIL/ARG";
    t.removal_subject = append ? "" : "all files";
    t.path_top = append ? 18 : 17;
    return t;
  }
  t.verb = "remove from";
  t.refused = builtin_entry;
  t.second_line = builtin_entry ? kCannotRemove : "         Tilename: " + set;
  t.path_target = "copy " + set;
  t.removal_subject = set;
  t.path_top = 17;
  return t;
}

bool PathRefused(std::string_view typed) {
  // Wildcards and quotes name no directory, and neither do control characters or a
  // ":" anywhere but after a leading drive letter.
  if (!shell::FitsOneCommandWord(typed, "*?\"")) return true;
  const std::string path = dos::Trim(typed);
  for (size_t i = 0; i < path.size(); ++i) {
    // Unsigned, so that a byte above 127 is not negative and taken for a control character.
    const unsigned char c = static_cast<unsigned char>(path[i]);
    if (c < 32 || c == 127) return true;
    // Positions count after trimming: " A:\X" has its colon at index 1 and passes, while "AB:" has
    // it at 2 and is refused.
    if (c == ':' && (i != 1 || !std::isalpha(static_cast<unsigned char>(path[0])))) return true;
  }
  return false;
}

std::string NormaliseSourceDirectory(std::string_view typed) {
  std::string dir = dos::ToUpper(dos::Trim(typed));
  // Empty stays empty, so that a file name appended to it means the current directory; a lone "\"
  // would mean the root.
  if (dir.empty()) return dir;
  // "b" becomes "B:\", but "g" becomes "G\", a directory of that name.
  if (dir.size() == 1 && dir[0] >= 'A' && dir[0] <= 'F') dir += ':';
  if (dir.back() != '\\') dir += '\\';
  return dir;
}

}  // namespace sk::maintenance
