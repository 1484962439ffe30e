#pragma once
// The tile list browser.
#include <string>

#include "core/browse_result.h"
#include "core/program.h"

namespace sk::browser {

inline constexpr int kWindowLines = 15;

// Shows the tile index until a tile set is chosen or a command given.
BrowseResult BrowseTiles(Program& p);

// Sorts entries 2..N by the name (field 3) or the date (field 4), renumbers them
// and sets the sort order.
void SortIndex(Program& p, SortOrder order);

// The key list over the list (F1 or "?" on the main screen) until a key or a click,
// which does nothing else; then the screen is exactly as before.
void ShowKeyList(console::Ui& ui);

// Shows or blanks the letter grid.
void DrawLetterGrid(console::Ui& ui, bool shown);

// The 18 characters of an entry's list line; 18 spaces for an empty entry.
std::string ListLine(const TileEntry& entry);

// True when the entry's name holds something other than spaces.
bool HasName(const TileEntry& entry);

// Draws list line `plain_line` (when above 0) plain and `highlight_line` (when
// above 0) highlighted, both of `window`; unless `keep_box`, also shows or blanks
// the "Argument File" box for the highlighted entry.
void DrawListLines(Program& p, int window, int plain_line, int highlight_line, bool keep_box);

// The scroll marker on the list box's right edge and the two clickable marks on
// its left edge, for the window whose line 15 is entry `last_shown`.
void DrawScrollMarks(Program& p, int last_shown);

// Where the letter search for `letter` (65-90) puts the highlight.
struct Position {
  int window = 0;
  int line = 1;
  bool operator==(const Position&) const = default;
};
Position FindLetter(const TileIndex& index, int letter);

}  // namespace sk::browser
