#pragma once
// DOS names given on a stand-in's command line, turned into host paths the way the
// manager's own file layer does: drive letters (C: the host root, Z: the folder of
// the stand-in programs, more from SELKORAN_DRIVES), "\" or "/" between
// components, "." and "..", and case-insensitive matching of existing names (an
// exact match wins; a name that matches nothing is used as written).
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace sk::tools {

using Drives = std::map<char, std::string>;  // upper-case letter -> host folder

// C: = "/", Z: = `zdrive`, then the entries of `selkoran_drives` ("A=/media/floppy;D=/srv"),
// which may remap C: or Z: too. `selkoran_drives` may be null.
Drives MakeDrives(const std::string& zdrive, const char* selkoran_drives);

// The drives as the running program sees them (its own folder is Z:).
Drives DrivesFromEnvironment();

struct HostPath {
  std::string path;     // the host path; for a missing last name, the path it would be created as
  bool exists = false;  // the last component exists (file or folder)
  bool is_dir = false;
};

// Resolves a DOS name. The current drive is the one whose folder holds the
// current directory (the interpreter runs a program in the current drive's
// current directory). A relative name on it is taken from the current directory,
// an absolute one ("\TILES") from its root; another drive's relative names start
// at its root. Throws ToolError for an unmapped drive or a
// folder on the way that does not exist.
HostPath ResolveDosName(const Drives& drives, std::string_view dos_name);

// The existing entry of `folder` whose name equals `name` ignoring case (an exact
// match wins, otherwise the first in byte order); empty when there is none.
std::string FindCaseVariant(const std::string& folder, std::string_view name);

// A file specification split into its resolved folder and its last component
// (the wildcard pattern or plain name). "TILES\" and "A:" name every file ("*.*").
struct SpecParts {
  std::string folder;   // host folder
  std::string pattern;  // as written
};
SpecParts SplitSpec(const Drives& drives, std::string_view dos_spec);

// The regular files of `folder` whose names match the DOS pattern, in byte order
// of their host names.
std::vector<std::string> MatchFiles(const std::string& folder, std::string_view pattern);

// The last component of a DOS or host path ("\" and "/" both separate, and a drive
// prefix is dropped).
std::string_view LastComponent(std::string_view path);

// The archive name as a DOS tool takes it: ".ZIP" appended when its last
// component has no extension.
std::string WithZipExtension(std::string_view dos_name);

}  // namespace sk::tools
