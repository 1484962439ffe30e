// The letter grid of the Ins search.
#include <array>
#include <string>

#include "browser/browse.h"

namespace sk::browser {

namespace {

constexpr int kGridTop = 16;
// Each grid line begins with a space, so the frame stands in column 46 and the first letter in 47.
constexpr int kGridColumn = 45;

// Seven lines of 21 characters, code page 437 box drawing.
const std::array<std::string, 7> kLetterGrid = {
    " \xDA\xC4\xC2\xC4\xC2\xC4\xC2\xC4\xC2\xC4\xC2\xC4\xC2\xC4\xC2\xC4\xC2\xC4\xBF ",
    " \xB3 \xB3 \xB3 \xB3 \xB3 \xB3 \xB3 \xB3 \xB3 \xB3 ",
    " \xC3\xC4\xC5\xC4\xC5\xC4\xC5\xC4\xC5\xC4\xC5\xC4\xC5\xC4\xC5\xC4\xC5\xC4\xB4 ",
    " \xB3 \xB3 \xB3 \xB3 \xB3 \xB3 \xB3 \xB3 \xB3 \xB3 ",
    " \xC3\xC4\xC5\xC4\xC5\xC4\xC5\xC4\xC5\xC4\xC5\xC4\xC5\xC4\xC5\xC4\xC5\xC4\xB4 ",
    " \xB3 \xB3 \xB3 \xB3 \xB3 \xB3 \xB3 \xB3 \xB3 \xB3 ",
    " \xC0\xC4\xC1\xC4\xC1\xC4\xC1\xC4\xC1\xC4\xC1\xC4\xC1\xC4\xC1\xC4\xC1\xC4\xD9 ",
};

}  // namespace

// Blanking uses fixed colours 7 on 0 rather than the colour map, and writes 22 spaces over the 21
// characters of a grid line.
void DrawLetterGrid(console::Ui& ui, bool shown) {
  auto& con = ui.con;
  const auto& cmap = ui.cmap;
  ui.mouse.Hide();
  if (!shown) {
    con.SetColours(7, 0);
    for (int r = 0; r < 7; ++r) {
      con.Locate(kGridTop + r, kGridColumn);
      con.Write(std::string(22, ' '));
    }
    return;
  }
  con.SetColours(cmap[kBlack], cmap[kCyan]);
  for (int r = 0; r < 7; ++r) {
    con.Locate(kGridTop + r, kGridColumn);
    con.Write(kLetterGrid[static_cast<size_t>(r)]);
  }
  con.SetColours(cmap[kRed], cmap[kCyan]);
  // Nine cells to a row, with a frame line between rows and a frame character between cells, hence
  // the steps of two. Cell 10, 'K', goes to row 16 + 1 + 2 = 19 and column 47 + 2 = 49. Cell 26,
  // after 'Z', is the arrow at row 21, column 63.
  for (int cell = 0; cell < 27; ++cell) {
    const int row = kGridTop + 1 + 2 * (cell / 9);
    const int column = 47 + 2 * (cell % 9);
    con.Locate(row, column);
    if (cell < 26) {
      con.Write(std::string(1, static_cast<char>('A' + cell)));
    } else {
      con.SetColours(cmap[kBlinking + kYellow], cmap[kBlue]);
      con.Write("\x18");  // ↑ closes the grid
    }
  }
}

}  // namespace sk::browser
