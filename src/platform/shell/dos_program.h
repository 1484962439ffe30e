#pragma once
// DOS programs run through DOSBox: which program files are DOS executables, the
// drive letters of one run, and the configuration that runs it.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sk::shell {

// DOS's loading rule: a file that starts with "MZ" or "ZM" (an .EXE header), or
// whose name ends in .COM or .EXE and that is no host executable (no ELF header,
// no "#!"): DOS loads it as a .COM image whatever its extension. A file that
// cannot be read, or is empty, is no DOS program.
bool IsDosExecutable(const std::string& host_path);

// The drives of one run: every host folder a command needs, once, under a letter
// of its own mounted at exactly that folder. Z: stays DOSBox's own.
class DosBoxDrives {
 public:
  // The letter of `host_folder`: the one it has already, else `wanted` when that
  // is free, else the first free one from C: on (A: and B: last). 0 when every
  // letter is taken.
  char Add(const std::string& host_folder, char wanted);
  // A letter for a folder no other mount may share: the last free one.
  char AddLast(const std::string& host_folder);
  const std::vector<std::pair<char, std::string>>& mounts() const { return mounts_; }

 private:
  bool Free(char letter) const;
  std::vector<std::pair<char, std::string>> mounts_;
};

// Names in the private run folder of one run.
inline constexpr const char* kDosBoxConfigName = "DOSBOX.CFG";
inline constexpr const char* kDosBoxBatchName = "RUN.BAT";
// The input of a command without a window: an empty file, not DOSBox's NUL, which
// hands out zero bytes without end where DOS's reports the end of the input.
inline constexpr const char* kNoInputName = "NOINPUT.TXT";
inline constexpr const char* kRanMarker = "RAN.TXT";        // the errorlevel, once the program ran
inline constexpr const char* kFailedMarker = "FAILED.TXT";  // the step that failed

// What one run through DOSBox sets up before it runs the command line.
struct DosBoxSetup {
  std::vector<std::pair<char, std::string>> mounts;  // drive letter, host folder
  char run_drive = 0;  // the private run folder's letter (mounted first)
  char current_drive = 'C';
  std::string program;       // "E:\TESSARIN.EXE": the program file on its drive
  std::string command_line;  // as DOSBox's shell gets it: paths on the mounted letters
  bool headless = true;      // no window, no sound, as fast as the host allows
};

// The generated DOSBox configuration: for a headless run the machine settings
// (maximum cycles, no sound devices) and, always, an [autoexec] section that mounts
// the run folder and runs RUN.BAT there.
std::string DosBoxConfig(const DosBoxSetup& setup);

// RUN.BAT: mounts the other drives (their messages to NUL) and checks each, changes
// to the current drive, checks that the program is there and runs the command line.
// It stops at the first step that fails, writing that step (the drive letter, or
// "P" for the program) into FAILED.TXT on the run drive; once the program has run
// it writes DOS's errorlevel into RAN.TXT there. "%" is doubled, as in any batch file.
std::string DosBoxBatch(const DosBoxSetup& setup);

// The DOSBox command named by SELKORAN_DOSBOX (split into words on blanks, no
// shell), else "dosbox"; its first word looked up on `host_path` unless it holds
// "/". Empty when there is no such program.
std::vector<std::string> DosBoxCommand(const char* selkoran_dosbox, std::string_view host_path);

}  // namespace sk::shell
