#pragma once
// The tile sets of the demo workspace: our own names, dates and argument lines,
// and the contents of their files, all made up here and the same on every run.
#include <optional>
#include <string>
#include <vector>

namespace sk::mkdemo {

struct DemoSet {
  std::string name;                // DOS base name, upper case, 1 to 8 characters
  std::string title;               // shown inside the tile set file
  std::optional<std::string> arg;  // first line of NAME.ARG, when the set has one
  int year = 1990, month = 1, day = 1, hour = 10, minute = 0;
};

// `count` tile sets: the named catalogue first, then numbered sets (TILE0043 ...)
// when more are asked for. Dates are spread over the nineties so that the order
// by date differs from the order by name.
std::vector<DemoSet> Catalogue(int count);
int CatalogueSize();  // how many named sets there are

// The tile set file NAME.TIL: a small text format of our own, a header and the
// tile pictures, with lines ending in CR LF.
std::string TileSetFile(const DemoSet& set);
// The argument file NAME.ARG: the parameter line and a comment line after it
// (only the first line is ever read).
std::string ArgumentFile(const DemoSet& set);

// The argument file of the game's own tile set, TESSARIN.ARG, and the first line
// of the game's global parameter file TESSARIN.PRM.
inline constexpr const char* kBuiltInArgLine = "-M -Y";
inline constexpr const char* kPrmLine = "-M -C1 -D14";

}  // namespace sk::mkdemo
