#pragma once
// The order SORT puts lines in: by the text from a column on, ignoring case, with
// "." before every other character (so NAME.ARG and NAME.TIL sit together, before
// NAME1.TIL and NAME-2.TIL), a shorter text before a longer one it begins.
#include <string>
#include <string_view>
#include <vector>

namespace sk::tools {

// The text of `line` from 1-based `column` on (empty when the line is shorter).
std::string_view SortKey(std::string_view line, size_t column);

// True when key `a` sorts before key `b`.
bool KeyLess(std::string_view a, std::string_view b);

// Sorts the lines by their keys from `column` on; stable, so lines with equal keys
// keep their order; `reverse` sorts descending (equal keys still keep their order).
void SortLines(std::vector<std::string>& lines, size_t column, bool reverse);

// Splits DOS text into lines: CR LF or LF ends a line, a Ctrl-Z ends the text,
// and a final line without an end still counts.
std::vector<std::string> SplitDosText(std::string_view text);

}  // namespace sk::tools
