#pragma once
// Output of the stand-in programs: DOS text, every line ended by CR LF; results and
// progress on stdout, failures and things left undone on stderr.
// Every write is checked. Where the output is the program's work (a listing, sorted
// lines), a failed write is a failure of the program (OutputFailed); where it only
// reports work already done, the work stands and the status says how it went.
#include <string>
#include <string_view>

#include "common/tool_error.h"

namespace sk::tools {

// Writes `line` and CR LF to stdout (buffered; flushed at exit and by Flush()).
// False (errno set) when the write failed.
[[nodiscard]] bool Say(std::string_view line);
// Say for report lines: a line that cannot be written is given up.
void Report(std::string_view line);
// A line saying what went wrong or was not done: on stderr (after what stdout holds
// so far, so that the two keep their order where they meet), without its indent.
// The first such line of a run is the one its caller shows the user.
void Complain(std::string_view line);
// Flushes stdout; false (errno set) when that fails or an earlier write had failed.
bool Flush();

// The failure of writing `what` (the program's output) to stdout, with errno's reason.
ToolError OutputFailed(std::string_view what);
// Writes `line` as Say does, throwing OutputFailed(what) when it cannot.
void SayOrFail(std::string_view line, std::string_view what);
// Flushes stdout and throws OutputFailed(what) when any of its writes failed.
void FinishOutput(std::string_view what);

// Start-up shared by the stand-ins. Names the local time zone once (TZ), so that
// converting the DOS time of each of hundreds of members does not read the zone
// file again every time.
void StartTool();

// printf-style formatting into a std::string.
std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace sk::tools
