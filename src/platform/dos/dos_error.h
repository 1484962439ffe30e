#pragma once
// DOS error numbers and the one failure type every file, device and command
// operation raises. The manager catches DosError; it never looks at errno.
#include <stdexcept>
#include <string>

namespace sk::dos {

namespace err {
inline constexpr int kBadArgument = 5;
inline constexpr int kOutOfMemory = 7;
inline constexpr int kDeviceTimeout = 24;
inline constexpr int kDeviceFault = 25;
inline constexpr int kOutOfPaper = 27;
inline constexpr int kBadFileNumber = 52;
inline constexpr int kFileNotFound = 53;
inline constexpr int kBadFileMode = 54;
inline constexpr int kFileAlreadyOpen = 55;
inline constexpr int kFileAlreadyExists = 58;
inline constexpr int kIoError = 57;
inline constexpr int kDiskFull = 61;
inline constexpr int kPastEnd = 62;
inline constexpr int kBadFileName = 64;
inline constexpr int kTooManyFiles = 67;
inline constexpr int kDeviceUnavailable = 68;
inline constexpr int kPermissionDenied = 70;
inline constexpr int kDiskNotReady = 71;
inline constexpr int kRenameAcrossDisks = 74;
inline constexpr int kPathFileAccess = 75;
inline constexpr int kPathNotFound = 76;
}  // namespace err

class DosError : public std::runtime_error {
 public:
  explicit DosError(int error, const std::string& detail = {});
  int error() const noexcept { return error_; }

 private:
  int error_;
};

// Maps a host errno onto the DOS error number of the same failure.
// Callers that know better (a missing folder on the way gives 76, not 53) decide
// before calling this.
int ErrorFromErrno(int host_errno);

[[noreturn]] void ThrowErrno(int host_errno, const std::string& detail = {});

}  // namespace sk::dos
