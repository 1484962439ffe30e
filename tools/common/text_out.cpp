#include "common/text_out.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace sk::tools {

void Say(std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputs("\r\n", stdout);
}

void Flush() { std::fflush(stdout); }

void StartTool() {
  if (!std::getenv("TZ")) setenv("TZ", ":/etc/localtime", 0);
}

std::string Format(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  va_list copy;
  va_copy(copy, ap);
  int n = std::vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  std::string out;
  if (n > 0) {
    out.resize(static_cast<size_t>(n) + 1);
    std::vsnprintf(out.data(), out.size(), fmt, ap);
    out.resize(static_cast<size_t>(n));
  }
  va_end(ap);
  return out;
}

}  // namespace sk::tools
