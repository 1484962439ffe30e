// Host failures as DOS error numbers: the nearest designed number for each, also
// when a program tells the failure in words.
#include "platform/dos/dos_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace sk::dos {
namespace {

TEST(ErrorNumbers, HostErrorsMapToTheNearestDesignedNumber) {
  struct Case {
    int host;
    int dos;
  };
  const Case cases[] = {
      {EIO, err::kIoError},
      {EROFS, err::kPermissionDenied},
      {EACCES, err::kPermissionDenied},
      {ENOSPC, err::kDiskFull},
      {EDQUOT, err::kDiskFull},
      {ENOENT, err::kFileNotFound},
      {ENOTDIR, err::kPathNotFound},
      {EISDIR, err::kPathFileAccess},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::strerror(c.host));
    EXPECT_EQ(ErrorFromErrno(c.host), c.dos);
    // The same failure as a program says it.
    EXPECT_EQ(ErrorFromHostWords("Cannot write A.TIL: " + std::string(std::strerror(c.host))),
              c.dos);
  }
}

TEST(ErrorNumbers, WordsNamingNoReasonGiveNone) {
  EXPECT_EQ(ErrorFromHostWords(""), 0);
  EXPECT_EQ(ErrorFromHostWords("TESSTILE.ZIP is not a ZIP archive, or it is damaged"), 0);
  // A full disk is told before what a later step then lacked.
  EXPECT_EQ(ErrorFromHostWords(std::string(std::strerror(EACCES)) + "; " + std::strerror(ENOSPC)),
            err::kDiskFull);
}

}  // namespace
}  // namespace sk::dos
