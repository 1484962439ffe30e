#pragma once
// Which archive members a name on the command line of PKZIP -D or PKUNZIP picks.
// Both programs use this one rule, so that what an extraction wrote and what a
// deletion removes are always the same members.
//
// A pattern without a folder picks, by the DOS wildcard rules, only the members
// stored without a folder under a plain DOS name. Every other member (one inside a
// folder, a folder entry, a name longer than 8.3, "..", blanks at an end) is picked
// only by the all-files patterns "*" and "*.*", so "*.*" still empties an archive.
// A pattern with a folder ("BACKUP\*.TIL") picks the members of that folder the
// same way, and "BACKUP\*.*" everything in it. A drive in front is ignored.
#include <string>
#include <string_view>
#include <vector>

namespace sk::tools {

bool PatternPicks(std::string_view pattern, std::string_view stored_name);
bool AnyPatternPicks(const std::vector<std::string>& patterns, std::string_view stored_name);

// The stored name's folder part ("BACKUP/OLD/" of "BACKUP/OLD/A.TIL"), empty for a
// member stored without a folder.
std::string_view FolderPart(std::string_view stored_name);

}  // namespace sk::tools
