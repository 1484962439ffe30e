// Reading the sorted archive listing into the lines of TILE.TBL.
#include <string>
#include <string_view>

#include "archive/index.h"
#include "platform/dos/dos_names.h"
#include "platform/shell/command_word.h"

namespace sk::archive {

namespace {

constexpr size_t kNameColumn = 61;      // the member name starts here
constexpr size_t kNameWidth = 30;       // and is read up to column 90
constexpr size_t kTableNameWidth = 14;  // flag and name in TILE.TBL

// Columns first..first+1 of the line (1-based), as far as the line reaches.
std::string Columns(std::string_view line, size_t first) {
  if (line.size() < first) return {};
  return std::string(line.substr(first - 1, 2));
}

}  // namespace

std::string ListingMemberName(std::string_view line) {
  if (line.size() < kNameColumn) return {};
  return dos::Trim(line.substr(kNameColumn - 1, kNameWidth));
}

bool UsableMemberName(std::string_view name) {
  if (!shell::FitsOneCommandWord(name)) return false;
  // The browser answers with the chosen name in upper case, so a set called like
  // one of its command words ($E, $A, $N, $D) would never be played: picking it
  // would leave the program or open the archive maintenance instead.
  const std::string base = dos::ToUpper(name.substr(0, name.find('.')));
  if (base == "$E" || base == "$A" || base == "$N" || base == "$D") return false;
  return dos::IsPlainDosName(name);
}

ParsedListing ParseSortedListing(const std::vector<std::string>& lines) {
  ParsedListing out;
  std::string last_arg = "#$";  // no member name can equal it
  for (const std::string& line : lines) {
    const std::string name = ListingMemberName(line);
    if (!UsableMemberName(name)) continue;
    if (size_t at = name.find(".ARG"); at != std::string::npos) {
      last_arg = name.substr(0, at);
      if (last_arg == "TESSARIN") out.builtin_arg = true;
      continue;
    }
    const size_t at = name.find(".TIL");
    if (at == std::string::npos) continue;
    const std::string base = name.substr(0, at);
    const std::string flag = base == last_arg ? "*" : " ";
    std::string row = (flag + name + std::string(kTableNameWidth, ' ')).substr(0, kTableNameWidth);
    row += Columns(line, 37) + Columns(line, 31) + Columns(line, 34);
    out.table_lines.push_back(std::move(row));
  }
  return out;
}

}  // namespace sk::archive
