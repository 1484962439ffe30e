#include "archive/member_check.h"

#include <array>
#include <cctype>

#include "archive/commands.h"
#include "archive/index.h"
#include "platform/dos/dos_names.h"

namespace sk::archive {

namespace {

constexpr const char* kListing = "TS.LST";

std::array<std::uint32_t, 256> CrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

// Columns first..last of the line (1-based) without the spaces around them.
std::string Field(std::string_view line, size_t first, size_t last) {
  if (line.size() < first) return {};
  return dos::Trim(line.substr(first - 1, last - first + 1));
}

std::optional<std::uint64_t> Decimal(const std::string& text) {
  if (text.empty() || text.size() > 19) return std::nullopt;
  std::uint64_t v = 0;
  for (char ch : text) {
    if (!std::isdigit(static_cast<unsigned char>(ch))) return std::nullopt;
    v = v * 10 + static_cast<std::uint64_t>(ch - '0');
  }
  return v;
}

std::optional<std::uint32_t> Hex8(const std::string& text) {
  if (text.size() != 8) return std::nullopt;
  std::uint32_t v = 0;
  for (char ch : text) {
    const int c = std::tolower(static_cast<unsigned char>(ch));
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else return std::nullopt;
    v = (v << 4) | static_cast<std::uint32_t>(digit);
  }
  return v;
}

}  // namespace

std::uint32_t Crc32(std::string_view bytes) {
  static const std::array<std::uint32_t, 256> table = CrcTable();
  std::uint32_t c = 0xFFFFFFFFu;
  for (char ch : bytes) c = table[(c ^ static_cast<unsigned char>(ch)) & 0xFFu] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

std::optional<ListedMember> ParseMemberLine(std::string_view line) {
  ListedMember m;
  m.name = ListingMemberName(line);
  if (m.name.empty()) return std::nullopt;
  const auto length = Decimal(Field(line, 1, 7));
  const auto crc = Hex8(Field(line, 48, 55));
  if (!length || !crc) return std::nullopt;
  m.length = *length;
  m.crc = *crc;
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
    if (m->length == bytes.size() && m->crc == crc) look.same = true;
  }
  return look;
}

MemberLook LookUpArchiveMember(Program& p, std::string_view name, std::string_view bytes) {
  // An old listing must not stand in for one that could not be written.
  if (p.fs.Exists(kListing)) p.fs.Delete(kListing);
  RunCommand(p, p.tool_paths[2] + "PKUNZIP.EXE" + " -V " + p.tool_paths[1] + "TESSTILE.ZIP" +
                    " " + std::string(name) + " > " + kListing);
  if (!p.fs.Exists(kListing)) return {};
  const std::vector<std::string> lines = p.fs.ReadLines(kListing);
  p.fs.Delete(kListing);
  return LookUpMember(lines, name, bytes);
}

}  // namespace sk::archive
