#pragma once
// A host file as the data of a new member, read only when the archive is written.
// Unlike libzip's own file source, a failure names the file: the first source that
// fails records its name and reason in the SourceFailure shared by all of them, so
// that the writer can say which file kept the archive from changing.
#include <zip.h>

#include <string>

namespace sk::tools {

struct SourceFailure {
  std::string shown;  // the file's name as the user gave it; empty while none failed
  int error = 0;      // errno
};

// Checks that the file at `host` can be opened and read as a regular file: false
// with errno set (EISDIR for anything but a regular file) when it cannot.
bool CheckReadable(const std::string& host);

// A source for the file at `host`, shown as `shown`; `failure` outlives it. Null
// (with `za`'s error set) when libzip cannot make one.
zip_source_t* SourceFile(zip_t* za, const std::string& host, const std::string& shown,
                         SourceFailure* failure);

}  // namespace sk::tools
