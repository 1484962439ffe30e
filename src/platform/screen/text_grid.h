#pragma once
// The model of PC text memory: 80 x 25 cells of a code page 437 character and a
// colour pair, a cursor, its visibility and the current colours. Writing past
// column 80 goes on at column 1 of the next row; nothing ever scrolls.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace sk::platform {

inline constexpr int kRows = 25;
inline constexpr int kCols = 80;

struct Cell {
  uint8_t ch = ' ';
  uint8_t fg = 7;  // 0-15, 16-31 blinking
  uint8_t bg = 0;  // 0-7
  bool operator==(const Cell&) const = default;
};

class TextGrid {
 public:
  void Clear();                   // blanks in the current colours, cursor to 1,1
  void Locate(int row, int col);  // 1-based; clamped to the screen
  void SetCursorVisible(bool v) { cursor_visible_ = v; }
  void SetColours(int fg, int bg);
  void SetForeground(int fg);
  void Write(std::string_view cp437);      // at the cursor, current colours
  void WriteLine(std::string_view cp437);  // then column 1 of the next row

  int CursorRow() const { return row_; }
  int CursorCol() const { return col_; }
  bool CursorVisible() const { return cursor_visible_; }
  int Foreground() const { return fg_; }
  int Background() const { return bg_; }

  const Cell& At(int row, int col) const { return cells_[Index(row, col)]; }
  // Raw code page 437 bytes of columns [col, col+len) of a row.
  std::string Text(int row, int col = 1, int len = kCols) const;
  uint64_t Version() const { return version_; }  // bumps on every change
  // Puts back what a copy taken earlier held: cells, cursor and colours (the
  // version still moves on, so the change is shown).
  void RestoreFrom(const TextGrid& saved);

 private:
  static int Index(int row, int col) { return (row - 1) * kCols + (col - 1); }
  std::array<Cell, kRows * kCols> cells_{};
  int row_ = 1, col_ = 1;
  int fg_ = 7, bg_ = 0;
  bool cursor_visible_ = true;
  uint64_t version_ = 0;
};

// Code page 437 to Unicode, all 256 codes (0 is shown as a blank).
char32_t Cp437ToUnicode(uint8_t code);
// Unicode to code page 437; -1 when the character has no code.
int UnicodeToCp437(char32_t u);
std::string Cp437ToUtf8(std::string_view cp437);
// For tests and literals: UTF-8 text (box drawing, arrows, ...) to code page 437 bytes.
std::string Utf8ToCp437(std::string_view utf8);

}  // namespace sk::platform
