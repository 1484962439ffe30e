#include "startup/setup.h"

#include <cctype>

#include "console/prompts.h"
#include "core/failure.h"
#include "core/sites.h"
#include "platform/dos/dos_names.h"
#include "platform/shell/command_word.h"

namespace sk::startup {

namespace {

constexpr const char* kSetupFile = "SELKORAN.PRM";
constexpr const char* kPrmFile = "TESSARIN.PRM";

std::string TrimUpper(std::string_view s) { return dos::ToUpper(dos::Trim(s)); }

// Opens path + name for reading and closes it again; a path that no command line
// could hold counts as one where the file is not.
void Probe(Program& p, const std::string& path, const std::string& name) {
  if (!shell::FitsOneCommandWord(path)) throw DosError(dos::err::kFileNotFound, path + name);
  p.fs.ProbeRead(path + name);
}

// Checks the files from p.setup.check_file on at their paths (site 50). A file that
// cannot be opened there raises; the trap continues at the PATH search for it.
Entry CheckFrom(Program& p) {
  for (; p.setup.check_file <= kToolCount; ++p.setup.check_file) {
    p.setup.check_dir = 1;
    p.site = kSiteFileAtItsPath;
    Probe(p, p.setup.tool_paths[ToolOfField(p.setup.check_file)],
          ToolName(ToolOfField(p.setup.check_file)));
  }
  return Entry::kMainScreen;
}

// The file is in no PATH directory (site 5010).
Entry GiveUp(Program& p) {
  p.site = kSiteNextPathDirectory;
  console::ShowUnableToFind(p.ui, ToolName(ToolOfField(p.setup.check_file)));
  p.setup.forced = true;
  return Entry::kSetupForPaths;
}

}  // namespace

std::vector<std::string> ParseSetupLines(const std::vector<std::string>& lines) {
  if (lines.size() < static_cast<size_t>(kToolCount))
    throw DosError(dos::err::kPastEnd, kSetupFile);
  std::vector<std::string> paths;
  for (int i = 0; i < kToolCount; ++i) paths.push_back(TrimUpper(lines[static_cast<size_t>(i)]));
  return paths;
}

Entry SetupFileReading(Program& p) {
  p.site = kSiteSetupFileOpen;
  p.fs.ProbeRead(kSetupFile);
  p.site = kSiteSetupFileLines;
  // Read line by line, so that a missing line is named at a fatal ending.
  std::vector<std::string> lines;
  {
    dos::TextReader reader(p.fs, kSetupFile);
    for (int i = 0; i < kToolCount; ++i) lines.push_back(reader.ReadLine());
  }
  std::vector<std::string> paths = ParseSetupLines(lines);
  for (int i = 1; i <= kToolCount; ++i)
    p.setup.tool_paths[ToolOfField(i)] = paths[static_cast<size_t>(i - 1)];
  return Entry::kPrmReading;
}

Entry PrmReading(Program& p) {
  p.site = kSitePrmReading;
  p.setup.prm_active = false;
  p.setup.active_param_line.clear();
  p.setup.prm_line.clear();
  p.params.options_loaded = false;

  std::string line;
  {
    dos::TextReader reader(p.fs, kPrmFile);
    line = TrimUpper(reader.ReadLine());
  }
  p.setup.prm_line = line;
  if (p.setup.prm_line.empty()) {
    const console::ColourMap& cm = p.ui.cmap;
    console::WarnNoParameters(p.ui, " TESSARIN.PRM ");
    p.con.SetColours(cm[kYellow], cm[kBlack]);
    console::ClearMessageLine(p.ui);
  } else if (p.setup.prm_line.find("-U") == std::string::npos) {
    p.setup.active_param_line = p.setup.prm_line;
    p.setup.prm_active = true;
  }
  return Entry::kFiveFileCheck;
}

Entry FiveFileCheck(Program& p) {
  p.site = kSiteFiveFileCheck;
  p.setup.check_file = 1;
  return CheckFrom(p);
}

Entry PathSearch(Program& p) {
  p.site = kSitePathSearch;
  if (p.setup.check_dir < 1 || p.setup.check_dir > static_cast<int>(p.run.path_dirs.size()))
    return GiveUp(p);
  const std::string& dir = p.run.path_dirs[static_cast<size_t>(p.setup.check_dir - 1)];
  Probe(p, dir, ToolName(ToolOfField(p.setup.check_file)));
  // Found: the PATH directory becomes the path, in memory only.
  p.setup.tool_paths[ToolOfField(p.setup.check_file)] = dir;
  ++p.setup.check_file;
  return CheckFrom(p);
}

Entry NextPathDirectory(Program& p) {
  p.site = kSiteNextPathDirectory;
  ++p.setup.check_dir;
  if (p.setup.check_dir > static_cast<int>(p.run.path_dirs.size())) return GiveUp(p);
  return Entry::kPathSearch;
}

Entry SetupForPaths(Program& p) {
  p.setup.saved_paths = p.setup.tool_paths;
  p.setup.mode = SetupMode::kPaths;
  return Entry::kSetupScreen;
}

Entry SetupForParams(Program& p) {
  p.setup.mode = SetupMode::kParams;
  p.params.tile_name = p.index.tiles.At(p.index.current_entry).name;
  return Entry::kSetupScreen;
}

std::string CurrentDrive(Program& p) {
  SiteScope scope(p.site, kSiteSharedRoutine);
  return std::string(1, p.fs.CurrentDrive()) + ":";
}

std::string CurrentDirectory(Program& p, std::string_view drive) {
  SiteScope scope(p.site, kSiteSharedRoutine);
  int number = 0;
  if (!drive.empty()) {
    number = std::toupper(static_cast<unsigned char>(drive[0])) - 64;
    if (number < 0 || number > 26) number = 0;
  }
  const char letter = number == 0 ? p.fs.CurrentDrive() : static_cast<char>('A' + number - 1);
  try {
    return p.fs.CurrentDirectory(letter);
  } catch (const DosError&) {
    // Safe: a drive that cannot report its directory gets none, and its caller
    // then leaves the directory as it is.
    return {};
  }
}

}  // namespace sk::startup
