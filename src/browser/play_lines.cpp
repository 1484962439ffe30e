#include "browser/play_lines.h"

#include "archive/commands.h"
#include "platform/dos/dos_names.h"

namespace sk::browser {

bool IsBuiltInSet(std::string_view name) { return name == "TESSARIN"; }

std::string ExtractCommandLine(std::string_view unzip_path, std::string_view archive_path,
                               std::string_view name, std::string_view redirection_suffix) {
  return archive::TileSetExtractCommand(unzip_path, "", archive_path, name, redirection_suffix);
}

std::string GameCommandLine(std::string_view game_path, std::string_view active_line,
                            std::string_view name) {
  std::string line(game_path);
  line += "TESSARIN ";
  // The parameter line comes from a file (an argument file may come with a tile
  // archive): its "<", ">" and "|" go to the game as blanks, so that they cannot
  // redirect the game's input or output and overwrite a file of the user's.
  for (char c : active_line) line += c == '<' || c == '>' || c == '|' ? ' ' : c;
  if (!IsBuiltInSet(name)) {
    line += " -U";
    line += name;
  }
  return line;
}

std::string PrepareArgumentLine(std::string_view first_line) {
  return dos::ToUpper(dos::Trim(first_line));
}

ArgumentLineUse ClassifyArgumentLine(std::string_view prepared) {
  if (prepared.empty()) return ArgumentLineUse::kEmpty;
  if (prepared.find("-U") != std::string_view::npos) return ArgumentLineUse::kNotUsed;
  return ArgumentLineUse::kUse;
}

}  // namespace sk::browser
