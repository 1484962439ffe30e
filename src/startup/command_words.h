#pragma once
// The program's command line: the two switches /Z and /M, each a word of its own
// in either case (a word of switches only, such as /Z/M, holds both), and the
// words that print a text instead of starting (--help, -h, /?, --version).
#include <string>
#include <string_view>
#include <vector>

namespace sk::startup {

struct CommandWords {
  enum class Action { kRun, kHelp, kVersion, kRefuse };
  Action action = Action::kRun;
  std::string refused;   // the first word that is none of the above (kRefuse)
  std::string switches;  // the switch words, upper case, one blank between them
};

// Reads the words after the program name, in their order: the first help,
// version or unknown word decides.
CommandWords ReadCommandWords(const std::vector<std::string_view>& words);

// True when a word of the (upper-case) switch line is /Z (letter 'Z') or holds it
// in a row of switches; a word that merely contains the text is not a switch.
bool HasSwitch(std::string_view switch_line, char letter);

}  // namespace sk::startup
