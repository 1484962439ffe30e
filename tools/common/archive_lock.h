#pragma once
// Keeps the programs that use one archive apart: a writer (PKZIP) holds an
// exclusive lock on the archive from reading it until the rename of its new copy,
// readers (PKUNZIP) hold a shared one. The locks are flock locks, which the kernel
// drops when a program ends, however it ends. A writer that creates the archive
// first makes it as an empty file (which reads as an archive of no members) and
// locks that; the empty file goes again when the writer fails.
//
// A program that finds the lock taken says so and waits, up to SELKORAN_LOCK_WAIT
// seconds (60 when unset; 0 tries once), then gives up with a message. An archive
// that other programs make or replace again and again is given up after a bound
// number of tries, never tried for ever.
#include <string>

#include "common/archive_replace.h"

namespace sk::tools {

// Throws ToolError (kNoArchive, "Archive not found: NAME (a link to TARGET, which
// does not exist)") when `path` is a symbolic link to nothing.
void ThrowIfDanglingLink(const std::string& path, const std::string& dos_name);

class ArchiveLock {
 public:
  enum class Mode { kShared, kExclusive };

  ArchiveLock() = default;
  ~ArchiveLock();
  ArchiveLock(const ArchiveLock&) = delete;
  ArchiveLock& operator=(const ArchiveLock&) = delete;
  ArchiveLock(ArchiveLock&& o) noexcept;
  ArchiveLock& operator=(ArchiveLock&& o) noexcept;

  // Locks the archive at host path `path` (a link already followed). Without an
  // archive there, `create` makes the empty one and locks it; otherwise nothing is
  // locked and identity().exists is false. Throws ToolError when the wait is over
  // or the archive cannot be opened.
  static ArchiveLock Take(const std::string& path, const std::string& dos_name, Mode mode,
                          bool create);

  int fd() const { return fd_; }  // the locked archive, open for reading; -1 without one
  const FileIdentity& identity() const { return identity_; }  // the archive as locked
  bool created() const { return created_; }  // the empty file was made for this writer

 private:
  void Release();
  std::string path_;
  int fd_ = -1;
  bool created_ = false;
  FileIdentity identity_;
};

}  // namespace sk::tools
