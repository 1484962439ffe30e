#pragma once
// The one failure type of the stand-in programs: a message for the user and the
// exit status the program ends with.
#include <stdexcept>
#include <string>

namespace sk::tools {

// Exit statuses shared by the stand-in programs.
namespace status {
inline constexpr int kOk = 0;
inline constexpr int kWarning = 1;      // ran, but something asked for was skipped or not found
inline constexpr int kUsage = 2;        // bad command line
inline constexpr int kNoArchive = 3;    // the archive (or another named file) does not exist
inline constexpr int kBadArchive = 4;   // not a ZIP archive, or damaged
inline constexpr int kWriteFailed = 5;  // could not write (full disk, permission); no change
inline constexpr int kDataError = 6;    // a member's data is damaged (CRC, bad compression)
}  // namespace status

class ToolError : public std::runtime_error {
 public:
  ToolError(int exit_status, const std::string& message)
      : std::runtime_error(message), status_(exit_status) {}
  int status() const noexcept { return status_; }

 private:
  int status_;
};

}  // namespace sk::tools
