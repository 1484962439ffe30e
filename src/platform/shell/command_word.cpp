/*
 * Trims the text, then searches it for separators, redirection characters and the caller's own
 * refusals; empty text holds none and passes.
 */
#include "platform/shell/command_word.h"

#include <string>

#include "platform/dos/dos_names.h"

namespace sk::shell {

bool FitsOneCommandWord(std::string_view text, std::string_view also_refused) {
  const std::string word = dos::Trim(text);
  if (word.find_first_of(" \t<>|") != std::string::npos) return false;
  return also_refused.empty() || word.find_first_of(also_refused) == std::string::npos;
}

}  // namespace sk::shell
