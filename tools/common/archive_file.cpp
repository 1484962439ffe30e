/*
 * Supplies libzip with a callback source that serves reads of an archive and collects its rewrite
 * in a temporary file. libzip drives it with one command at a time through Command, which passes
 * each to a method of the heap-allocated state object. Reading uses fd, size, offset and the ahead
 * window; writing uses temp, prefix, woffset, wend and the pending block, so a rewrite can still
 * read the old archive. BeginWrite has to come before Write, and the temporary file takes the
 * archive's place only in CommitWrite.
 */
#include "common/archive_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "common/archive_replace.h"
#include "common/zip_layout.h"

namespace sk::tools {

// The text returned by zip_error_strerror belongs to `e`, so it is copied into `m` before
// zip_error_fini releases it.
std::string LibzipMessage(int code) {
  zip_error_t e;
  zip_error_init_with_code(&e, code);
  std::string m = zip_error_strerror(&e);
  zip_error_fini(&e);
  return m;
}

namespace {

// Both the size of one refill and the limit from which Read bypasses the window.
constexpr size_t kReadAhead = 256 * 1024;
constexpr size_t kWriteBlock = 1024 * 1024;

struct ArchiveFile {
  std::string path;
  FileIdentity read_version;  // the archive as it was locked; the rename needs it unchanged
  ReplaceOutcome* outcome = nullptr;
  zip_error_t error;

  // reading
  int fd = -1;
  zip_uint64_t size = 0;
  time_t mtime = 0;
  bool exists = false;
  zip_uint64_t offset = 0;  // read position
  std::string ahead;        // bytes [ahead_at, ahead_at + ahead.size()) of the file
  zip_uint64_t ahead_at = 0;

  // writing
  Replacement temp;
  // libzip never sees these bytes: woffset, wend and pending_at count from the end of the prefix,
  // and FlushPending adds it back.
  zip_uint64_t prefix = 0;   // bytes kept in front of the new copy
  zip_uint64_t woffset = 0;  // write position
  zip_uint64_t wend = 0;     // length written so far
  std::string pending;       // bytes [pending_at, pending_at + pending.size()) not yet written
  zip_uint64_t pending_at = 0;

  ArchiveFile() { zip_error_init(&error); }
  ~ArchiveFile() {
    if (fd >= 0) close(fd);
    DropTemp();
    zip_error_fini(&error);
  }

  // Keeps the error for libzip, which gets -1 from the command and then fetches the details with
  // ZIP_SOURCE_ERROR.
  zip_int64_t Fail(int zip_code, int sys) {
    zip_error_set(&error, zip_code, sys);
    return -1;
  }

  void DropTemp() {
    temp.Abandon();
    pending.clear();
  }

  // The size and time of the archive: of the locked file while it is open.
  bool Probe() {
    struct stat st;
    if ((fd >= 0 ? fstat(fd, &st) : stat(path.c_str(), &st)) != 0) {
      exists = false;
      // A missing archive counts as a successful probe with `exists` false; other failures return
      // false with errno left for the caller.
      return errno == ENOENT;
    }
    exists = true;
    size = static_cast<zip_uint64_t>(st.st_size);
    mtime = st.st_mtime;
    return true;
  }

  zip_int64_t Open() {
    // A descriptor already held is reused, so reading stays on the locked file whatever the path
    // now names. After a commit fd is -1, and the path is opened afresh to reach the new archive.
    if (fd < 0) {
      fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) return Fail(errno == ENOENT ? ZIP_ER_NOENT : ZIP_ER_OPEN, errno);
    }
    offset = 0;
    // The window may hold bytes of a file since replaced.
    ahead.clear();
    return 0;
  }

  // Fills the request piece by piece from the window or the file. With a size of 300000, a small
  // read at 0 loads bytes 0 to 262143; a later read of 1000 at 262000 copies 144 from the window,
  // refills it with the last 37856 bytes and copies the other 856. The count is short only when
  // the file ends early.
  zip_int64_t Read(void* data, zip_uint64_t len) {
    if (offset >= size || len == 0) return 0;
    len = std::min(len, size - offset);
    auto* out = static_cast<char*>(data);
    zip_uint64_t done = 0;
    while (done < len) {
      zip_uint64_t at = offset + done;
      if (at >= ahead_at && at < ahead_at + ahead.size()) {
        zip_uint64_t n = std::min<zip_uint64_t>(len - done, ahead_at + ahead.size() - at);
        std::memcpy(out + done, ahead.data() + (at - ahead_at), n);
        done += n;
        continue;
      }
      if (len - done >= kReadAhead) {  // large reads go straight through
        ssize_t n = pread(fd, out + done, len - done, static_cast<off_t>(at));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Fail(ZIP_ER_READ, errno);
        if (n == 0) break;
        done += static_cast<zip_uint64_t>(n);
        continue;
      }
      ahead.resize(kReadAhead);
      ssize_t n = pread(fd, ahead.data(), kReadAhead, static_cast<off_t>(at));
      if (n < 0 && errno == EINTR) {
        // The resized buffer holds no valid file bytes after a failed pread, so it must not stay
        // as a window.
        ahead.clear();
        continue;
      }
      if (n < 0) {
        ahead.clear();
        return Fail(ZIP_ER_READ, errno);
      }
      ahead.resize(static_cast<size_t>(n));
      ahead_at = at;
      if (n == 0) break;
    }
    offset += done;
    return static_cast<zip_int64_t>(done);
  }

