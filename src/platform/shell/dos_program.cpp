/*
 * Tells whether a host file is a DOS program and prepares the text that runs one under DOSBox.
 * DosBoxDrives pairs host folders with drive letters. From the pairs in a setup, DosBoxConfig
 * mounts just the run drive and starts the batch file there; DosBoxBatch writes that file, which
 * mounts the other drives, runs the program and leaves the outcome in a marker on the run drive.
 * DosBoxCommand finds the words that start DOSBox itself.
 */
#include "platform/shell/dos_program.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

#include "platform/dos/dos_names.h"
#include "platform/scoped/unique_fd.h"
#include "platform/shell/spawn.h"

namespace sk::shell {

bool IsDosExecutable(const std::string& host_path) {
  // O_NONBLOCK keeps the open from waiting on a named pipe that has no writer.
  scoped::UniqueFd fd(::open(host_path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd.valid()) return false;
  char head[4] = {};
  ssize_t n = ::read(fd.get(), head, sizeof head);
  fd.Reset();
  if (n <= 0) return false;
  const std::string_view h(head, static_cast<size_t>(n));
  if (h.substr(0, 2) == "MZ" || h.substr(0, 2) == "ZM") return true;
  const size_t dot = host_path.rfind('.');
  const size_t slash = host_path.rfind('/');
  // A dot in a folder name, as in /a.com/run, is no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
  const std::string ext = dos::ToUpper(host_path.substr(dot + 1));
  const bool elf = h.size() == 4 && h[0] == '\x7f' && h.substr(1) == "ELF";
  // Without the signature the extension decides, unless the first bytes show an ELF binary or a
  // script, which can be called TOOL.COM too.
  return (ext == "COM" || ext == "EXE") && !elf && h.substr(0, 2) != "#!";
}

bool DosBoxDrives::Free(char letter) const {
  // Z is left out because DOSBox keeps its own built-in drive there.
  if (letter < 'A' || letter > 'Y') return false;
  return std::none_of(mounts_.begin(), mounts_.end(),
                      [letter](const auto& m) { return m.first == letter; });
}

// A folder already mounted keeps its letter, whatever is wanted. A wanted letter that is taken
// gives way to the first free one from C on, A and B last; 0 means none is free.
char DosBoxDrives::Add(const std::string& host_folder, char wanted) {
  for (const auto& [letter, folder] : mounts_)
    if (folder == host_folder) return letter;
  if (wanted >= 'a' && wanted <= 'z') wanted = static_cast<char>(wanted - 'a' + 'A');
  char letter = 0;
  if (Free(wanted)) {
    letter = wanted;
  } else {
    for (char c : std::string_view("CDEFGHIJKLMNOPQRSTUVWXYAB")) {
      if (Free(c)) {
        letter = c;
        break;
      }
    }
  }
  if (letter) mounts_.emplace_back(letter, host_folder);
  return letter;
}

// Does not look for an earlier mount as Add does, so one folder can get a second letter; searching
// down from Y keeps away from the letters Add tries first.
char DosBoxDrives::AddLast(const std::string& host_folder) {
  for (char c = 'Y'; c >= 'A'; --c) {
    if (Free(c)) {
      mounts_.emplace_back(c, host_folder);
      return c;
    }
  }
  return 0;
}

namespace {

// "%" doubled: DOSBox reads the text as a batch file.
std::string BatchText(std::string_view text) {
  // "A%B" becomes "A%%B", which is read back as "A%B"; a single "%" could be taken for the start
  // of a variable.
  std::string out;
  for (char ch : text) {
    out += ch;
    if (ch == '%') out += '%';
  }
  return out;
}

}  // namespace

std::string DosBoxConfig(const DosBoxSetup& s) {
  std::string c;
  if (s.headless) {
    c += "[sdl]\n"
         "fullscreen=false\n"
         "output=surface\n"
         "[dosbox]\n"
         "memsize=16\n"
         "[render]\n"
         "frameskip=0\n"
         "[cpu]\n"
         "cycles=max\n"
         "[mixer]\n"
         "nosound=true\n"
         "[midi]\n"
         "mpu401=none\n"
         "mididevice=none\n"
         "[sblaster]\n"
         "sbtype=none\n"
         "oplmode=none\n"
         "[gus]\n"
         "gus=false\n"
         "[speaker]\n"
         "pcspeaker=false\n"
         "tandy=off\n"
         "disney=false\n"
         "[joystick]\n"
         "joysticktype=none\n"
         "[serial]\n"
         "serial1=disabled\n"
         "serial2=disabled\n"
         "serial3=disabled\n"
         "serial4=disabled\n"
         "[ipx]\n"
         "ipx=false\n";
  }
  // DOSBox keeps its [autoexec] in a buffer of 4 KB: it only mounts the run folder
  // and hands over to the batch file there, which does the rest.
  const std::string run(1, s.run_drive);
  for (const auto& [letter, folder] : s.mounts) {
    if (letter != s.run_drive) continue;
    c += "[autoexec]\n@echo off\n";
    // A configuration of the user's own may have mounted the letter already.
    if (!s.headless) c += "mount -u " + run + " > NUL\n";
    c += "mount " + run + " \"" + BatchText(folder) + "\" > NUL\n";
    c += "if not exist " + run + ":\\NUL exit\n";
    c += run + ":\\" + kDosBoxBatchName + "\n";
    c += "exit\n";
  }
  return c;
}

std::string DosBoxBatch(const DosBoxSetup& s) {
  const std::string run(1, s.run_drive);
  std::string b = "@echo off\n";
  // The text ends in "exit", so a block that writes a marker never runs on into the next label.
  auto mark = [&](const char* marker, std::string_view what) {
    return "echo " + std::string(what) + " >" + run + ":\\" + marker + "\nexit\n";
  };
  for (const auto& [letter, folder] : s.mounts) {
    if (letter == s.run_drive) continue;
    const std::string l(1, letter);
    if (!s.headless) b += "mount -u " + l + " > NUL\n";
    b += "mount " + l + " \"" + BatchText(folder) + "\" > NUL\n";
    // DOSBox's shell goes on after a failed command: each step is checked.
    b += "if not exist " + l + ":\\NUL goto m" + l + "\n";
  }
  // The drive change follows the mounts and comes before the program test, so a name without a
  // drive letter is looked up on the current drive.
  b += std::string(1, s.current_drive) + ":\n";
  b += "if not exist " + BatchText(s.program) + " goto np\n";
  if (!s.headless) b += "cls\n";  // the window opens on the program, not on DOSBox's banner
  b += BatchText(s.command_line) + "\n";
  // DOSBox applies a redirection to the whole "if" line, so every marker is written
  // after a jump, never on the line that tests.
  b += "if errorlevel 1 goto el\n";
  b += mark(kRanMarker, "0");
  b += ":el\n";
  // "if errorlevel n" holds for n and above, so the tests run downwards: code 3 fails 255 to 4 and
  // jumps at 3. Upwards, 1 would catch them all.
  for (int level = 255; level >= 1; --level)
    b += "if errorlevel " + std::to_string(level) + " goto e" + std::to_string(level) + "\n";
  b += "exit\n";
  for (int level = 255; level >= 1; --level)
    b += ":e" + std::to_string(level) + "\n" + mark(kRanMarker, std::to_string(level));
  for (const auto& [letter, folder] : s.mounts) {
    if (letter == s.run_drive) continue;
    const std::string l(1, letter);
    b += ":m" + l + "\n" + mark(kFailedMarker, l);
  }
  b += ":np\n" + mark(kFailedMarker, "P");
  // DOS line ends.
  std::string crlf;
  for (char ch : b) {
    if (ch == '\n') crlf += '\r';
    crlf += ch;
  }
  return crlf;
}

std::vector<std::string> DosBoxCommand(const char* selkoran_dosbox, std::string_view host_path) {
  std::vector<std::string> words;
  // A null or blank setting falls back to "dosbox". Words after the first stay as arguments, and
  // an empty result means the program was not found.
  if (selkoran_dosbox) words = SplitBlankWords(selkoran_dosbox);
  if (words.empty()) words.push_back("dosbox");
  std::optional<std::string> program = FindOnHostPath(words[0], host_path);
  if (!program) return {};
  words[0] = *program;
  return words;
}

}  // namespace sk::shell
