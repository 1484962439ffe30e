#pragma once
// A real small file system for the fault tests: a tmpfs of a few KiB mounted on a
// folder for the life of the object (always unmounted again), which can be filled
// to the last byte, given back a little room, or made read-only.
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace sk::test {

class SmallDisk {
 public:
  // Mounts a tmpfs of `kib` KiB on `folder` (made when missing). mounted() tells
  // whether it worked; `why` says what refused it.
  SmallDisk(const std::string& folder, int kib) : at_(folder) {
    std::filesystem::create_directories(folder);
    const std::string opts = "size=" + std::to_string(kib) + "k,mode=0777";
    if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, opts.c_str()) == 0) {
      mounted_ = true;
    } else {
      why = std::string("mounting a tmpfs was refused (") + std::strerror(errno) +
            "); these fault tests need root or CAP_SYS_ADMIN";
    }
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool mounted() const { return mounted_; }
  std::string why;

  // Takes every free block with a filler file.
  void Fill() {
    const std::string filler = at_ + "/.filler";
    int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return;
    std::vector<char> block(4096, 'f');
    for (size_t chunk : {size_t{4096}, size_t{512}, size_t{1}})
      while (::write(fd, block.data(), chunk) == static_cast<ssize_t>(chunk)) {
      }
    ::close(fd);
  }
  // Gives back about `bytes` (whole pages of the filler; tmpfs counts pages).
  void Free(long bytes) {
    const std::string filler = at_ + "/.filler";
    struct stat st {};
    if (::stat(filler.c_str(), &st) != 0) return;
    const long page = 4096;
    const long pages = (bytes + page - 1) / page;
    const long keep = st.st_size - pages * page;
    ::truncate(filler.c_str(), keep < 0 ? 0 : keep);
  }
  long Available() const {
    std::error_code ec;
    auto s = std::filesystem::space(at_, ec);
    return ec ? -1 : static_cast<long>(s.available);
  }
  bool MakeReadOnly() {
    return ::mount(nullptr, at_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }
  // The names in the disk's folder, the filler left out.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(at_)) {
      std::string n = e.path().filename().string();
      if (n != ".filler") names.push_back(n);
    }
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::string at_;
  bool mounted_ = false;
};

// Skips the test, saying why, when the disk could not be mounted.
#define MOUNT_OR_SKIP(disk)                            \
  do {                                                 \
    if (!(disk).mounted()) GTEST_SKIP() << (disk).why; \
  } while (0)

}  // namespace sk::test
