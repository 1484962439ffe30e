/*
 * An archive is read from its tail: FindEnd locates the end records, ForEachEntry walks the
 * central directory they point to, and OffsetField finds each entry's member offset. ReadLayout
 * takes the lowest of these offsets as the prefix length, and PrefixOf avoids that work when the
 * first bytes already settle it. After a new copy has been written behind a prefix, ShiftOffsets
 * follows the same path with a base and adds the prefix length to the stored offsets. Reads and
 * writes name their positions, so the descriptors' own file offsets play no part in reading.
 */
#include "common/zip_layout.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>

#include "platform/dos/temp_file.h"

namespace sk::tools {

namespace {

constexpr std::uint32_t kLocalSig = 0x04034b50;
constexpr std::uint32_t kCentralSig = 0x02014b50;
constexpr std::uint32_t kEndSig = 0x06054b50;
constexpr std::uint32_t kEnd64Sig = 0x06064b50;
constexpr std::uint32_t kLocator64Sig = 0x07064b50;
constexpr size_t kEndSize = 22, kLocatorSize = 20, kEnd64Size = 56, kCentralSize = 46;
constexpr std::uint32_t kNo32 = 0xffffffff;  // "in the ZIP64 record"

// ZIP numbers are stored low byte first, so the loop starts at the last byte: 50 4B 05 06 gives
// 0x06054b50. The caller must have checked that `at + bytes` lies inside the string.
std::uint64_t Get(const std::string& b, size_t at, int bytes) {
  std::uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i)
    v = v << 8 | static_cast<unsigned char>(b[at + static_cast<size_t>(i)]);
  return v;
}

// Bits above `bytes` are dropped silently, so callers check first that a value fits a 4-byte
// field.
void Put(std::string& b, size_t at, int bytes, std::uint64_t v) {
  for (int i = 0; i < bytes; ++i) {
    b[at + static_cast<size_t>(i)] = static_cast<char>(v & 0xff);
    v >>= 8;
  }
}

bool ReadAt(int fd, std::string& out, std::uint64_t at, std::uint64_t n) {
  // A premature end of file sets no errno; starting from 0 lets CopyPrefix recognise that case.
  errno = 0;
  out.assign(n, '\0');
  size_t done = 0;
  while (done < n) {
    ssize_t got = pread(fd, out.data() + done, n - done, static_cast<off_t>(at + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    done += static_cast<size_t>(got);
  }
  return true;
}

// The end records of the archive at [base, base + length) of `fd`; positions and
// offsets count from `base`.
struct EndRecords {
  std::uint64_t end_at = 0;    // the end-of-directory record
  std::uint64_t end64_at = 0;  // the ZIP64 one, when `zip64`
  bool zip64 = false;
  std::uint64_t entries = 0, dir_size = 0, dir_at = 0;
};

bool FindEnd(int fd, std::uint64_t base, std::uint64_t length, EndRecords& end, std::string& why) {
  why = "it has no end-of-directory record";
  if (length < kEndSize) return false;
  // The comment's length field has 16 bits, so the record starts at most 22 + 65535 = 65557 bytes
  // before the end.
  const std::uint64_t span = std::min<std::uint64_t>(length, kEndSize + 0xffff);
  std::string tail;
  if (!ReadAt(fd, tail, base + length - span, span)) return false;
  size_t found = std::string::npos;
  // The search runs backwards from the last place a whole record fits: with a tail of 100 bytes it
  // starts at 78. A signature counts only when its comment fits in the tail; bytes after that
  // comment are tolerated.
  for (size_t i = tail.size() - kEndSize + 1; i-- > 0;) {
    if (Get(tail, i, 4) == kEndSig && i + kEndSize + Get(tail, i + 20, 2) <= tail.size()) {
      found = i;
      break;
    }
  }
  if (found == std::string::npos) return false;
  end.end_at = length - span + found;
  end.entries = Get(tail, found + 10, 2);
  end.dir_size = Get(tail, found + 12, 4);
  end.dir_at = Get(tail, found + 16, 4);
  std::string rec;
  // A ZIP64 locator, if there is one, takes the 20 bytes directly before the end record. Without
  // its signature the archive is an ordinary one, and the 16- and 32-bit values stand.
  if (end.end_at >= kLocatorSize &&
      ReadAt(fd, rec, base + end.end_at - kLocatorSize, kLocatorSize) &&
      Get(rec, 0, 4) == kLocator64Sig) {
    end.zip64 = true;
    end.end64_at = Get(rec, 8, 8);
    why = "its ZIP64 end record is damaged";
    if (end.end64_at > length - kEnd64Size || !ReadAt(fd, rec, base + end.end64_at, kEnd64Size) ||
        Get(rec, 0, 4) != kEnd64Sig)
      return false;
    end.entries = Get(rec, 32, 8);
    end.dir_size = Get(rec, 40, 8);
    end.dir_at = Get(rec, 48, 8);
  }
  const std::uint64_t records_at = end.zip64 ? end.end64_at : end.end_at;
  if (end.entries == 0 && end.dir_size == 0) {
    // an empty archive: its directory's offset is 0 or the end record's, by the writer
    end.dir_at = records_at;
    return true;
  }
  why = "its directory is not where its end record says";
  // The directory must end exactly where the end records begin: at 500 with size 100, they must
  // start at 600. An archive whose offsets leave out its prefix fails here. The first comparison
  // keeps the subtraction from wrapping.
  return end.dir_at <= records_at && records_at - end.dir_at == end.dir_size;
}

// Calls `entry(dir, at)` for each central directory entry of `dir`; false when the
// directory does not hold `entries` whole entries.
template <typename Entry>
bool ForEachEntry(std::string& dir, std::uint64_t entries, Entry entry) {
  size_t at = 0;
  for (std::uint64_t i = 0; i < entries; ++i) {
    // The fixed 46 bytes must be present before any of their fields is read.
    if (at + kCentralSize > dir.size() || Get(dir, at, 4) != kCentralSig) return false;
    // Name, extra field and comment follow the fixed part, so an entry with an 8-byte name and
    // nothing else takes 54 bytes. Checking `next` before the callback lets OffsetField read the
    // extra field without going past the directory.
    size_t next =
        at + kCentralSize + Get(dir, at + 28, 2) + Get(dir, at + 30, 2) + Get(dir, at + 32, 2);
    if (next > dir.size() || !entry(at)) return false;
    at = next;
  }
  return true;
}

// Where the entry's local header offset is kept: its 32-bit field, or the ZIP64
// extra field when that holds all ones. npos when the ZIP64 field is missing.
size_t OffsetField(const std::string& dir, size_t at, int& bytes) {
  bytes = 4;
  if (Get(dir, at + 42, 4) != kNo32) return at + 42;
  bytes = 8;
  size_t extra = at + kCentralSize + Get(dir, at + 28, 2);
  const size_t extra_end = extra + Get(dir, at + 30, 2);
  // The extra field is a chain of blocks, each with a 2-byte id and a 2-byte length before its
  // data.
  while (extra + 4 <= extra_end) {
    const size_t len = Get(dir, extra + 2, 2);
    if (Get(dir, extra, 2) == 0x0001) {
      size_t field = extra + 4;
      // The ZIP64 block holds only the values whose 32-bit fields are all ones, in fixed order.
      // With both sizes moved there, the offset comes 16 bytes into the data, and the block must
      // be at least 24 bytes long.
      if (Get(dir, at + 24, 4) == kNo32) field += 8;  // uncompressed size
      if (Get(dir, at + 20, 4) == kNo32) field += 8;  // compressed size
      return field + 8 <= extra + 4 + len ? field : std::string::npos;
    }
    extra += 4 + len;
  }
  return std::string::npos;
}

}  // namespace

ZipLayout ReadLayout(int fd, std::uint64_t size) {
  ZipLayout layout;
  EndRecords end;
  if (!FindEnd(fd, 0, size, end, layout.why)) return layout;
  std::string dir;
  // The reason is set before each step, so that an early return already carries it.
  layout.why = "its directory cannot be read";
  if (!ReadAt(fd, dir, end.dir_at, end.dir_size)) return layout;
  // Starting from the directory gives an archive without members a prefix that reaches up to its
  // end records.
  std::uint64_t first = end.dir_at;
  bool read = ForEachEntry(dir, end.entries, [&](size_t at) {
    int bytes;
    size_t field = OffsetField(dir, at, bytes);
    if (field == std::string::npos) return false;
    // The minimum is needed because directory order need not be file order: offsets 41000 and
    // 30000 give a prefix of 30000.
    first = std::min(first, Get(dir, field, bytes));
    return true;
  });
  if (!read) return layout;
  std::string sig;
  // When no member lies before the directory there is no local header to check.
  if (first < end.dir_at && (!ReadAt(fd, sig, first, 4) || Get(sig, 0, 4) != kLocalSig)) {
    layout.why = "its first member is not where its directory says";
    return layout;
  }
  layout.ok = true;
  layout.prefix = first;
  layout.why.clear();
  return layout;
}

bool PrefixOf(int fd, std::uint64_t size, std::uint64_t& prefix, std::string& why) {
  prefix = 0;
  std::string sig;
  if (size < 4) return true;  // the empty file a new archive starts as
  if (!ReadAt(fd, sig, 0, 4)) {
    why = "it cannot be read";
    return false;
  }
  const std::uint64_t first = Get(sig, 0, 4);
  if (first == kLocalSig || first == kEndSig) return true;
  // On failure the layout's prefix is still 0, so RefusalText then uses its wording for an unknown
  // prefix.
  ZipLayout layout = ReadLayout(fd, size);
  why = layout.why;
  prefix = layout.prefix;
  return layout.ok;
}

std::string RefusalText(std::uint64_t prefix, const std::string& why) {
  if (prefix == 0) return "it is not clear where its members begin: " + why;
  return "the " + std::to_string(prefix) + " bytes before its first member cannot be kept: " + why;
}

bool CopyPrefix(int from, int to, std::uint64_t n) {
  std::string block;
  for (std::uint64_t at = 0; at < n;) {
    // Blocks of at most 1 MiB keep memory use small however long the prefix is.
    const std::uint64_t len = std::min<std::uint64_t>(n - at, 1 << 20);
    if (!ReadAt(from, block, at, len)) {
      // The source ended before `n` bytes; callers build their message from errno, so it must not
      // stay 0.
      if (errno == 0) errno = EIO;
      return false;
    }
    if (!dos::host::WriteAllAt(to, block, static_cast<off_t>(at))) return false;
    at += len;
  }
  return true;
}

bool ShiftOffsets(int fd, std::uint64_t shift, std::uint64_t length, std::string& why) {
  EndRecords end;
  // Found positions count from `shift`, which is why each read and write below adds it again.
  if (!FindEnd(fd, shift, length, end, why)) return false;
  std::string dir;
  why = "its directory cannot be read back";
  if (!ReadAt(fd, dir, shift + end.dir_at, end.dir_size)) return false;
  const std::uint64_t room32 = kNo32 - 1;
  auto moved = [&](std::uint64_t v, int bytes, std::uint64_t& out) {
    // A 4-byte result must stay below 0xffffffff, which readers take as "see ZIP64". Offset
    // 0xfffffff0 can move by 14, to 0xfffffffe, but not by 15.
    if (bytes == 4 && (v > room32 || room32 - v < shift)) return false;
    if (std::numeric_limits<std::uint64_t>::max() - v < shift) return false;
    out = v + shift;
    return true;
  };
  // Only the copy in memory changes here; the directory and the end record are written once all
  // their offsets have proved to fit.
  bool shifted = ForEachEntry(dir, end.entries, [&](size_t at) {
    int bytes;
    size_t field = OffsetField(dir, at, bytes);
    std::uint64_t v;
    if (field == std::string::npos || !moved(Get(dir, field, bytes), bytes, v)) return false;
    Put(dir, field, bytes, v);
    return true;
  });
  why = "a member's offset would not fit its field";
  if (!shifted) return false;
  std::string rec;
  if (!ReadAt(fd, rec, shift + end.end_at, kEndSize)) return false;
  // Taken from the record itself, because FindEnd replaces `dir_at` for an empty archive and for
  // ZIP64.
  std::uint64_t v = Get(rec, 16, 4);
  // All ones sends readers to the ZIP64 record, so the marker must stay; the real offset is moved
  // below.
  if (v != kNo32) {
    if (!moved(v, 4, v)) return false;
    Put(rec, 16, 4, v);
  }
  why = "the new copy cannot be written";
  if (!dos::host::WriteAllAt(fd, dir, static_cast<off_t>(shift + end.dir_at)) ||
      !dos::host::WriteAllAt(fd, rec, static_cast<off_t>(shift + end.end_at)))
    return false;
  if (end.zip64) {
    std::string loc, end64;
    if (!ReadAt(fd, loc, shift + end.end_at - kLocatorSize, kLocatorSize) ||
        !ReadAt(fd, end64, shift + end.end64_at, kEnd64Size))
      return false;
    // The locator holds the position of the ZIP64 end record, and that record holds the
    // directory's; both have to move, or readers would look too early in the file.
    Put(loc, 8, 8, Get(loc, 8, 8) + shift);
    Put(end64, 48, 8, Get(end64, 48, 8) + shift);
    if (!dos::host::WriteAllAt(fd, loc, static_cast<off_t>(shift + end.end_at - kLocatorSize)) ||
        !dos::host::WriteAllAt(fd, end64, static_cast<off_t>(shift + end.end64_at)))
      return false;
  }
  why.clear();
  return true;
}

}  // namespace sk::tools
