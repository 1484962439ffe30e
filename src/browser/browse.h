#pragma once
// The tile list browser.
#include <string>

#include "core/program.h"

namespace sk::browser {

// Shows the tile index and returns the result word.
std::string BrowseTiles(Program& p);

// Sorts entries 2..N by the name (field 3) or the date (field 4), renumbers them
// and sets the sort order.
void SortIndex(Program& p, int field);

// Shows (mode 1) or blanks (mode 0) the letter grid.
void DrawLetterGrid(console::Ui& ui, int mode);

}  // namespace sk::browser
