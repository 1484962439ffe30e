#pragma once
// The index rebuild (archive listing -> TILE.TBL) and the index load (TILE.TBL ->
// the tile index in memory).
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/program.h"

namespace sk::archive {

struct ParsedListing {
  std::vector<std::string> table_lines;  // the 20-character lines of TILE.TBL
  bool builtin_arg = false;              // TESSARIN.ARG is in the archive
};

// The member name of one listing line: columns 61-90 without the spaces around it.
std::string ListingMemberName(std::string_view line);

// True for a member name the rebuild may use: no space, "<", ">" or "|", and a
// plain DOS name (a base of 1 to 8 characters, at most one "." and an extension of
// up to 3, printable ASCII, no wildcard, folder or drive character). Only names
// ending in .TIL or .ARG reach the index. Tile set names end up in command
// lines and file names, so anything else is left out of the index.
bool UsableMemberName(std::string_view name);

// True for a member line of a listing: a length in columns 1-7, a date in columns
// 31-38 and a name from column 61.
bool IsMemberLine(std::string_view line);
// The member count a listing's total line gives: the number that ends its last
// line other than a member line ("2 files", or a bare "2"), or -1 when there is
// none. A listing cut short (a full disk, a lister that stopped) has fewer member
// lines than its total, or no total line at all.
int ListingTotal(const std::vector<std::string>& raw_lines);
int CountMemberLines(const std::vector<std::string>& lines);

// Parses the sorted archive listing (the lines of TS.WRK).
ParsedListing ParseSortedListing(const std::vector<std::string>& lines);

// The display number of entry n: right-aligned in three characters.
std::string DisplayNumber(int n);

// Empties the whole tile index and puts the built-in tile set in as entry 1.
void SeedIndex(TileIndex& index, bool builtin_arg);
// Adds the tile sets of TILE.TBL lines after the entries already in use (names
// containing "TESSARIN" left out, at most 400 entries in all).
void AddTableLines(TileIndex& index, const std::vector<std::string>& table_lines);
// "399 of N tile sets are listed (the list holds 400)" when the last load met more
// tile sets than the index holds; empty otherwise.
std::string LeftOutNotice(const TileIndex& index);
// Fills the tile index from the lines of TILE.TBL (entry 1 the built-in set).
void FillIndex(TileIndex& index, bool builtin_arg, const std::vector<std::string>& table_lines);

// The date field as a text that compares in time order: two-digit years 80-99
// are 1980-1999, 00-79 are 2000-2079 (the range of DOS file dates).
std::string DateSortKey(std::string_view yymmdd);

// Gap sort of entries 2..count by the name (ascending) or the date (newest
// first), then every entry renumbered. Entry 1 stays first.
void SortEntries(TileIndex& index, SortOrder order);

void RebuildIndex(Program& p);  // sites 9000, 9050
// Sites 7990, 8000; runs the rebuild first. The sort order is kept: when the
// list is in date order it is put in date order again after the reload. When
// tile sets were left out, the message line says so for a few seconds.
void LoadIndex(Program& p);

}  // namespace sk::archive
