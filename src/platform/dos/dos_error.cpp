#include "platform/dos/dos_error.h"

#include <cerrno>

namespace sk::dos {

DosError::DosError(int error, const std::string& detail)
    : std::runtime_error("DOS error " + std::to_string(error) + (detail.empty() ? "" : ": " + detail)),
      error_(error) {}

int ErrorFromErrno(int e) {
  switch (e) {
    case ENOENT: return err::kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return err::kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY: return err::kPermissionDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return err::kDiskFull;
    case EMFILE:
    case ENFILE: return err::kTooManyFiles;
    case EINVAL:
    case EILSEQ: return err::kBadFileName;
    case EISDIR: return err::kPathFileAccess;
    case ENXIO:
    case ENODEV: return err::kDiskNotReady;
    case ENOMEM: return err::kOutOfMemory;
    case EEXIST: return err::kPathFileAccess;
    default: return err::kIoError;
  }
}

void ThrowErrno(int host_errno, const std::string& detail) {
  throw DosError(ErrorFromErrno(host_errno), detail);
}

}  // namespace sk::dos
