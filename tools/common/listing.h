#pragma once
// The member listing of PKUNZIP -V. Its layout is our own; what the manager relies
// on is fixed: on every member line the month is in columns 31-32, the day in 34-35,
// the two-digit year in 37-38 and the upper-case name starts in column 61, one
// member per line; no other line holds ".TIL" or ".ARG" in columns 61 to 90.
//
//  Length Method     Size  Ratio  Date      Time   CRC-32       Name
//  ------ ------   ------  -----  --------  -----  --------     ----
//   30000 Defl      12345  59%    03-07-91  14:05  1a2b3c4d     NAME.TIL
//
// Columns: length 1-7, method 9-14, packed size 16-22, ratio 24-27, date 31-38,
// time 41-45, CRC 48-55, "*" in 57 for an encrypted member, name from 61.
#include <cstdint>
#include <string>
#include <vector>

#include "common/zip_archive.h"

namespace sk::tools {

inline constexpr int kNameColumn = 61;

// A number right-aligned in `width` characters, shown in K, M or G when it is too wide.
std::string FitNumber(std::uint64_t value, int width);

// Percentage saved by compression, 0 to 100.
unsigned SavedPercent(std::uint64_t size, std::uint64_t packed);

// Upper case, with control characters shown as "?" so that a member stays on one
// line, and blanks at either end shown as "?" so that the name reads back whole.
std::string ListedName(const std::string& stored);

std::string MemberLine(const Member& m);
// The lines before the member lines: banner, archive name, heading.
std::vector<std::string> ListingHead(const std::string& dos_archive);
// The lines after them: rule and totals.
std::vector<std::string> ListingTail(const std::vector<Member>& members);

}  // namespace sk::tools