  zip_int64_t Stat(void* data, zip_uint64_t len) {
    auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, len, &error);
    if (!st) return -1;
    if (!Probe()) return Fail(ZIP_ER_READ, errno);
    if (!exists) return Fail(ZIP_ER_READ, ENOENT);  // libzip then makes a new archive when asked to
    zip_stat_init(st);
    st->size = size;
    st->mtime = mtime;
    st->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
    return sizeof(zip_stat_t);
  }

  bool FlushPending() {
    if (pending.empty()) return true;
    bool ok = dos::host::WriteAllAt(temp.fd(), pending, static_cast<off_t>(prefix + pending_at));
    // Cleared on failure too, so a failed block is not tried again; the reserved capacity remains
    // for the next one.
    pending.clear();
    return ok;
  }

  // The error code cannot carry the reason, so the sentence travels through `outcome`.
  zip_int64_t Refuse(const std::string& why) {
    if (outcome) outcome->refused = RefusalText(prefix, why);
    return Fail(ZIP_ER_INCONS, 0);
  }

  zip_int64_t BeginWrite() {
    std::string why;
    // Settled before the temporary file is made, so a refusal here leaves nothing to remove.
    if (fd >= 0 && !PrefixOf(fd, size, prefix, why)) return Refuse(why);
    if (!BeginReplacement(path, temp)) return Fail(ZIP_ER_TMPOPEN, errno);
    if (prefix > 0 && !CopyPrefix(fd, temp.fd(), prefix)) {
      // Saved because the cleanup in DropTemp may change errno.
      int e = errno;
      DropTemp();
      return Fail(ZIP_ER_WRITE, e);
    }
    woffset = wend = 0;
    pending.clear();
    pending.reserve(kWriteBlock);
    return 0;
  }

  // Sequential writes gather in one block. With bytes 0 to 99 pending, 12 bytes written at 14 are
  // patched in memory, as when libzip goes back to a header. Ten bytes at 95 cross the end, so the
  // block is flushed first and a new one starts at 95; that order lets the newer bytes win.
  zip_int64_t Write(const void* data, zip_uint64_t len) {
    const char* p = static_cast<const char*>(data);
    zip_uint64_t pend = pending_at + pending.size();
    if (!pending.empty() && woffset >= pending_at && woffset + len <= pend) {
      std::memcpy(pending.data() + (woffset - pending_at), p, len);  // rewrite inside the block
    } else {
      if (pending.empty() || woffset != pend) {
        if (!FlushPending()) return Fail(ZIP_ER_WRITE, errno);
        pending_at = woffset;
      }
      pending.append(p, len);
      if (pending.size() >= kWriteBlock && !FlushPending()) return Fail(ZIP_ER_WRITE, errno);
    }
    woffset += len;
    // Going back to rewrite earlier bytes must not shorten the length that KeepPrefix passes on.
    wend = std::max(wend, woffset);
    return static_cast<zip_int64_t>(len);
  }

  // Moves the new copy's offsets past the prefix and opens it as an archive, so
  // that only a copy every reader reads as the archive replaces it.
  zip_int64_t KeepPrefix() {
    std::string why;
    // Works on the file itself, so the pending block must have been flushed already.
    if (!ShiftOffsets(temp.fd(), prefix, wend, why)) return Refuse(why);
    int code = 0;
    zip_t* check = zip_open(temp.path().c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!check) return Refuse("the new copy does not read back (" + LibzipMessage(code) + ")");
    zip_discard(check);
    return 0;
  }

