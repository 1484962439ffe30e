#pragma once
// The one temporary file a stand-in is writing at a time, removed when a signal
// ends the program mid-write: SIGINT, SIGTERM, SIGHUP, SIGPIPE, and SIGXFSZ (a
// write past the file-size limit). A signal that was ignored when the program
// started stays ignored; the write then fails and the ordinary error path cleans up.
//
// Every temporary file is also locked (flock) for as long as its writer has it open,
// so that a later run can tell an orphan, whose writer was killed, from a file in
// use, and remove it.
#include <string>

namespace sk::tools {

void GuardTempFile(const std::string& path);
void UnguardTempFile();

// Creates a temporary file from `path` (ending in "XXXXXX", replaced by the name
// made), open for writing, locked and guarded. Returns -1 with errno set on failure.
int CreateTempFile(std::string& path);

// Removes the regular files of `folder` named `prefix` and six more characters
// whose writers have ended.
void RemoveOrphanedTemps(const std::string& folder, const std::string& prefix);

}  // namespace sk::tools
