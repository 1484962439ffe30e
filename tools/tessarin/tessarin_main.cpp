// TESSARIN.EXE: stands in for the tile game. It takes over the screen, shows the
// options it was given in words and the tile set it was asked to use (and whether
// that tile set's file is in the current directory), and returns on a key.
// TESSARIN_LOG, when set, names a file that gets the command tail of every run.
#include <sys/stat.h>

#include <string>
#include <vector>

#include "common/dos_files.h"
#include "common/game_options.h"
#include "common/terminal.h"
#include "common/text_out.h"
#include "common/tool_error.h"
#include "common/tool_main.h"

namespace sk::tools {
namespace {

struct Screen {
  std::vector<std::string> lines;
  bool tile_set_found = true;
};

Screen Compose(const GameRequest& req, const std::string& tail) {
  Screen s;
  auto& out = s.lines;
  out.push_back("TESSARIN  tile game  1.0");
  out.push_back("========================");
  out.push_back("Command tail: " + (tail.empty() ? std::string("(none)") : tail));
  out.push_back("");
  out.push_back("Options:");
  bool any = false;
  for (const GameOption& o : req.options) {
    if (o.word.size() > 1 && o.word[1] == 'U') continue;  // shown below
    std::string word = o.word;
    word.resize(std::max<size_t>(word.size(), 10), ' ');
    out.push_back("  " + word + " " + o.meaning);
    any = true;
  }
  if (!any) out.push_back("  (none: the game's defaults)");
  out.push_back("");
  if (req.tile_set.empty()) {
    out.push_back("Tile set:  the game's own");
    return s;
  }
  out.push_back("Tile set:  " + req.tile_set);
  std::string file = req.tile_set + ".TIL";
  std::string where;
  try {
    const dos::Resolved p = ResolveName(FilesFromEnvironment(), file);
    struct stat st;
    if (p.exists && !p.is_dir && stat(p.host.c_str(), &st) == 0) {
      where = file + " is in the current directory (" + std::to_string(st.st_size) + " bytes)";
    } else {
      where = file + " is NOT in the current directory";
      s.tile_set_found = false;
    }
  } catch (const ToolError& e) {
    where = file + " cannot be looked for: " + e.what();
    s.tile_set_found = false;
  }
  out.push_back("           " + where);
  return s;
}

// A line as shown: control characters (an argument file's line comes from the
// archive) become "?", so no escape sequence reaches the terminal.
std::string Shown(std::string line) {
  for (char& c : line) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 32 || u == 127) c = '?';
  }
  return line;
}

int Run(int argc, char** argv) {
  bool logged = LogCommandTail("TESSARIN_LOG", argc, argv);
  std::string tail = CommandTail(argc, argv);
  std::vector<std::string> words(argv + 1, argv + argc);
  Screen screen = Compose(ReadGameOptions(words), tail);
  TerminalTakeover terminal(true);
  for (const std::string& line : screen.lines) Report(Shown(line));
  if (!logged) Report("(the command tail could not be written to TESSARIN_LOG)");
  Report("");
  Report("Press any key to return.");
  (void)Flush();
  WaitForKey();
  return screen.tile_set_found ? status::kOk : status::kWarning;
}

}  // namespace
}  // namespace sk::tools

int main(int argc, char** argv) {
  return sk::tools::ToolMain("TESSARIN", argc, argv, sk::tools::Run, sk::tools::status::kUsage);
}
