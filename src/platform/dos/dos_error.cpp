/*
 * Translates failures between three vocabularies: host errno values, DOS error numbers and words
 * for the user. A failed host call goes through ThrowErrno, which maps its errno to a DOS number
 * and keeps both in the exception; file operations later catch it, build a sentence with
 * ReasonText and rethrow the copy WithCause makes. Failures that a program reports only as text
 * enter through ErrorFromHostWords, which shares the same errno mapping.
 */
#include "platform/dos/dos_error.h"

#include <cerrno>
#include <cstring>

namespace sk::dos {

// The what() text is fixed here: 53 with detail "A.ARG" gives "DOS error 53: A.ARG". The cause
// starts empty.
DosError::DosError(int error, const std::string& detail, int host_errno)
    : std::runtime_error("DOS error " + std::to_string(error) +
                         (detail.empty() ? "" : ": " + detail)),
      error_(error),
      detail_(detail),
      host_errno_(host_errno) {}

// Works on a copy, so number, detail, errno and what() stay as they were; only cause() differs.
DosError DosError::WithCause(std::string cause) const {
  DosError told = *this;
  told.cause_ = std::move(cause);
  return told;
}

namespace {

struct NamedError {
  int error;
  const char* name;
};

// The error numbers in words, as the manager's design names them.
constexpr NamedError kErrorNames[] = {
    {err::kBadArgument, "argument out of range"},
    {err::kOutOfMemory, "out of memory"},
    {14, "out of string space"},
    {err::kDeviceTimeout, "device timeout"},
    {err::kDeviceFault, "device fault"},
    {err::kOutOfPaper, "out of paper"},
    {err::kBadFileNumber, "bad file name or number"},
    {err::kFileNotFound, "file not found"},
    {err::kBadFileMode, "bad file mode"},
    {err::kFileAlreadyOpen, "file already open"},
    {err::kIoError, "device input/output error"},
    {err::kFileAlreadyExists, "file already exists"},
    {err::kDiskFull, "disk full"},
    {err::kPastEnd, "input past end of file"},
    {err::kBadFileName, "bad file name"},
    {err::kTooManyFiles, "too many files"},
    {err::kDeviceUnavailable, "device unavailable"},
    {err::kPermissionDenied, "permission denied"},
    {err::kDiskNotReady, "disk not ready"},
    {72, "disk-media error"},
    {err::kRenameAcrossDisks, "rename across disks"},
    {err::kPathFileAccess, "path/file access error"},
    {err::kPathNotFound, "path not found"},
};

}  // namespace

std::string ErrorName(int error) {
  for (const NamedError& e : kErrorNames)
    if (e.error == error) return e.name;
  return {};
}

// A known errno wins over the DOS number, since several errnos share one number. Without one, 61
// gives "disk full" from the table, and an unlisted 99 gives "DOS error 99".
std::string ReasonText(int error, int host_errno) {
  if (host_errno != 0) return std::strerror(host_errno);
  switch (error) {
    case err::kFileNotFound:
      return std::strerror(ENOENT);
    case err::kPathNotFound:
      return "a folder on the way is missing or is no folder";
    case err::kPathFileAccess:
      return "it is a folder or no plain file";
    case err::kDiskNotReady:
      return "the drive is not mapped to a folder, or its folder is missing";
    case err::kBadFileMode:
      return "the printer is not a file";
    default: {
      const std::string name = ErrorName(error);
      return name.empty() ? "DOS error " + std::to_string(error) : name;
    }
  }
}

// Never returns 0, so ErrorFromHostWords can keep 0 for "no reason found".
int ErrorFromErrno(int e) {
  switch (e) {
    case ENOENT:
      return err::kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return err::kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
      return err::kPermissionDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return err::kDiskFull;
    case EMFILE:
    case ENFILE:
      return err::kTooManyFiles;
    case EINVAL:
    case EILSEQ:
      return err::kBadFileName;
    case EISDIR:
      return err::kPathFileAccess;
    case ENXIO:
    case ENODEV:
      return err::kDiskNotReady;
    case ENOMEM:
      return err::kOutOfMemory;
    case EEXIST:
      return err::kPathFileAccess;
    default:
      return err::kIoError;
  }
}

int ErrorFromHostWords(std::string_view words) {
  // The reasons a program names, most telling first (a full disk before the
  // permission that a later step then lacked).
  constexpr int kReasons[] = {ENOSPC, EDQUOT, EFBIG,  EROFS,  EACCES, EPERM,   EIO,   ENXIO,
                              ENODEV, EMFILE, ENFILE, ENOMEM, EISDIR, ENOTDIR, ELOOP, ENOENT};
  // Matches the C library's own wording as a substring, so text in another language or phrasing
  // finds nothing. ENOENT comes last, giving way to any more specific reason.
  for (int e : kReasons)
    if (words.find(std::strerror(e)) != std::string_view::npos) return ErrorFromErrno(e);
  return 0;
}

// An errno of 0 becomes kIoError, and ReasonText then falls back to the table's words.
void ThrowErrno(int host_errno, const std::string& detail) {
  throw DosError(ErrorFromErrno(host_errno), detail, host_errno);
}

}  // namespace sk::dos
