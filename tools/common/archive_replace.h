#pragma once
// Replacing an archive file on the host: a temporary file beside it with a name
// that says whose it is ("TESSTILE.ZIP.pkzip-" and six characters, never a DOS
// name), locked for as long as its writer has it open, so that the next writer can
// tell an orphan (its writer was killed) from a file in use and remove it. The
// rename happens only when the archive at the path is still the one that was read.
#include <sys/stat.h>
#include <sys/types.h>

#include <ctime>
#include <string>

#include "platform/dos/temp_file.h"

namespace sk::tools {

// What tells a file's version apart: which file it is, its size and its time.
struct FileIdentity {
  bool exists = false;
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  timespec mtime{};
};
FileIdentity IdentityOf(const struct stat& st);
FileIdentity IdentityOfPath(const std::string& path);  // exists false when it cannot be read
bool SameVersion(const FileIdentity& a, const FileIdentity& b);

// The new copy being written: open for writing, locked, removed on failure and on
// the signals that end the program.
using Replacement = dos::host::TempFile;

// Creates the temporary file for `archive_path` in its folder and guards it against
// signals. False (errno set) when it cannot.
bool BeginReplacement(const std::string& archive_path, Replacement& r);

enum class ReplaceResult { kDone, kFailed, kChanged, kGroupNotKept };
// Gives the temporary file the archive's group, owner (when run as root) and
// permissions (a new archive: 0666 less the umask), flushes it, and renames it over
// `archive_path` when the file there is still `read` (for `read.exists` false: still
// no file). kFailed and kGroupNotKept (the writer may not give the archive's group)
// leave errno; every result but kDone removes the temporary file and leaves the
// archive untouched.
ReplaceResult FinishReplacement(Replacement& r, const std::string& archive_path,
                                const FileIdentity& read);

// "its group cannot be kept for the new copy: REASON", for kGroupNotKept.
std::string GroupNotKept(int error);

// Removes the temporary files of `archive_path` whose writers have ended. Called by
// a writer that holds the archive's lock.
void RemoveOrphanedReplacements(const std::string& archive_path);

}  // namespace sk::tools
