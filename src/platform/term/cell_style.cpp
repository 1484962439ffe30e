#include "platform/term/cell_style.h"

#include <array>

namespace sk::platform::term {

// Tries the richest mode first and steps down: a 256-colour terminal with too few pairs for 16
// colours still gets 8, or mono if even those pairs are lacking. A null or empty no_colour does
// not turn colour off.
ColourMode ChooseColourMode(bool has_colours, int colours, int pairs, const char* no_colour) {
  if (no_colour != nullptr && no_colour[0] != '\0') return ColourMode::kMono;
  if (!has_colours || colours < 8) return ColourMode::kMono;
  if (colours >= 16 && pairs >= kPairsNeeded16) return ColourMode::kColour16;
  if (pairs >= kPairsNeeded8) return ColourMode::kColour8;
  return ColourMode::kMono;
}

// Swaps bits 0 and 2, since the PC keeps blue in the lowest bit and ANSI keeps red there; green
// and brightness stay put. PC 1 (blue) becomes 4, 6 becomes 3, 9 becomes 12. Applying it twice
// gives the number back.
int PcToAnsi(int pc) {
  pc &= 15;
  return (pc & 0b1010) | ((pc & 1) << 2) | ((pc >> 2) & 1);
}

// The XOR puts foreground 7 on background 0 at pair 0, which curses reserves for the default
// colours. Foregrounds 0 to 7 fill pairs 0 to 63 and bright ones 64 to 127, so 8-colour mode uses
// just the lower half.
int PairNumber(int fg, int bg) { return ((fg & 15) ^ 7) * 8 + (bg & 7); }

CellStyle StyleOf(const Cell& cell, ColourMode mode) {
  const int fg = cell.fg & 15;
  const int bg = cell.bg & 7;
  CellStyle s;
  // Tested on the unmasked value, because the mask above drops this bit: 30 gives foreground 14,
  // blinking.
  s.blink = cell.fg >= 16;
  switch (mode) {
    case ColourMode::kColour16:
      s.pair = PairNumber(fg, bg);
      break;
    case ColourMode::kColour8:
      // Brightness moves from the pair into bold: 14 on 1 is pair 73 in 16 colours, but pair 9
      // with bold here.
      s.pair = PairNumber(fg & 7, bg);
      s.bold = (fg & 8) != 0;
      break;
    case ColourMode::kMono:
      // No colour: bright is bold, a white background is reverse video, and text in
      // its own background colour stays invisible as on the colour screen.
      s.bold = (fg & 8) != 0;
      s.reverse = bg == 7;
      // Compares all four foreground bits, so 8 on 0 stays visible.
      s.blank = fg == bg;
      break;
  }
  return s;
}

namespace {

// An acs of 0 means the line-drawing set has no match and only ascii stands in.
struct Override {
  uint8_t code;
  char acs;
  char ascii;
};

// Stand-ins for every code outside printable ASCII. Lines, corners and tees of both
// styles fall onto the single-line set; blocks and shades onto the block and board.
// clang-format off
constexpr Override kOverrides[] = {
    {0x00, 0, ' '},   {0x01, 0, 'o'},   {0x02, 0, 'o'},   {0x03, 0, 'v'},   {0x04, '`', '*'},
    {0x05, 0, '+'},   {0x06, 0, '+'},   {0x07, '~', '*'}, {0x08, '0', '#'}, {0x09, 0, 'o'},
    {0x0A, 0, 'o'},   {0x0B, 0, 'm'},   {0x0C, 0, 'f'},   {0x0D, 0, 'd'},   {0x0E, 0, 'd'},
    {0x0F, 0, '*'},   {0x10, '+', '>'}, {0x11, ',', '<'}, {0x12, 0, '|'},   {0x13, 0, '!'},
    {0x14, 0, 'P'},   {0x15, 0, 'S'},   {0x16, 0, '-'},   {0x17, 0, '|'},   {0x18, '-', '^'},
    {0x19, '.', 'v'}, {0x1A, '+', '>'}, {0x1B, ',', '<'}, {0x1C, 'm', 'L'}, {0x1D, 0, '-'},
    {0x1E, '-', '^'}, {0x1F, '.', 'v'}, {0x7F, 0, '^'},
    {0x80, 0, 'C'},   {0x81, 0, 'u'},   {0x82, 0, 'e'},   {0x83, 0, 'a'},   {0x84, 0, 'a'},
    {0x85, 0, 'a'},   {0x86, 0, 'a'},   {0x87, 0, 'c'},   {0x88, 0, 'e'},   {0x89, 0, 'e'},
    {0x8A, 0, 'e'},   {0x8B, 0, 'i'},   {0x8C, 0, 'i'},   {0x8D, 0, 'i'},   {0x8E, 0, 'A'},
    {0x8F, 0, 'A'},   {0x90, 0, 'E'},   {0x91, 0, 'a'},   {0x92, 0, 'A'},   {0x93, 0, 'o'},
    {0x94, 0, 'o'},   {0x95, 0, 'o'},   {0x96, 0, 'u'},   {0x97, 0, 'u'},   {0x98, 0, 'y'},
    {0x99, 0, 'O'},   {0x9A, 0, 'U'},   {0x9B, 0, 'c'},   {0x9C, '}', 'L'}, {0x9D, 0, 'Y'},
    {0x9E, 0, 'P'},   {0x9F, 0, 'f'},   {0xA0, 0, 'a'},   {0xA1, 0, 'i'},   {0xA2, 0, 'o'},
    {0xA3, 0, 'u'},   {0xA4, 0, 'n'},   {0xA5, 0, 'N'},   {0xA6, 0, 'a'},   {0xA7, 0, 'o'},
    {0xA8, 0, '?'},   {0xA9, 0, '-'},   {0xAA, 0, '-'},   {0xAB, 0, '%'},   {0xAC, 0, '%'},
    {0xAD, 0, '!'},   {0xAE, 0, '<'},   {0xAF, 0, '>'},
    {0xB0, 'h', '#'}, {0xB1, 'a', '#'}, {0xB2, 'a', '#'}, {0xB3, 'x', '|'}, {0xB4, 'u', '+'},
    {0xB5, 'u', '+'}, {0xB6, 'u', '+'}, {0xB7, 'k', '+'}, {0xB8, 'k', '+'}, {0xB9, 'u', '+'},
    {0xBA, 'x', '|'}, {0xBB, 'k', '+'}, {0xBC, 'j', '+'}, {0xBD, 'j', '+'}, {0xBE, 'j', '+'},
    {0xBF, 'k', '+'}, {0xC0, 'm', '+'}, {0xC1, 'v', '+'}, {0xC2, 'w', '+'}, {0xC3, 't', '+'},
    {0xC4, 'q', '-'}, {0xC5, 'n', '+'}, {0xC6, 't', '+'}, {0xC7, 't', '+'}, {0xC8, 'm', '+'},
    {0xC9, 'l', '+'}, {0xCA, 'v', '+'}, {0xCB, 'w', '+'}, {0xCC, 't', '+'}, {0xCD, 'q', '='},
    {0xCE, 'n', '+'}, {0xCF, 'v', '+'}, {0xD0, 'v', '+'}, {0xD1, 'w', '+'}, {0xD2, 'w', '+'},
    {0xD3, 'm', '+'}, {0xD4, 'm', '+'}, {0xD5, 'l', '+'}, {0xD6, 'l', '+'}, {0xD7, 'n', '+'},
    {0xD8, 'n', '+'}, {0xD9, 'j', '+'}, {0xDA, 'l', '+'}, {0xDB, '0', '#'}, {0xDC, '0', '#'},
    {0xDD, '0', '#'}, {0xDE, '0', '#'}, {0xDF, '0', '#'},
    {0xE0, 0, 'a'},   {0xE1, 0, 'B'},   {0xE2, 0, 'G'},   {0xE3, '{', 'n'}, {0xE4, 0, 'S'},
    {0xE5, 0, 's'},   {0xE6, 0, 'u'},   {0xE7, 0, 't'},   {0xE8, 0, 'F'},   {0xE9, 0, 'O'},
    {0xEA, 0, 'O'},   {0xEB, 0, 'd'},   {0xEC, 0, '8'},   {0xED, 0, 'f'},   {0xEE, 0, 'e'},
    {0xEF, 0, 'n'},   {0xF0, 0, '='},   {0xF1, 'g', '+'}, {0xF2, 'z', '>'}, {0xF3, 'y', '<'},
    {0xF4, 0, '('},   {0xF5, 0, ')'},   {0xF6, 0, '/'},   {0xF7, 0, '~'},   {0xF8, 'f', 'o'},
    {0xF9, '~', '.'}, {0xFA, '~', '.'}, {0xFB, 0, 'v'},   {0xFC, 0, 'n'},   {0xFD, 0, '2'},
    {0xFE, '0', '#'}, {0xFF, 0, ' '},
};
// clang-format on

constexpr std::array<AsciiGlyph, 256> MakeAsciiTable() {
  std::array<AsciiGlyph, 256> t{};
  for (int c = 0x20; c < 0x7F; ++c) t[c] = AsciiGlyph{0, static_cast<char>(c)};
  // A code missing from both steps would keep a zeroed glyph, and one listed twice takes its last
  // entry.
  for (const Override& o : kOverrides) t[o.code] = AsciiGlyph{o.acs, o.ascii};
  return t;
}

constexpr std::array<AsciiGlyph, 256> kAsciiTable = MakeAsciiTable();

}  // namespace

// An 8-bit index cannot leave the 256 entries, so no range check is needed; 0xC9 gives 'l' and
// '+'.
AsciiGlyph AsciiGlyphOf(uint8_t cp437) { return kAsciiTable[cp437]; }

}  // namespace sk::platform::term
