#pragma once
// Where an archive's members begin. Bytes before the first member (a program that
// unpacks the archive it is glued to, with member offsets counted from the start of
// the whole file, as `zip -A` leaves them) are no member; libzip writes a new copy
// without them. These functions find that prefix in an archive and move the
// offsets of a new copy (written after the same prefix) by its length, the ZIP64
// records included, so that the prefix is kept.
#include <sys/types.h>

#include <cstdint>
#include <string>

namespace sk::tools {

struct ZipLayout {
  bool ok = false;           // the end records were found and agree with each other
  std::uint64_t prefix = 0;  // bytes before the first member (or the directory)
  std::string why;           // what is wrong, when not ok
};

// The layout of the archive open on `fd`, of `size` bytes.
ZipLayout ReadLayout(int fd, std::uint64_t size);

// The prefix of the archive open on `fd`, of `size` bytes: 0 at once when a member
// or the end record starts the file (no directory is read then). False with `why`
// when the archive's records do not say where its members begin.
bool PrefixOf(int fd, std::uint64_t size, std::uint64_t& prefix, std::string& why);

// Why a rewrite is refused: "the 30000 bytes before its first member cannot be
// kept: WHY" (or, with no prefix known, that it is not clear where members begin).
std::string RefusalText(std::uint64_t prefix, const std::string& why);

// Copies the first `n` bytes of `from` to the start of `to`; false with errno set.
bool CopyPrefix(int from, int to, std::uint64_t n);

// Adds `shift` to every offset of the archive written at [shift, shift + length)
// of `fd` (its member offsets counted from `shift`), so that they count from the
// start of the file. False (with `why`) when an offset would not fit its field.
bool ShiftOffsets(int fd, std::uint64_t shift, std::uint64_t length, std::string& why);

}  // namespace sk::tools
