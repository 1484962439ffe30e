/*
 * Feeds a host file to libzip through a callback, so that its bytes are read when libzip asks for
 * them. SourceFile creates a FileData, libzip passes it to FileDataCallback with each command, and
 * Command hands the work to Open, Read or Stat. Fail keeps an error for libzip and records the
 * first failing file in the shared SourceFailure. CheckReadable is a separate probe that leaves no
 * file open.
 */
#include "common/source_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace sk::tools {

namespace {

struct FileData {
  std::string host, shown;
  SourceFailure* failure = nullptr;
  int fd = -1;
  zip_error_t error;

  FileData() { zip_error_init(&error); }
  ~FileData() {
    if (fd >= 0) close(fd);
    zip_error_fini(&error);
  }

  zip_int64_t Fail(int zip_code, int sys) {
    zip_error_set(&error, zip_code, sys);
    // An empty name means that no source has failed yet, so later failures do not replace the
    // first.
    if (failure && failure->shown.empty()) {
      failure->shown = shown;
      failure->error = sys;
    }
    return -1;
  }

  zip_int64_t Open() {
    fd = open(host.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Fail(ZIP_ER_OPEN, errno);
    return 0;
  }

  zip_int64_t Read(void* data, zip_uint64_t len) {
    for (;;) {
      ssize_t n = read(fd, data, len);
      if (n >= 0) return n;
      if (errno != EINTR) return Fail(ZIP_ER_READ, errno);
    }
  }

  zip_int64_t Stat(void* data, zip_uint64_t len) {
    auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, len, &error);
    if (!st) return -1;
    struct stat hs;
    // The size can be asked for before the source is opened, so the path serves until there is a
    // descriptor.
    if ((fd >= 0 ? fstat(fd, &hs) : stat(host.c_str(), &hs)) != 0) return Fail(ZIP_ER_READ, errno);
    zip_stat_init(st);
    st->size = static_cast<zip_uint64_t>(hs.st_size);
    st->mtime = hs.st_mtime;
    st->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
    return sizeof(zip_stat_t);
  }

  zip_int64_t Command(void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
    switch (cmd) {
      case ZIP_SOURCE_OPEN:
        return Open();
      case ZIP_SOURCE_READ:
        return Read(data, len);
      case ZIP_SOURCE_CLOSE:
        if (fd >= 0 && close(fd) != 0) {
          // Forgotten even after a failed close, so that the destructor does not close the same
          // number again.
          fd = -1;
          return Fail(ZIP_ER_READ, errno);
        }
        fd = -1;
        return 0;
      case ZIP_SOURCE_STAT:
        return Stat(data, len);
      case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&error, data, len);
      case ZIP_SOURCE_FREE:
        delete this;
        return 0;
      case ZIP_SOURCE_SUPPORTS:
        // No seek command is listed, so libzip has to read the data from start to end.
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                              ZIP_SOURCE_SUPPORTS, -1);
      default:
        zip_error_set(&error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
  }
};

extern "C" zip_int64_t FileDataCallback(void* state, void* data, zip_uint64_t len,
                                        zip_source_cmd_t cmd) {
  return static_cast<FileData*>(state)->Command(data, len, cmd);
}

}  // namespace

bool CheckReadable(const std::string& host) {
  // O_NONBLOCK keeps the open from waiting for a writer when the name is a FIFO.
  int fd = open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st;
  bool ok = fstat(fd, &st) == 0;
  if (ok && !S_ISREG(st.st_mode)) {
    errno = EISDIR;
    ok = false;
  }
  char byte;
  if (ok && st.st_size > 0 && pread(fd, &byte, 1, 0) < 0) ok = false;
  // close may change errno, which tells the caller the reason.
  int e = errno;
  close(fd);
  errno = e;
  return ok;
}

zip_source_t* SourceFile(zip_t* za, const std::string& host, const std::string& shown,
                         SourceFailure* failure) {
  auto* f = new FileData;
  f->host = host;
  f->shown = shown;
  f->failure = failure;
  zip_source_t* src = zip_source_function(za, FileDataCallback, f);
  // No source was made, so no ZIP_SOURCE_FREE will come to delete the state.
  if (!src) delete f;
  return src;
}

}  // namespace sk::tools
