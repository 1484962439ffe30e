#pragma once
// Looking up one member in the archive listing. The archiver's exit status is
// never seen, so a step that must not go on after a failed change (deleting the
// only other copy of a file, marking a tile set) confirms the change this way.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/program.h"

namespace sk::archive {

// CRC-32 as ZIP archives keep it (reflected polynomial 0xEDB88320).
std::uint32_t Crc32(std::string_view bytes);

// One listing line read as a member. Only the name (columns 61-90) is sure to be
// there: a lister of the user's own may leave the length and CRC columns of our
// PKUNZIP blank or fill them with something else, so each is known only where its
// columns hold a plain number.
struct ListedMember {
  std::string name;                     // columns 61-90, trimmed
  std::optional<std::uint64_t> length;  // columns 1-7
  std::optional<std::uint32_t> crc;     // columns 48-55, eight hexadecimal digits
};

// The member a listing line names; nothing when columns 61-90 are blank.
std::optional<ListedMember> ParseMemberLine(std::string_view line);

struct MemberLook {
  bool listed = false;  // a listing was written (the archive may still be missing)
  bool found = false;   // a member of that name is listed
  // One of them agrees with the bytes looked for in its length and CRC, as far as
  // the listing shows them (a line that shows neither agrees by its name alone).
  bool same = false;
};

// Looks `name` up among the members of listing lines (the name in any case).
// Headings and totals never name a member, so they never match.
MemberLook LookUpMember(const std::vector<std::string>& lines, std::string_view name,
                        std::string_view bytes);

// Lists the member `name` of the tile archive through PKUNZIP -V into TS.LST,
// looks it up and deletes TS.LST again. The listing is a check of the caller's,
// not an archive command of its own: it is not logged.
MemberLook LookUpArchiveMember(Program& p, std::string_view name, std::string_view bytes);

}  // namespace sk::archive
