#pragma once
// The archive file under libzip: a libzip source of our own, so that replacing the
// archive is ours to make safe and fast. Reads go through a large read-ahead
// buffer; a rewrite goes to a temporary file in the archive's folder ("NAME.ZIP."
// and six characters, never a DOS name), written in large blocks, flushed to disk,
// given the archive's permissions and only then renamed over the archive. A failed
// rewrite removes the temporary file; so does SIGINT, SIGTERM, SIGHUP or SIGXFSZ
// arriving mid-write (unless the signal was ignored when the program started).
#include <zip.h>

#include <string>

namespace sk::tools {

// A source for `host_path`, which need not exist yet (libzip then makes a new
// archive when asked to create one). Returns null and sets `error` on failure.
zip_source_t* ArchiveFileSource(const std::string& host_path, zip_error_t* error);

}  // namespace sk::tools
