/*
 * Builds the text lines of an archive listing, each field set at a fixed column so that a program
 * can cut the names out by position. MemberLine, ListingHead and ListingTail compose their lines
 * with Place, while FitNumber shortens sizes to fit their columns and ListedName keeps a name on
 * one line. The functions share no state and print nothing; they return strings.
 */
#include "common/listing.h"

#include <algorithm>
#include <cctype>
#include <ctime>

#include "common/text_out.h"

namespace sk::tools {

namespace {

// Puts `text` into `line` starting at 1-based `column`, padding with spaces.
void Place(std::string& line, int column, const std::string& text) {
  // A line that already reaches past the column is overwritten from there, not shifted, so an
  // overlong field cannot push later ones to the right.
  auto at = static_cast<size_t>(column - 1);
  if (line.size() < at) line.resize(at, ' ');
  line.replace(at, std::min(text.size(), line.size() - at), text);
}

std::string Right(const std::string& text, int width) {
  auto w = static_cast<size_t>(width);
  return text.size() >= w ? text : std::string(w - text.size(), ' ') + text;
}

// Keeps a banner line clear of the name columns: it never reaches column 61.
std::string Clip(const std::string& line) {
  // This allows 59 characters: the first 12 keep the "Archive:  " label and two characters of the
  // name, then come three dots and the last 44.
  constexpr size_t kMax = kNameColumn - 2;
  if (line.size() <= kMax) return line;
  return line.substr(0, 12) + "..." + line.substr(line.size() - (kMax - 15));
}

}  // namespace

std::string FitNumber(std::uint64_t value, int width) {
  std::string text = std::to_string(value);
  static const char kUnits[] = {'K', 'M', 'G', 'T', 'P'};
  for (char unit : kUnits) {
    if (text.size() <= static_cast<size_t>(width)) break;
    // Each step divides by 1024 and rounds up, so a nonzero size does not show as 0. With width 7,
    // 12345678 has eight digits and becomes 12057K.
    value = (value + 1023) / 1024;
    text = std::to_string(value) + unit;
  }
  return Right(text, width);
}

unsigned SavedPercent(std::uint64_t size, std::uint64_t packed) {
  // Covers an empty member, which would divide by zero, and one that grew, where the unsigned
  // subtraction would wrap.
  if (size == 0 || packed >= size) return 0;
  // rounded to the nearest percent, computed without overflow for large members
  long double saved =
      static_cast<long double>(size - packed) * 100.0L / static_cast<long double>(size);
  // 30000 packed to 12345 saves 58.85 percent; adding 0.5 before the cut gives 59.
  auto p = static_cast<unsigned>(saved + 0.5L);
  return p > 100 ? 100 : p;
}

std::string ListedName(const std::string& stored) {
  std::string out = stored;
  for (char& c : out) {
    // Unsigned, because toupper is undefined for negative values other than EOF, and bytes above
    // 127 would pass for control characters where char is signed.
    auto u = static_cast<unsigned char>(c);
    if (u < 32 || u == 127)
      c = '?';
    else
      c = static_cast<char>(std::toupper(u));
  }
  // blanks at the ends would vanish when the name is read back from its columns
  for (size_t i = 0; i < out.size() && out[i] == ' '; ++i) out[i] = '?';
  for (size_t i = out.size(); i > 0 && out[i - 1] == ' '; --i) out[i - 1] = '?';
  return out;
}

std::string MemberLine(const Member& m) {
  std::tm tm{};
  localtime_r(&m.mtime, &tm);
  std::string line;
  Place(line, 1, FitNumber(m.size, 7));
  Place(line, 9, MethodName(m.method));
  Place(line, 16, FitNumber(m.packed, 7));
  Place(line, 24, Format("%3u%%", SavedPercent(m.size, m.packed)));
  // tm_year counts from 1900, so 2003 is 103 and prints as 03.
  Place(line, 31, Format("%02d-%02d-%02d", tm.tm_mon + 1, tm.tm_mday, tm.tm_year % 100));
  Place(line, 41, Format("%02d:%02d", tm.tm_hour, tm.tm_min));
  Place(line, 48, Format("%08x", static_cast<unsigned>(m.crc)));
  if (m.encrypted) Place(line, 57, "*");
  Place(line, kNameColumn, ListedName(m.name));
  return line;
}

std::vector<std::string> ListingHead(const std::string& dos_archive) {
  std::vector<std::string> lines;
  lines.push_back("PKUNZIP  archive lister and extractor  1.0");
  lines.push_back(Clip("Archive:  " + ListedName(dos_archive)));
  lines.push_back("");
  std::string heading, rule;
  Place(heading, 1, Right("Length", 7));
  Place(heading, 9, "Method");
  Place(heading, 16, Right("Size", 7));
  Place(heading, 24, "Ratio");
  Place(heading, 31, "Date");
  Place(heading, 41, "Time");
  Place(heading, 48, "CRC-32");
  Place(heading, kNameColumn, "Name");
  Place(rule, 1, Right("------", 7));
  Place(rule, 9, "------");
  Place(rule, 16, Right("------", 7));
  Place(rule, 24, "-----");
  Place(rule, 31, "--------");
  Place(rule, 41, "-----");
  Place(rule, 48, "--------");
  Place(rule, kNameColumn, "----");
  lines.push_back(heading);
  lines.push_back(rule);
  return lines;
}

std::vector<std::string> ListingTail(const std::vector<Member>& members) {
  std::uint64_t size = 0, packed = 0;
  for (const Member& m : members) {
    size += m.size;
    packed += m.packed;
  }
  std::string rule, total;
  Place(rule, 1, Right("------", 7));
  Place(rule, 16, Right("------", 7));
  Place(rule, 24, "-----");
  Place(rule, kNameColumn, "-------");
  Place(total, 1, FitNumber(size, 7));
  Place(total, 16, FitNumber(packed, 7));
  // The ratio comes from the summed sizes, not from averaging the members' ratios; without members
  // it is 0%.
  Place(total, 24, Format("%3u%%", SavedPercent(size, packed)));
  Place(total, kNameColumn, Format("%zu file%s", members.size(), members.size() == 1 ? "" : "s"));
  return {rule, total};
}

}  // namespace sk::tools
