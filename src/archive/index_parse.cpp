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
  // Sets named $E, $A, $N or $D (any case) stay out of the list, as they always
  // have: the browser once answered with the chosen name, and these names read
  // as its commands.
  const std::string base = dos::ToUpper(name.substr(0, name.find('.')));
  if (base == "$E" || base == "$A" || base == "$N" || base == "$D") return false;
  return dos::IsPlainDosName(name);
}

namespace {

bool Digits(std::string_view t) {
  return !t.empty() && t.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

bool IsMemberLine(std::string_view line) {
  if (line.size() < kNameColumn || ListingMemberName(line).empty()) return false;
  const std::string_view date = line.substr(30, 8);
  return date[2] == '-' && date[5] == '-' && Digits(date.substr(0, 2)) &&
         Digits(date.substr(3, 2)) && Digits(date.substr(6, 2)) &&
         Digits(dos::Trim(line.substr(0, 7)));
}

int ListingTotal(const std::vector<std::string>& raw_lines) {
  for (auto it = raw_lines.rbegin(); it != raw_lines.rend(); ++it) {
    if (IsMemberLine(*it)) continue;
    std::string text = dos::Trim(*it);
    for (std::string_view word : {" files", " file"})
      if (text.size() > word.size() &&
          text.compare(text.size() - word.size(), word.size(), word.data(), word.size()) == 0) {
        text.resize(text.size() - word.size());
        break;
      }
    const size_t blank = text.find_last_of(' ');
    const std::string number = blank == std::string::npos ? text : text.substr(blank + 1);
    if (Digits(number) && number.size() < 7) return std::stoi(number);
  }
  return -1;
}

int CountMemberLines(const std::vector<std::string>& lines) {
  int n = 0;
  for (const std::string& line : lines) n += IsMemberLine(line);
  return n;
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
