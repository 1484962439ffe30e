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

struct ListedMember {
  std::string name;  // columns 61-90, trimmed
  std::uint64_t length = 0;  // columns 1-7
  std::uint32_t crc = 0;     // columns 48-55, hexadecimal
};

// The member of one listing line; nothing for a heading, a rule, the total line
// or anything else whose length and CRC columns do not hold plain numbers.
std::optional<ListedMember> ParseMemberLine(std::string_view line);

struct MemberLook {
  bool listed = false;  // a listing was written (the archive may still be missing)
  bool found = false;   // a member of that name is listed
  bool same = false;    // one of them has the length and CRC of the bytes looked for
};

// Looks `name` up among the members of listing lines (the name in any case).
MemberLook LookUpMember(const std::vector<std::string>& lines, std::string_view name,
                        std::string_view bytes);

// Lists the member `name` of the tile archive through PKUNZIP -V into TS.LST,
// looks it up and deletes TS.LST again. The listing is a check of the caller's,
// not an archive command of its own: it is not logged.
MemberLook LookUpArchiveMember(Program& p, std::string_view name, std::string_view bytes);

}  // namespace sk::archive
