#pragma once
// The pure piece of a play: the rule for the argument line.
#include <string>
#include <string_view>

namespace sk::browser {

enum class ArgumentLineUse {
  kEmpty,    // warn, keep the active parameter line
  kUse,      // becomes the active parameter line
  kNotUsed,  // holds "-U": kept out, the active parameter line stays
};

// The first line of NAME.ARG trimmed of spaces and in upper case.
std::string PrepareArgumentLine(std::string_view first_line);
ArgumentLineUse ClassifyArgumentLine(std::string_view prepared);

}  // namespace sk::browser
