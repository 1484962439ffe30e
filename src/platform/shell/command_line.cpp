// Splitting one DOS command line into its program word, tail and redirections.
#include <array>

#include "platform/dos/dos_names.h"
#include "platform/shell/interpreter.h"

namespace sk::shell {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A built-in name may be followed directly by "\" (and CD also by "."), as in
// "cd\GAMES" or "cd..", without a blank between.
size_t BuiltinPrefix(std::string_view word) {
  static constexpr std::array<std::string_view, 5> kNames = {"CHDIR", "CD", "COPY", "DEL", "ERASE"};
  const std::string upper = dos::ToUpper(word);
  for (std::string_view n : kNames) {
    if (upper.size() <= n.size() || upper.compare(0, n.size(), n) != 0) continue;
    char next = word[n.size()];
    bool is_cd = n == "CD" || n == "CHDIR";
    if (next == '\\' || next == '/' || (is_cd && next == '.')) return n.size();
  }
  return 0;
}

}  // namespace

CommandLine ParseCommandLine(std::string_view line) {
  CommandLine cl;
  // Take the redirections out, with the blanks in front of each operator.
  std::string rest;
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c != '<' && c != '>') {
      rest += c;
      ++i;
      continue;
    }
    bool input = c == '<';
    bool append = !input && i + 1 < line.size() && line[i + 1] == '>';
    i += append ? 2 : 1;
    while (!rest.empty() && IsBlank(rest.back())) rest.pop_back();
    while (i < line.size() && IsBlank(line[i])) ++i;
    size_t start = i;
    while (i < line.size() && !IsBlank(line[i]) && line[i] != '<' && line[i] != '>') ++i;
    std::string name(line.substr(start, i - start));
    if (name.empty()) continue;
    if (input) {
      cl.input = name;
    } else {
      cl.output = name;
      cl.append = append;
    }
  }

  size_t b = 0;
  while (b < rest.size() && IsBlank(rest[b])) ++b;
  size_t e = b;
  while (e < rest.size() && !IsBlank(rest[e])) ++e;
  std::string_view word = std::string_view(rest).substr(b, e - b);
  if (size_t k = BuiltinPrefix(word)) e = b + k;
  cl.program = rest.substr(b, e - b);
  cl.tail = rest.substr(e);
  if (!cl.tail.empty() && IsBlank(cl.tail.front())) cl.tail.erase(0, 1);

  size_t j = 0;
  while (j < cl.tail.size()) {
    while (j < cl.tail.size() && IsBlank(cl.tail[j])) ++j;
    size_t k = j;
    while (k < cl.tail.size() && !IsBlank(cl.tail[k])) ++k;
    if (k > j) cl.args.push_back(cl.tail.substr(j, k - j));
    j = k;
  }
  return cl;
}

}  // namespace sk::shell
