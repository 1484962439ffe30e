#pragma once
// The one recipe for writing a file that must never be seen half-written: a
// temporary file beside it, written, flushed and renamed over it. The temporary
// file is removed on every failure, and by every ending signal that comes
// mid-write (it is on the ending list of platform/signals while it exists). A
// write past the file-size limit or into a closed pipe fails (EFBIG, EPIPE) once
// the program's endings are installed, and the ordinary error path removes it.
//
// The temporary file is also locked (flock) for as long as its writer has it open,
// so that a later run can tell an orphan, whose writer was killed, from a file in
// use, and remove it (RemoveOrphanedTemps).
#include <sys/types.h>

#include <string>
#include <string_view>

#include "platform/signals/endings.h"

namespace sk::dos::host {

class TempFile {
 public:
  TempFile() = default;
  ~TempFile() { Abandon(); }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  // Creates the file from `path_template` (ending in "XXXXXX", replaced by the name
  // made): open for writing, close-on-exec, locked and guarded. False with errno set.
  bool Create(std::string path_template);
  int fd() const { return fd_; }
  const std::string& path() const { return path_; }
  bool open() const { return fd_ >= 0; }

  // Flushes the file to disk; false with errno set.
  bool Sync();
  // Renames the file over `target`: from then on it is the target and no longer
  // removed. The descriptor, and so the lock, stays open until Close() or the
  // destructor. False with errno set; the file is then still the temporary one.
  bool RenameOver(const std::string& target);
  // Closes the descriptor: false with errno set when the close reports a failure
  // (a file not yet renamed stays, to be renamed or abandoned).
  bool Close();
  // Closes the descriptor and removes a file not yet renamed into place.
  void Abandon();

 private:
  int fd_ = -1;
  std::string path_;  // empty once renamed or removed
  signals::RemovedOnEnding on_ending_;
};

// Removes the regular files of `folder` named `prefix` and six more characters
// whose writers have ended (no one holds their lock).
void RemoveOrphanedTemps(const std::string& folder, std::string_view prefix);

// Flushes a folder to disk, so that a rename in it lasts; a folder that cannot be
// synced is no failure.
void SyncFolder(const std::string& folder);

// Writes every byte at `offset` (pwrite); false with errno set (ENOSPC when the
// file takes no more).
bool WriteAllAt(int fd, std::string_view bytes, off_t offset);

}  // namespace sk::dos::host
