// SORT.EXE: sorts the lines of standard input to standard output.
//   SORT [/R] [/+n]     /+n sorts by the text from column n on; /R sorts in reverse
// Case is ignored, and "." sorts before letters and digits.
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/collate.h"
#include "common/text_out.h"
#include "common/tool_error.h"
#include "common/tool_main.h"
#include "platform/dos/host_io.h"

namespace sk::tools {
namespace {

std::string ReadStdin() {
  std::string data;
  if (!dos::host::ReadToEnd(STDIN_FILENO, data))
    throw ToolError(status::kWriteFailed,
                    std::string("Cannot read the input: ") + std::strerror(errno));
  return data;
}

int Run(int argc, char** argv) {
  size_t column = 1;
  bool reverse = false;
  for (int i = 1; i < argc; ++i) {
    std::string word = argv[i];
    if (word.empty()) continue;
    if (word.size() == 2 && word[0] == '/' &&
        std::toupper(static_cast<unsigned char>(word[1])) == 'R') {
      reverse = true;
      continue;
    }
    if (word.size() > 2 && word[0] == '/' && word[1] == '+') {
      std::string digits = word.substr(2);
      bool ok = digits.size() <= 6;
      for (char c : digits) ok = ok && std::isdigit(static_cast<unsigned char>(c));
      if (ok && std::stoul(digits) >= 1) {
        column = std::stoul(digits);
        continue;
      }
    }
    Complain("Invalid switch - " + word);
    Report("Usage: SORT [/R] [/+n] < input > output");
    return status::kUsage;
  }
  std::vector<std::string> lines = SplitDosText(ReadStdin());
  SortLines(lines, column, reverse);
  for (const std::string& line : lines) SayOrFail(line, "the sorted lines");
  FinishOutput("the sorted lines");
  return status::kOk;
}

}  // namespace
}  // namespace sk::tools

int main(int argc, char** argv) {
  return sk::tools::ToolMain("SORT", argc, argv, sk::tools::Run, sk::tools::status::kWriteFailed);
}
