/*
 * Edits the text screen's cells, cursor and colours. Writing starts at the cursor and uses the
 * colours set before it, and Clear, Write and RestoreFrom each move the version on.
 */
#include "platform/screen/text_grid.h"

#include <algorithm>

namespace sk::platform {

void TextGrid::Clear() {
  for (Cell& c : cells_) c = Cell{' ', static_cast<uint8_t>(fg_), static_cast<uint8_t>(bg_)};
  row_ = col_ = 1;
  ++version_;
}

void TextGrid::RestoreFrom(const TextGrid& saved) {
  // Worked out before the assignment overwrites version_; one above both counters, it matches
  // neither earlier state.
  const uint64_t version = std::max(version_, saved.version_) + 1;
  *this = saved;
  version_ = version;
}

void TextGrid::Locate(int row, int col) {
  row_ = std::clamp(row, 1, kRows);
  col_ = std::clamp(col, 1, kCols);
}

void TextGrid::SetColours(int fg, int bg) {
  fg_ = fg & 31;
  bg_ = bg & 7;
}

void TextGrid::SetForeground(int fg) { fg_ = fg & 31; }

void TextGrid::Write(std::string_view s) {
  for (char ch : s) {
    if (row_ > kRows) break;  // past the last cell: nothing scrolls
    cells_[Index(row_, col_)] =
        Cell{static_cast<uint8_t>(ch), static_cast<uint8_t>(fg_), static_cast<uint8_t>(bg_)};
    if (++col_ > kCols) {
      col_ = 1;
      if (row_ < kRows)
        ++row_;
      else {
        // The cursor stays on the last cell: "abc" written at row 25, column 79 fills columns 79
        // and 80 and drops the "c".
        row_ = kRows;
        col_ = kCols;
        break;
      }
    }
  }
  ++version_;
}

void TextGrid::WriteLine(std::string_view s) {
  Write(s);
  col_ = 1;
  if (row_ < kRows) ++row_;
}

std::string TextGrid::Text(int row, int col, int len) const {
  std::string r;
  for (int c = col; c < col + len && c <= kCols; ++c) r.push_back(static_cast<char>(At(row, c).ch));
  return r;
}

}  // namespace sk::platform
