#pragma once
// DOS names given on a stand-in's command line, through the manager's own file
// layer (dos::DosFs): the drives the manager passes on in SELKORAN_DRIVES (C: the
// host root unless mapped, Z: the folder of the stand-in programs), standing on
// the drive and folder the program was started in. Its failures become ToolErrors
// in the stand-ins' words.
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos_fs.h"

namespace sk::tools {

// The file layer as the running program sees it: its own folder is Z:, and the
// current drive is the one whose folder holds the current directory most closely
// (the interpreter runs a program in the current drive's current directory), so
// relative names start there, "\TILES" at that drive's root, and another drive's
// relative names at its own root.
dos::DosFs FilesFromEnvironment();

// Resolves a DOS name. Throws ToolError: "Drive Q: is not ready" for an unmapped
// drive, "Path not found: NAME" for a folder on the way that does not exist, and
// "NAME is a device, not a file" for NUL, PRN and LPT1.
dos::Resolved ResolveName(const dos::DosFs& fs, std::string_view dos_name);

// The files a pattern names: the regular files of its folder whose
// names match its last component ("TILES\" and "A:" name every file, a plain name
// of a folder too; a plain file name picks that file, an exact match winning over
// other cases), in DOS order. Throws as ResolveName does, and "Cannot read NAME:
// reason (host path)" for a folder that cannot be read to its end.
struct FileSet {
  std::string folder;              // host folder
  std::vector<std::string> names;  // host names in it
};
FileSet FilesNamedBy(const dos::DosFs& fs, std::string_view dos_pattern);

// The archive name as a DOS tool takes it: ".ZIP" appended when its last
// component has no extension.
std::string WithZipExtension(std::string_view dos_name);

}  // namespace sk::tools
