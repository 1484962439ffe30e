#pragma once
// DOS error numbers and the one failure type every file, device and command
// operation raises. The manager catches DosError; it never looks at errno.
#include <stdexcept>
#include <string>
#include <string_view>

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
  // `detail` names what failed (a host path, or a DOS name); `host_errno` is the
  // host's own reason when one is known (0 otherwise).
  explicit DosError(int error, const std::string& detail = {}, int host_errno = 0);
  int error() const noexcept { return error_; }
  const std::string& detail() const noexcept { return detail_; }
  int host_errno() const noexcept { return host_errno_; }

  // The failure told for the user: a sentence naming the file or folder and the
  // host's reason ("TS.WRK could not be opened in /home/u/w: No such file or
  // directory"), or the words of the program that failed. Empty when nobody said.
  const std::string& cause() const noexcept { return cause_; }
  // The same failure, told in `cause`.
  DosError WithCause(std::string cause) const;

 private:
  int error_;
  std::string detail_;
  int host_errno_;
  std::string cause_;
};

// The failure of a DOS error number in words ("file not found"); empty for a
// number the table does not know.
std::string ErrorName(int error);

// Why an operation failed, as the host says it ("Permission denied"); from the
// DOS error number where the host gave no reason.
std::string ReasonText(int error, int host_errno);

// Maps a host errno onto the DOS error number of the same failure.
// Callers that know better (a missing folder on the way gives 76, not 53) decide
// before calling this.
int ErrorFromErrno(int host_errno);

// The error number of a failure a program told in words: the host's reason
// ("No space left on device") where the words hold one, else 0.
int ErrorFromHostWords(std::string_view words);

[[noreturn]] void ThrowErrno(int host_errno, const std::string& detail = {});

}  // namespace sk::dos
