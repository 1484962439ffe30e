#pragma once
// How one cell of the PC text grid is shown on a terminal: which colour pair and
// attributes, and, under a locale that cannot show Unicode, which stand-in glyph.
// Pure tables, so the mapping can be checked without a terminal.
#include <cstdint>

#include "platform/screen/text_grid.h"

namespace sk::platform::term {

// What the terminal can show.
enum class ColourMode {
  kColour16,  // 16 foreground colours: bright ones are colours 8-15
  kColour8,   // 8 colours: a bright foreground is the dim colour in bold
  kMono,      // no colour at all (NO_COLOR, or a terminal without colours)
};

// Picks the mode from what the terminal reports and the NO_COLOR setting.
ColourMode ChooseColourMode(bool has_colours, int colours, int pairs, const char* no_colour);

// A PC colour (0-15: black, blue, green, cyan, red, magenta, brown, white, then the
// bright eight) as an ANSI colour number (black, red, green, yellow, blue, ...):
// bits 0 and 2 swap, the bright bit stays.
int PcToAnsi(int pc);

// The colour pair of a PC foreground (0-15, or 0-7 in 8-colour mode) on a PC
// background (0-7). White on black is pair 0, the terminal's initial pair; the
// others are numbered so that 16 x 8 combinations fit in pairs 0-127.
int PairNumber(int fg, int bg);
inline constexpr int kPairsNeeded16 = 128;
inline constexpr int kPairsNeeded8 = 64;

struct CellStyle {
  int pair = 0;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool blank = false;  // the character cannot be seen (same colour as its background)
  bool operator==(const CellStyle&) const = default;
};

CellStyle StyleOf(const Cell& cell, ColourMode mode);

// A glyph for a terminal that cannot show Unicode: a VT100 line-drawing character
// (the letter of the alternate character set, such as 'l' for the upper left
// corner) or else a plain ASCII character.
struct AsciiGlyph {
  char acs = 0;  // non-zero: draw this alternate-character-set letter
  char ascii = ' ';
  bool operator==(const AsciiGlyph&) const = default;
};

AsciiGlyph AsciiGlyphOf(uint8_t cp437);

}  // namespace sk::platform::term
