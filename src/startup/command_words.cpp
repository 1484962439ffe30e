/*
 * Reduces the command line to one action and a normalised switch line, which HasSwitch searches
 * for a letter. Reading and searching both rely on IsSwitchWord, so they agree on what counts as a
 * switch.
 */
#include "startup/command_words.h"

#include "platform/dos/dos_names.h"
#include "platform/shell/spawn.h"

namespace sk::startup {

namespace {

// A word made of switches alone: "/Z", "/m", "/Z/M".
bool IsSwitchWord(std::string_view word) {
  // An even length guarantees that word[i + 1] exists for each pair; "/Z/" has three characters
  // and fails here.
  if (word.empty() || word.size() % 2 != 0) return false;
  for (size_t i = 0; i < word.size(); i += 2) {
    const char letter = word[i + 1];
    if (word[i] != '/' || (letter != 'Z' && letter != 'z' && letter != 'M' && letter != 'm'))
      return false;
  }
  return true;
}

}  // namespace

CommandWords ReadCommandWords(const std::vector<std::string_view>& words) {
  CommandWords result;
  for (const std::string_view word : words) {
    if (word == "--help" || word == "-h" || word == "/?") {
      result.action = CommandWords::Action::kHelp;
      return result;
    }
    if (word == "--version") {
      result.action = CommandWords::Action::kVersion;
      return result;
    }
    if (!IsSwitchWord(word)) {
      result.action = CommandWords::Action::kRefuse;
      result.refused = std::string(word);
      return result;
    }
    // The blank keeps the words separable for HasSwitch: "/z" then "/m/Z" gives "/Z /M/Z".
    if (!result.switches.empty()) result.switches += ' ';
    result.switches += dos::ToUpper(std::string(word));
  }
  return result;
}

bool HasSwitch(std::string_view switch_line, char letter) {
  for (const std::string& word : shell::SplitBlankWords(switch_line)) {
    if (!IsSwitchWord(word)) continue;
    // Letters sit at the odd positions, so "/Z/M" is tested at 1 and 3; the comparison is
    // case-sensitive.
    for (size_t i = 1; i < word.size(); i += 2)
      if (word[i] == letter) return true;
  }
  return false;
}

}  // namespace sk::startup
