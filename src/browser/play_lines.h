#pragma once
// The pure pieces of a play: its two command lines and the rule for the argument line.
#include <string>
#include <string_view>

namespace sk::browser {

// The game's own tile set: no tile file check and no "-U" switch.
bool IsBuiltInSet(std::string_view name);

// path(3) + "PKUNZIP " + path(2) + "TESSTILE " + NAME + ".*" + suffix
std::string ExtractCommandLine(std::string_view unzip_path, std::string_view archive_path,
                               std::string_view name, std::string_view redirection_suffix);

// path(1) + "TESSARIN " + active parameter line + " -U" + NAME (no switch for the
// built-in set); an empty parameter line leaves two blanks before "-U". The
// characters "<", ">" and "|" of the parameter line become blanks: they would
// redirect the game.
std::string GameCommandLine(std::string_view game_path, std::string_view active_line,
                            std::string_view name);

enum class ArgumentLineUse {
  kEmpty,    // warn, keep the active parameter line
  kUse,      // becomes the active parameter line
  kNotUsed,  // holds "-U": kept out, the active parameter line stays
};

// The first line of NAME.ARG trimmed of spaces and in upper case.
std::string PrepareArgumentLine(std::string_view first_line);
ArgumentLineUse ClassifyArgumentLine(std::string_view prepared);

}  // namespace sk::browser
