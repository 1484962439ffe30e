#pragma once
// The archive file under libzip: a libzip source of our own, so that replacing the
// archive is ours to make safe and fast. Reads go through a large read-ahead
// buffer from the locked archive; a rewrite goes to a temporary file beside it
// (see archive_replace.h), written in large blocks, flushed to disk, given the
// archive's permissions and renamed over the archive only when the archive is still
// the one that was read. Bytes before the first member are written back in front
// of the new copy, its offsets moved to match, and the copy is checked before the
// rename. A failed rewrite removes the temporary file; so does
// SIGINT, SIGTERM, SIGHUP, SIGPIPE or SIGXFSZ arriving mid-write.
#include <zip.h>

#include <string>

#include "common/archive_replace.h"

namespace sk::tools {

// What the source learnt of a rewrite it did not make: the archive had changed, or
// it could not be rewritten safely (the sentence says why).
struct ReplaceOutcome {
  bool changed = false;
  std::string refused;
};

// libzip's words for its error `code`.
std::string LibzipMessage(int code);

// A source for `host_path`, read through `locked_fd` (the locked archive, -1 when
// it does not exist yet: libzip then makes a new archive when asked to create
// one). `read_version` is the archive as locked, `outcome` (may be null) learns why
// a rewrite was refused. Returns null and sets `error` on failure.
zip_source_t* ArchiveFileSource(const std::string& host_path, int locked_fd,
                                const FileIdentity& read_version, ReplaceOutcome* outcome,
                                zip_error_t* error);

}  // namespace sk::tools
