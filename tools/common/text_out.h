#pragma once
// Output of the stand-in programs: DOS text, every line ended by CR LF, on stdout.
#include <string>
#include <string_view>

namespace sk::tools {

// Writes `line` and CR LF to stdout (buffered; flushed at exit and by Flush()).
void Say(std::string_view line);
void Flush();

// Start-up shared by the stand-ins. Names the local time zone once (TZ), so that
// converting the DOS time of each of hundreds of members does not read the zone
// file again every time.
void StartTool();

// printf-style formatting into a std::string.
std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace sk::tools
