#pragma once
// The index rebuild (archive listing -> TILE.TBL) and the index load (TILE.TBL ->
// the tile index in memory).
#include <string>
#include <vector>

#include "core/program.h"

namespace sk::archive {

struct ParsedListing {
  std::vector<std::string> table_lines;  // the 20-character lines of TILE.TBL
  bool builtin_arg = false;              // TESSARIN.ARG is in the archive
};

// Parses the sorted archive listing (the lines of TS.WRK).
ParsedListing ParseSortedListing(const std::vector<std::string>& lines);

// Fills the tile index from the lines of TILE.TBL (entry 1 the built-in set).
void FillIndex(TileIndex& index, bool builtin_arg, const std::vector<std::string>& table_lines);

void RebuildIndex(Program& p);  // sites 9000, 9050
void LoadIndex(Program& p);     // sites 7990, 8000; runs the rebuild first

}  // namespace sk::archive
