#pragma once
// The archive as the stand-ins see it, on libzip: opening with clear messages,
// the members with their DOS facts, and the safe ways of replacing the archive.
#include <zip.h>

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/archive_file.h"
#include "common/archive_lock.h"

namespace sk::tools {

struct Member {
  zip_uint64_t index = 0;
  std::string name;          // as stored (the raw bytes, code page 437 for DOS)
  std::uint64_t size = 0;    // uncompressed
  std::uint64_t packed = 0;  // compressed
  std::uint16_t method = 0;
  std::uint32_t crc = 0;
  std::time_t mtime = 0;  // the member's DOS date and time, as local time
  bool encrypted = false;
  bool is_dir = false;   // name ends in "/"
  bool is_link = false;  // stored with Unix attributes of a symbolic link
};

// Owns an open archive and its lock; discards unsaved changes when destroyed.
class Archive {
 public:
  Archive() = default;
  Archive(zip_t* za, ArchiveLock lock, std::unique_ptr<ReplaceOutcome> outcome)
      : lock_(std::move(lock)), outcome_(std::move(outcome)), za_(za) {}
  ~Archive();
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;
  Archive(Archive&& o) noexcept
      : lock_(std::move(o.lock_)), outcome_(std::move(o.outcome_)), za_(o.za_) {
    o.za_ = nullptr;
  }
  Archive& operator=(Archive&& o) noexcept {
    if (this != &o) {
      if (za_) zip_discard(za_);
      za_ = o.za_;
      o.za_ = nullptr;
      lock_ = std::move(o.lock_);
      outcome_ = std::move(o.outcome_);
    }
    return *this;
  }

  zip_t* get() const { return za_; }
  std::vector<Member> Members() const;  // every entry, in archive order
  // The entries whose stored names `wanted` accepts, in archive order.
  template <typename Wanted>
  std::vector<Member> Members(Wanted wanted) const {
    std::vector<Member> out;
    zip_int64_t n = zip_get_num_entries(za_, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
      const char* name = zip_get_name(za_, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
      if (name && wanted(name)) out.push_back(Describe(static_cast<zip_uint64_t>(i)));
    }
    return out;
  }
  Member Describe(zip_uint64_t index) const;
  // Writes the changes: a temporary file beside the archive, renamed over it only
  // when it is complete and the archive is still the one read. Throws ToolError
  // (kWriteFailed) with the reason when it cannot; the old archive is then untouched.
  void Commit(const std::string& host_path, const std::string& dos_name);
  // Replaces the archive with a valid archive of no members (a bare end-of-directory
  // record) the same way, discarding the changes made through libzip (which would
  // remove an archive left without members).
  void CommitEmpty(const std::string& host_path, const std::string& dos_name);
  std::string Error() const;

 private:
  ArchiveLock lock_;
  std::unique_ptr<ReplaceOutcome> outcome_;
  zip_t* za_ = nullptr;
};

// Opens an existing archive for reading (`writable` false, under a shared lock) or
// changing (under an exclusive lock, after removing the temporary files that killed
// writers left); `create` makes a missing one. Throws ToolError: kNoArchive when it
// is missing (and not to be created), kBadArchive when it is not a ZIP archive or
// is damaged, kWriteFailed when it is to be changed but is write-protected or in use.
Archive OpenArchive(const std::string& host_path, const std::string& dos_name, bool writable,
                    bool create);

// Name and method texts for listings.
std::string MethodName(std::uint16_t method);

}  // namespace sk::tools
