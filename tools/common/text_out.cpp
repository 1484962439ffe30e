/*
 * Text goes out through C stdio with CR LF line ends, and errno carries the reason of a failed
 * write from the output calls to OutputFailed, which turns it into a ToolError. SayOrFail and
 * FinishOutput throw that error, while Report drops it.
 */
#include "common/text_out.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace sk::tools {

bool Say(std::string_view line) {
  if (std::fwrite(line.data(), 1, line.size(), stdout) != line.size()) return false;
  return std::fputs("\r\n", stdout) >= 0;
}

void Report(std::string_view line) { (void)Say(line); }

void Complain(std::string_view line) {
  (void)Flush();
  while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputs("\r\n", stderr);
}

bool Flush() {
  errno = 0;
  if (std::fflush(stdout) != 0) return false;
  // The stream's error flag stays set, so a write that Report gave up on earlier still fails here,
  // with EIO when no reason is left.
  if (std::ferror(stdout)) {
    if (errno == 0) errno = EIO;
    return false;
  }
  return true;
}

ToolError OutputFailed(std::string_view what) {
  std::string why = errno != 0 ? std::strerror(errno) : "write error";
  return ToolError(status::kWriteFailed, "Cannot write " + std::string(what) + ": " + why);
}

void SayOrFail(std::string_view line, std::string_view what) {
  errno = 0;
  if (!Say(line)) throw OutputFailed(what);
}

void FinishOutput(std::string_view what) {
  if (!Flush()) throw OutputFailed(what);
}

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
    // One extra byte takes the terminating NUL: for "abc" the string is sized 4, then cut to 3.
    out.resize(static_cast<size_t>(n) + 1);
    std::vsnprintf(out.data(), out.size(), fmt, ap);
    out.resize(static_cast<size_t>(n));
  }
  va_end(ap);
  return out;
}

}  // namespace sk::tools
