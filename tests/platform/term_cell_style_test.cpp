// How grid cells are shown on a terminal: colour numbers, colour pairs, attributes
// in each colour mode, and the stand-in glyphs for a terminal without Unicode.
#include <gtest/gtest.h>

#include <clocale>
#include <cwchar>
#include <set>

#include "platform/screen/text_grid.h"
#include "platform/term/cell_style.h"

namespace sk::platform::term {
namespace {

Cell C(uint8_t fg, uint8_t bg, uint8_t ch = 'x') { return Cell{ch, fg, bg}; }

TEST(TermCellStyle, PcColoursMapToAnsiByName) {
  // black blue green cyan red magenta brown white, then the bright eight.
  const int ansi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(PcToAnsi(pc), ansi[pc]) << pc;
}

TEST(TermCellStyle, PairsAreDistinctAndWhiteOnBlackIsPairZero) {
  EXPECT_EQ(PairNumber(7, 0), 0);
  std::set<int> seen;
  for (int fg = 0; fg < 16; ++fg)
    for (int bg = 0; bg < 8; ++bg) {
      const int p = PairNumber(fg, bg);
      EXPECT_GE(p, 0);
      EXPECT_LT(p, kPairsNeeded16);
      if (fg < 8) {
        EXPECT_LT(p, kPairsNeeded8);
      }
      EXPECT_TRUE(seen.insert(p).second) << fg << "/" << bg;
    }
}

TEST(TermCellStyle, StylesPerMode) {
  const struct {
    Cell cell;
    ColourMode mode;
    CellStyle want;
  } cases[] = {
      // 16 colours: bright colours have pairs of their own; 16-31 blink.
      {C(15, 1), ColourMode::kColour16, {PairNumber(15, 1), false, false, false, false}},
      {C(28, 1), ColourMode::kColour16, {PairNumber(12, 1), false, true, false, false}},
      {C(7, 0), ColourMode::kColour16, {0, false, false, false, false}},
      // 8 colours: a bright foreground is its dim colour in bold.
      {C(15, 1), ColourMode::kColour8, {PairNumber(7, 1), true, false, false, false}},
      {C(26, 4), ColourMode::kColour8, {PairNumber(2, 4), true, true, false, false}},
      {C(3, 6), ColourMode::kColour8, {PairNumber(3, 6), false, false, false, false}},
      // No colour: bright is bold, a white ground is reverse, blink stays,
      // text in its own ground colour cannot be seen.
      {C(15, 0), ColourMode::kMono, {0, true, false, false, false}},
      {C(0, 7), ColourMode::kMono, {0, false, false, true, false}},
      {C(31, 0), ColourMode::kMono, {0, true, true, false, false}},
      {C(0, 0), ColourMode::kMono, {0, false, false, false, true}},
      {C(7, 7), ColourMode::kMono, {0, false, false, true, true}},
      {C(8, 0), ColourMode::kMono, {0, true, false, false, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "fg " << int{c.cell.fg} << " bg " << int{c.cell.bg}
                                    << " mode " << static_cast<int>(c.mode));
    EXPECT_EQ(StyleOf(c.cell, c.mode), c.want);
  }
}

TEST(TermCellStyle, ColourModeFollowsTheTerminalAndNoColor) {
  const struct {
    bool has;
    int colours, pairs;
    const char* no_colour;
    ColourMode want;
  } cases[] = {
      {true, 256, 65536, nullptr, ColourMode::kColour16},
      {true, 16, 256, nullptr, ColourMode::kColour16},
      {true, 256, 64, nullptr, ColourMode::kColour8},  // too few pairs for 16 x 8
      {true, 8, 64, nullptr, ColourMode::kColour8},
      {true, 8, 64, "1", ColourMode::kMono},
      {true, 256, 65536, "", ColourMode::kColour16},  // empty NO_COLOR means not set
      {false, -1, -1, nullptr, ColourMode::kMono},
      {true, 2, 2, nullptr, ColourMode::kMono},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ChooseColourMode(c.has, c.colours, c.pairs, c.no_colour), c.want)
        << c.colours << " colours, " << c.pairs << " pairs";
}

TEST(TermCellStyle, AsciiStandInsForLinesBlocksAndLetters) {
  const struct {
    const char* utf8;
    AsciiGlyph want;
  } cases[] = {
      {"╔", {'l', '+'}}, {"╗", {'k', '+'}}, {"╚", {'m', '+'}}, {"╝", {'j', '+'}}, {"┌", {'l', '+'}},
      {"┘", {'j', '+'}}, {"═", {'q', '='}}, {"─", {'q', '-'}}, {"║", {'x', '|'}}, {"│", {'x', '|'}},
      {"╠", {'t', '+'}}, {"╣", {'u', '+'}}, {"╦", {'w', '+'}}, {"╩", {'v', '+'}}, {"╬", {'n', '+'}},
      {"█", {'0', '#'}}, {"▀", {'0', '#'}}, {"░", {'h', '#'}}, {"▒", {'a', '#'}}, {"·", {'~', '.'}},
      {"↑", {'-', '^'}}, {"↓", {'.', 'v'}}, {"→", {'+', '>'}}, {"←", {',', '<'}}, {"«", {0, '<'}},
      {"»", {0, '>'}},   {"ö", {0, 'o'}},   {"¿", {0, '?'}},   {"≈", {0, '~'}},   {"Ä", {0, 'A'}},
      {"A", {0, 'A'}},   {"~", {0, '~'}},
  };
  for (const auto& c : cases) {
    const std::string code = Utf8ToCp437(c.utf8);
    ASSERT_EQ(code.size(), 1u) << c.utf8;
    EXPECT_EQ(AsciiGlyphOf(static_cast<uint8_t>(code[0])), c.want) << c.utf8;
  }
}

TEST(TermCellStyle, EveryCodeHasAPrintableStandIn) {
  const std::string acs_letters = "lkmjqxtuvwn0ah~`fg,+.-yz{|}";
  for (int code = 0; code < 256; ++code) {
    const AsciiGlyph g = AsciiGlyphOf(static_cast<uint8_t>(code));
    EXPECT_TRUE(g.ascii >= 0x20 && g.ascii < 0x7F) << code;
    if (g.acs != 0) {
      EXPECT_NE(acs_letters.find(g.acs), std::string::npos) << code;
    }
  }
}

TEST(TermCellStyle, EveryGlyphTakesOneColumn) {
  // A glyph of another width would shift the rest of its row on the terminal.
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  for (int code = 1; code < 256; ++code)
    EXPECT_EQ(wcwidth(static_cast<wchar_t>(Cp437ToUnicode(static_cast<uint8_t>(code)))), 1) << code;
  std::setlocale(LC_CTYPE, "C");
}

}  // namespace
}  // namespace sk::platform::term
