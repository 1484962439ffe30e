/*
 * Opening takes the file lock first and then lets libzip read through the locked descriptor, so
 * that the lock, the libzip handle and the replacement's outcome travel together in one Archive.
 * Changes collect in the libzip handle until Commit closes it, or CommitEmpty drops it and writes
 * a bare end record itself. Both leave the handle null, after which the object can only be
 * destroyed or assigned to. Failures of libzip and of the system come out as ToolError with the
 * DOS name in the message.
 */
#include "common/zip_archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "common/archive_file.h"
#include "common/archive_replace.h"
#include "common/tool_error.h"
#include "common/zip_layout.h"
#include "platform/dos/temp_file.h"

namespace sk::tools {

namespace {

// The file an archive name stands for: a link is followed, so that an archive kept
// elsewhere (a shared one) is rewritten where it lives and the link stays.
std::string FollowLink(const std::string& host_path) {
  // lstat looks at the name itself, not at its target; a plain file, a missing one or a link that
  // cannot be resolved keeps the path as given.
  struct stat lst;
  if (lstat(host_path.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
    char buf[PATH_MAX];
    if (realpath(host_path.c_str(), buf)) return buf;
  }
  return host_path;
}

}  // namespace

// This body runs before the members are destroyed, so libzip lets go of its source while the lock
// and the outcome handed to that source still exist. After a commit za_ is null and nothing is
// discarded.
Archive::~Archive() {
  if (za_) zip_discard(za_);
}

std::string Archive::Error() const { return za_ ? zip_strerror(za_) : std::string("no archive"); }

Member Archive::Describe(zip_uint64_t idx) const {
  Member m;
  m.index = idx;
  zip_stat_t st;
  zip_stat_init(&st);
  // An entry that cannot be described comes back with its index and otherwise default values; no
  // error is raised.
  if (zip_stat_index(za_, idx, ZIP_FL_ENC_RAW, &st) != 0) return m;
  m.name = st.name ? st.name : "";
  // libzip marks in `valid` which fields it filled in; the others must not be read and become 0
  // here.
  m.size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
  m.packed = (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : 0;
  m.method = (st.valid & ZIP_STAT_COMP_METHOD) ? st.comp_method : 0;
  m.crc = (st.valid & ZIP_STAT_CRC) ? st.crc : 0;
  m.mtime = (st.valid & ZIP_STAT_MTIME) ? st.mtime : 0;
  m.encrypted = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
  m.is_dir = !m.name.empty() && m.name.back() == '/';
  zip_uint8_t opsys = 0;
  zip_uint32_t attr = 0;
  // For Unix entries the upper 16 bits hold the file mode: 0xA1FF0000 gives 0xA1FF, whose type
  // bits 0xA000 mean a symbolic link. Other systems use these bits differently, hence the test of
  // opsys.
  if (zip_file_get_external_attributes(za_, idx, 0, &opsys, &attr) == 0 && opsys == ZIP_OPSYS_UNIX)
    m.is_link = ((attr >> 16) & S_IFMT) == S_IFLNK;
  return m;
}

std::vector<Member> Archive::Members() const {
  // The filter accepts every name, but an entry for which libzip returns no name, such as a
  // deleted one, is still left out.
  return Members([](const char*) { return true; });
}

namespace {

std::string NotChanged(const std::string& dos_name, const std::string& why) {
  return "Cannot write " + dos_name + ": " + why + " (the archive was not changed)";
}

std::string ChangedMeanwhile(const std::string& dos_name) {
  return dos_name +
         " was changed by another program while PKZIP worked on it: PKZIP changed nothing";
}

}  // namespace

void Archive::Commit(const std::string& host_path, const std::string& dos_name) {
  (void)host_path;
  const bool existed = !lock_.created();
  // A successful zip_close frees the handle; a failed one leaves it to the caller. The message
  // belongs to the handle, so it is copied before the discard.
  if (zip_close(za_) != 0) {
    std::string why = zip_strerror(za_);
    zip_discard(za_);
    za_ = nullptr;
    // The outcome knows more than libzip's general error, so it is asked first: a change by
    // another program, then a refusal with its own reason, and only then libzip's text.
    if (outcome_ && outcome_->changed)
      throw ToolError(status::kWriteFailed, ChangedMeanwhile(dos_name));
    if (outcome_ && !outcome_->refused.empty())
      throw ToolError(status::kWriteFailed, NotChanged(dos_name, outcome_->refused));
    // When the lock itself created the file there was no earlier archive, so the message does not
    // speak of one left unchanged.
    throw ToolError(status::kWriteFailed,
                    existed ? NotChanged(dos_name, why) : "Cannot write " + dos_name + ": " + why);
  }
  za_ = nullptr;
}

void Archive::CommitEmpty(const std::string& named_path, const std::string& dos_name) {
  // The archive's comment and the bytes before its members stay.
  std::string comment;
  // The comment's memory belongs to libzip, so it must be copied before zip_discard. Its raw bytes
  // are taken, without conversion to another character set.
  if (za_) {
    int len = 0;
    const char* c = zip_get_archive_comment(za_, &len, ZIP_FL_ENC_RAW);
    if (c && len > 0) comment.assign(c, static_cast<size_t>(len));
    zip_discard(za_);
  }
  za_ = nullptr;
  std::uint64_t prefix = 0;
  std::string why;
  struct stat held;
  // The prefix is measured on the locked descriptor, the same file that CopyPrefix reads below. If
  // its length cannot be determined, nothing is written.
  if (lock_.fd() >= 0 && fstat(lock_.fd(), &held) == 0 &&
      !PrefixOf(lock_.fd(), static_cast<std::uint64_t>(held.st_size), prefix, why))
    throw ToolError(status::kWriteFailed, NotChanged(dos_name, RefusalText(prefix, why)));
  const std::string host_path = FollowLink(named_path);
  // end of central directory: signature, no entries, no directory (at offset 0, as
  // Info-ZIP's zip writes it after a prefix too), then the comment
  std::string end(22, '\0');
  // Each row is position, width and value, stored low byte first: the signature becomes 50 4B 05
  // 06, and a comment of 300 bytes (0x012C) is stored as 2C 01. The remaining bytes stay zero,
  // which means no entries and no directory.
  const std::uint64_t fields[][3] = {{0, 4, 0x06054b50}, {20, 2, comment.size()}};
  for (const auto& [at, bytes, value] : fields)
    for (std::uint64_t i = 0; i < bytes; ++i)
      end[at + i] = static_cast<char>((value >> (8 * i)) & 0xff);
  end += comment;
  Replacement r;
  if (!BeginReplacement(host_path, r))
    throw ToolError(status::kWriteFailed, NotChanged(dos_name, std::strerror(errno)));
  if ((prefix > 0 && !CopyPrefix(lock_.fd(), r.fd(), prefix)) ||
      !dos::host::WriteAllAt(r.fd(), end, static_cast<off_t>(prefix))) {
    // Saved first, because the clean-up in Abandon may make calls that overwrite errno.
    int e = errno;
    r.Abandon();
    throw ToolError(status::kWriteFailed, NotChanged(dos_name, std::strerror(e)));
  }
  // The identity recorded with the lock is passed along, so that a file put in the archive's place
  // meanwhile is reported as kChanged.
  switch (FinishReplacement(r, host_path, lock_.identity())) {
    case ReplaceResult::kDone:
      return;
    case ReplaceResult::kFailed:
      throw ToolError(status::kWriteFailed, NotChanged(dos_name, std::strerror(errno)));
    case ReplaceResult::kGroupNotKept:
      throw ToolError(status::kWriteFailed, NotChanged(dos_name, GroupNotKept(errno)));
    case ReplaceResult::kChanged:
      throw ToolError(status::kWriteFailed, ChangedMeanwhile(dos_name));
  }
}

Archive OpenArchive(const std::string& named_path, const std::string& dos_name, bool writable,
                    bool create) {
  struct stat st;
  bool present = stat(named_path.c_str(), &st) == 0;
  if (present && S_ISDIR(st.st_mode))
    throw ToolError(status::kBadArchive, dos_name + " is a folder, not an archive");
  // A FIFO would block the program until a writer came; a device such as
  // /dev/zero would read as an empty archive.
  if (!present) ThrowIfDanglingLink(named_path, dos_name);
  if (present && !S_ISREG(st.st_mode))
    throw ToolError(status::kBadArchive, dos_name + " is a device or a pipe, not an archive");
  if (!present && !create) throw ToolError(status::kNoArchive, "Archive not found: " + dos_name);
  // The link is resolved before locking, so that the lock, the clean-up of leftovers and the later
  // rewrite all concern the real file.
  const std::string host_path = FollowLink(named_path);
  ArchiveLock lock = ArchiveLock::Take(
      host_path, dos_name, writable ? ArchiveLock::Mode::kExclusive : ArchiveLock::Mode::kShared,
      writable && create);
  // The first stat ran before the lock was taken, and the file may have gone in between; the
  // lock's identity settles whether it exists.
  if (!lock.identity().exists && !(writable && create))
    throw ToolError(status::kNoArchive, "Archive not found: " + dos_name);
  if (writable) {
    // Renaming over a write-protected archive would replace it all the same.
    if (!lock.created() && access(host_path.c_str(), W_OK) != 0 && errno == EACCES)
      throw ToolError(status::kWriteFailed,
                      "Access denied: " + dos_name + " (the archive was not changed)");
    // A new copy renamed over one of its names would split the file in two.
    struct stat held;
    if (lock.fd() >= 0 && fstat(lock.fd(), &held) == 0 && held.st_nlink > 1)
      throw ToolError(status::kWriteFailed,
                      dos_name + " has " + std::to_string(held.st_nlink) +
                          " names (hard links), which a new copy would split apart" +
                          " (the archive was not changed)");
    // This waits until the exclusive lock is held and the refusals above have passed, so a refused
    // archive has nothing beside it removed.
    RemoveOrphanedReplacements(host_path);
  }
  int flags = writable ? (create ? ZIP_CREATE : 0) : ZIP_RDONLY;
  // The outcome lives on the heap because the source keeps its address: moving the unique_ptr into
  // the Archive, or the Archive itself, leaves that address valid.
  auto outcome = std::make_unique<ReplaceOutcome>();
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* src =
      ArchiveFileSource(host_path, lock.fd(), lock.identity(), outcome.get(), &error);
  zip_t* za = src ? zip_open_from_source(src, flags, &error) : nullptr;
  // Both codes are taken out before zip_error_fini, since the messages below still need them.
  int code = zip_error_code_zip(&error);
  int sys = zip_error_code_system(&error);
  zip_error_fini(&error);
  if (!za) {
    // libzip takes over the source only when the open succeeds; after a failure it is still ours
    // to free.
    if (src) zip_source_free(src);
    // For these two codes the system error holds the actual reason, so strerror is used in place
    // of libzip's text.
    if (code == ZIP_ER_OPEN || code == ZIP_ER_READ)
      throw ToolError(status::kBadArchive, "Cannot open " + dos_name + ": " + std::strerror(sys));
    switch (code) {
      case ZIP_ER_NOZIP:
      case ZIP_ER_INCONS:
      case ZIP_ER_MULTIDISK:
        throw ToolError(
            status::kBadArchive,
            dos_name + " is not a ZIP archive, or it is damaged (" + LibzipMessage(code) + ")");
      case ZIP_ER_NOENT:
        throw ToolError(status::kNoArchive, "Archive not found: " + dos_name);
      default:
        throw ToolError(status::kBadArchive,
                        "Cannot open " + dos_name + ": " + LibzipMessage(code));
    }
  }
  return Archive(za, std::move(lock), std::move(outcome));
}

std::string MethodName(std::uint16_t method) {
  // clang-format off
  switch (method) {
    case ZIP_CM_STORE: return "Stored";
    case ZIP_CM_SHRINK: return "Shrunk";
    case ZIP_CM_IMPLODE: return "Implod";
    case ZIP_CM_DEFLATE: return "Defl";
    case ZIP_CM_DEFLATE64: return "Defl64";
    case ZIP_CM_BZIP2: return "BZip2";
    case ZIP_CM_LZMA: return "LZMA";
    case ZIP_CM_XZ: return "XZ";
    case 93: return "Zstd";  // Zstandard, newer than this libzip
    default: break;
  }
  // clang-format on
  if (method >= 1 && method <= 5) return "Reduce";
  // Methods without a name show their number, so 97 gives "M97". The range test above in effect
  // catches 2 to 5, as 1 has already returned "Shrunk".
  return "M" + std::to_string(method);
}

}  // namespace sk::tools