  zip_int64_t CommitWrite() {
    if (!FlushPending()) return Fail(ZIP_ER_WRITE, errno);
    if (prefix > 0 && KeepPrefix() != 0) {
      DropTemp();
      return -1;
    }
    switch (FinishReplacement(temp, path, read_version)) {
      case ReplaceResult::kDone:
        break;
      case ReplaceResult::kFailed:
        return Fail(ZIP_ER_WRITE, errno);
      case ReplaceResult::kGroupNotKept:
        if (outcome) outcome->refused = GroupNotKept(errno);
        return Fail(ZIP_ER_WRITE, errno);
      case ReplaceResult::kChanged:
        if (outcome) outcome->changed = true;
        return Fail(ZIP_ER_CHANGED, 0);
    }
    pending.clear();
    // This descriptor still refers to the replaced file; once it is closed, Probe looks up the
    // path and finds the new one.
    if (fd >= 0) close(fd);
    fd = -1;
    Probe();
    return 0;
  }

  zip_int64_t Command(void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
    switch (cmd) {
      case ZIP_SOURCE_OPEN:
        return Open();
      case ZIP_SOURCE_READ:
        return Read(data, len);
      case ZIP_SOURCE_CLOSE:
        // The descriptor stays open because BeginWrite still needs it to find and copy the prefix.
        return 0;
      case ZIP_SOURCE_STAT:
        return Stat(data, len);
      case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&error, data, len);
      case ZIP_SOURCE_FREE:
        // Nothing may touch the object after this; its destructor also drops an unfinished
        // temporary file.
        delete this;
        return 0;
      case ZIP_SOURCE_SEEK: {
        zip_int64_t at = zip_source_seek_compute_offset(offset, size, data, len, &error);
        if (at < 0) return -1;
        offset = static_cast<zip_uint64_t>(at);
        return 0;
      }
      case ZIP_SOURCE_TELL:
        return static_cast<zip_int64_t>(offset);
      case ZIP_SOURCE_BEGIN_WRITE:
        return BeginWrite();
      case ZIP_SOURCE_WRITE:
        return Write(data, len);
      case ZIP_SOURCE_SEEK_WRITE: {
        // Measured against wend, so a seek past what has been written is rejected and no gap can
        // arise.
        zip_int64_t at = zip_source_seek_compute_offset(woffset, wend, data, len, &error);
        if (at < 0) return -1;
        woffset = static_cast<zip_uint64_t>(at);
        return 0;
      }
      case ZIP_SOURCE_TELL_WRITE:
        return static_cast<zip_int64_t>(woffset);
      case ZIP_SOURCE_COMMIT_WRITE:
        return CommitWrite();
      case ZIP_SOURCE_ROLLBACK_WRITE:
        DropTemp();
        return 0;
      case ZIP_SOURCE_REMOVE:
        // An archive already gone counts as removed.
        if (unlink(path.c_str()) != 0 && errno != ENOENT) return Fail(ZIP_ER_REMOVE, errno);
        exists = false;
        return 0;
      case ZIP_SOURCE_SUPPORTS:
        // libzip learns from this bitmap what the source can do, so a new case above needs its
        // command here too; -1 ends the list.
        return zip_source_make_command_bitmap(
            ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR,
            ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL, ZIP_SOURCE_SUPPORTS,
            ZIP_SOURCE_BEGIN_WRITE, ZIP_SOURCE_WRITE, ZIP_SOURCE_SEEK_WRITE, ZIP_SOURCE_TELL_WRITE,
            ZIP_SOURCE_COMMIT_WRITE, ZIP_SOURCE_ROLLBACK_WRITE, ZIP_SOURCE_REMOVE, -1);
      default:
        return Fail(ZIP_ER_OPNOTSUPP, 0);
    }
  }
};

extern "C" zip_int64_t ArchiveFileCallback(void* state, void* data, zip_uint64_t len,
                                           zip_source_cmd_t cmd) {
  return static_cast<ArchiveFile*>(state)->Command(data, len, cmd);
}

}  // namespace

// On success the source owns `f` and deletes it on ZIP_SOURCE_FREE; on failure it is deleted here.
// `outcome` is only borrowed and must outlive the source.
zip_source_t* ArchiveFileSource(const std::string& host_path, int locked_fd,
                                const FileIdentity& read_version, ReplaceOutcome* outcome,
                                zip_error_t* error) {
  auto* f = new ArchiveFile;
  f->path = host_path;
  f->read_version = read_version;
  f->outcome = outcome;
  // The caller keeps and closes its own descriptor. Duplicates share one file position, which the
  // pread calls in Read neither use nor move.
  if (locked_fd >= 0) f->fd = dup(locked_fd);  // the source's own descriptor of the locked file
  if (!f->Probe()) {
    zip_error_set(error, ZIP_ER_OPEN, errno);
    delete f;
    return nullptr;
  }
  zip_source_t* src = zip_source_function_create(ArchiveFileCallback, f, error);
  if (!src) delete f;
  return src;
}

}  // namespace sk::tools
