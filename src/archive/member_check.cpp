/*
 * Checks whether the tile archive lists a member whose length and CRC-32 agree with given bytes. A
 * fresh listing is written by an outside command, read into memory and deleted; its lines are then
 * parsed by fixed columns and compared with the bytes. The listing file must not exist beforehand,
 * since its presence afterwards is the sign that the command wrote one.
 */
#include "archive/member_check.h"

#include <zlib.h>

#include <algorithm>
#include <charconv>

#include "archive/commands.h"
#include "archive/index.h"
#include "platform/dos/dos_names.h"

namespace sk::archive {

namespace {

constexpr const char* kListing = "TS.LST";

// Columns first..last of the line (1-based) without the spaces around them.
std::string Field(std::string_view line, size_t first, size_t last) {
  if (line.size() < first) return {};
  // A line ending inside the field yields the part that is there.
  return dos::Trim(line.substr(first - 1, last - first + 1));
}

// The whole text as a number in `base`, or nothing.
template <typename T>
std::optional<T> Number(const std::string& text, int base) {
  T v{};
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, v, base);
  // "12a" stops before the end and an overflow sets ec; both count as unknown, not as a mismatch.
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return v;
}

std::optional<std::uint64_t> Decimal(const std::string& text) {
  return Number<std::uint64_t>(text, 10);
}

std::optional<std::uint32_t> Hex8(const std::string& text) {
  // Without the length check a shorter value such as "1F" would pass as a CRC.
  if (text.size() != 8) return std::nullopt;
  return Number<std::uint32_t>(text, 16);
}

}  // namespace

std::uint32_t Crc32(std::string_view bytes) {
  uLong crc = crc32(0L, Z_NULL, 0);
  while (!bytes.empty()) {
    // zlib takes the length as a uInt, so longer input goes in pieces of at most 1 GiB.
    const size_t n = std::min<size_t>(bytes.size(), 1u << 30);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(n));
    bytes.remove_prefix(n);
  }
  return static_cast<std::uint32_t>(crc);
}

std::optional<ListedMember> ParseMemberLine(std::string_view line) {
  ListedMember m;
  m.name = ListingMemberName(line);
  if (m.name.empty()) return std::nullopt;
  m.length = Decimal(Field(line, 1, 7));
  m.crc = Hex8(Field(line, 48, 55));
  return m;
}

MemberLook LookUpMember(const std::vector<std::string>& lines, std::string_view name,
                        std::string_view bytes) {
  MemberLook look;
  look.listed = !lines.empty();
  const std::string wanted = dos::ToUpper(name);
  const std::uint32_t crc = Crc32(bytes);
  for (const std::string& line : lines) {
    const auto m = ParseMemberLine(line);
    if (!m || dos::ToUpper(m->name) != wanted) continue;
    look.found = true;
    // An unknown column cannot disagree. With duplicate names one agreeing line is enough, and a
    // later mismatch does not undo it.
    if ((!m->length || *m->length == bytes.size()) && (!m->crc || *m->crc == crc)) look.same = true;
  }
  return look;
}

MemberLook LookUpArchiveMember(Program& p, std::string_view name, std::string_view bytes) {
  // An old listing must not stand in for one that could not be written.
  if (p.fs.Exists(kListing)) p.fs.Delete(kListing);
  RunCommand(p, MemberListCommand(p.setup.tool_paths, name, kListing));
  // All three flags stay false here, as they do in `listed` for an empty listing.
  if (!p.fs.Exists(kListing)) return {};
  const std::vector<std::string> lines = p.fs.ReadLines(kListing);
  p.fs.Delete(kListing);
  return LookUpMember(lines, name, bytes);
}

}  // namespace sk::archive
