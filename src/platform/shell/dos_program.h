#pragma once
// DOS programs run through DOSBox: which program files are DOS executables, the
// names DOSBox's shell gives host folders, and the configuration of one run.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sk::shell {

// True for a file that starts with "MZ" or "ZM" (a DOS .EXE header), or for a
// .COM file that is no host executable (no ELF header, no "#!"). A file that
// cannot be read is no DOS program.
bool IsDosExecutable(const std::string& host_path);

// The name DOSBox's shell gives the entry `name` of host folder `dir`: the name in
// upper case when it is a DOS name (8 + 3, no blank) that no earlier entry took,
// else its short form such as "LONG-F~1" or "JOHN~1.SMI", numbered in the order
// the folder lists its entries, as DOSBox numbers them.
std::string DosBoxShortName(const std::string& dir, const std::string& name);

// Host folder `host` as DOSBox's shell names it on a drive mounted at host folder
// `root` ("\" for the root itself, else "\TMP\SELKOR~1"). `host` must lie in `root`.
std::string DosBoxPath(const std::string& root, const std::string& host);

// What one run through DOSBox sets up before it runs the command line.
struct DosBoxSetup {
  std::vector<std::pair<char, std::string>> mounts;  // drive letter, host folder
  std::vector<std::pair<char, std::string>> dirs;    // drive letter, DOSBox path ("\GAMES")
  char current_drive = 'C';
  std::string path;          // DOS PATH for the program's folder, empty: DOSBox's own
  std::string command_line;  // as written, redirections included, folders in DOSBox's names
  bool headless = true;      // no window, no sound, as fast as the host allows
};

// The generated DOSBox configuration: for a headless run the machine settings
// (dummy-friendly output, maximum cycles, no sound devices) and, always, an
// [autoexec] section that mounts the drives, sets their directories and the
// current drive, runs the command line and leaves DOSBox. "%" is doubled, since
// DOSBox reads the section as a batch file.
std::string DosBoxConfig(const DosBoxSetup& setup);

// The DOSBox command named by SELKORAN_DOSBOX (split into words on blanks, no
// shell), else "dosbox"; its first word looked up on `host_path` unless it holds
// "/". Empty when there is no such program.
std::vector<std::string> DosBoxCommand(const char* selkoran_dosbox, std::string_view host_path);

}  // namespace sk::shell
