/*
 * Normalises an argument line, then classes it as blank, barred or usable.
 */
#include "browser/play_lines.h"

#include "platform/dos/dos_names.h"

namespace sk::browser {

std::string PrepareArgumentLine(std::string_view first_line) {
  return dos::ToUpper(dos::Trim(first_line));
}

ArgumentLineUse ClassifyArgumentLine(std::string_view prepared) {
  if (prepared.empty()) return ArgumentLineUse::kEmpty;
  // Matches anywhere, even inside "X-USE"; lower-case "-u" is caught only after
  // PrepareArgumentLine.
  if (prepared.find("-U") != std::string_view::npos) return ArgumentLineUse::kNotUsed;
  return ArgumentLineUse::kUse;
}

}  // namespace sk::browser
