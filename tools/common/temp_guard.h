#pragma once
// The one temporary file a stand-in is writing at a time, removed when a signal
// ends the program mid-write: SIGINT, SIGTERM, SIGHUP, SIGPIPE, and SIGXFSZ (a
// write past the file-size limit). A signal that was ignored when the program
// started stays ignored; the write then fails and the ordinary error path cleans up.
#include <string>

namespace sk::tools {

void GuardTempFile(const std::string& path);
void UnguardTempFile();

}  // namespace sk::tools
