#pragma once
// Finding the folder of the bundled stand-in programs (drive Z:) next to the
// manager's own executable, in the build tree and in the installed layout alike.
#include <string>

namespace sk::platform {

// The host folder of the manager's own executable ("/proc/self/exe", else argv[0]).
std::string OwnExecutableDir(const char* argv0);

// The Z: folder: "zdrive" beside the executable (build tree), else
// "../lib/selkoran/zdrive" or "../lib/<arch>/selkoran/zdrive" (installed). When
// none is there, the build-tree place is returned, so that Z: is "not ready".
std::string FindZDrive(const char* argv0);
// The same search, from a given folder of the executable.
std::string FindZDriveFrom(const std::string& exe_dir);

}  // namespace sk::platform
