#pragma once
// The user's own files in the work folder: the manager's own files, which no tile
// set's name ever reaches, and the user's files of a set's names, moved out of an
// extraction's way and put back afterwards. Every move is written to a journal in
// the work folder before it is made, so that a manager ended half way (a signal,
// a power cut) has the files put back by the next one.
#include <string>
#include <string_view>
#include <vector>

#include "core/program.h"

namespace sk::archive {

// The journal of the files moved aside.
inline constexpr std::string_view kJournal = "SELKORAN.JNL";

// True for a file the manager itself works with in the work folder (the archive,
// the setup and parameter files, the log, the work files, the journal, the five
// programs): a tile set's files never take its name, and it is never moved
// aside, deleted or copied out as one of them. The name in any case, without a
// folder.
bool IsOwnFile(std::string_view name);

// What stands under a file's own name when it is put back:
enum class AsideKind {
  kArchiveCopy,  // a copy extracted from the archive, which goes
  kKeep,         // a file that may be the only copy of a member: both stay
};

// Moves the user's files of these names in the current directory (those that
// exist) aside under free "~SKnnnnn" names that `set_name` + ".*" does not match,
// each recorded in the journal first. A failure puts back what was moved and is
// raised.
void MoveAside(Program& p, const std::vector<std::string>& names, std::string_view set_name,
               AsideKind kind);

// Gives every file of the journal its own name again and removes the journal (a
// file that cannot go back stays in it for the next try). Returns the names
// (aside name, own name) of files that stay aside because a file to keep has
// their name. No journal: nothing to do.
std::vector<std::pair<std::string, std::string>> PutBack(Program& p);

}  // namespace sk::archive
