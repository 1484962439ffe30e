#pragma once
// Small host helpers shared by the DOS file layer: whole reads and writes that
// survive EINTR and short transfers, and atomic replacement of a file.
#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>

namespace sk::dos::host {

// Joins a host folder and one entry name.
std::string Join(const std::string& dir, std::string_view name);
std::string BaseName(const std::string& path);
std::string DirName(const std::string& path);

// Writes every byte; returns false with errno set on failure. Async-signal-safe.
bool WriteAll(int fd, std::string_view bytes);
// Reads the whole of an open descriptor; returns false with errno set on failure.
bool ReadToEnd(int fd, std::string& out);

// Opens a host file for reading and throws the DOS error of the failure
// (a folder is 75).
int OpenForRead(const std::string& path);

// Replaces `target` atomically: `fill` writes the new content into a temporary
// file beside it, which is flushed to disk and renamed over the target. On any
// failure the temporary file is removed, the target is left as it was, and the
// DOS error is thrown. `new_mode` is used when the target does not exist yet
// (0 means 0666 less the umask). A `durable` replace also flushes the file and
// the folder to disk; a work file read back and deleted at once needs no flush.
void ReplaceAtomically(const std::string& target, const std::function<void(int fd)>& fill,
                       mode_t new_mode = 0, bool durable = true);

}  // namespace sk::dos::host
