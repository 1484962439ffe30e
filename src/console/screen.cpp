/*
 * Draws the text-mode frame of a screen: plain boxes, the title box at the top and key labels set
 * into the bottom border on row 24. DrawBox builds each row as one string and overwrites whatever
 * is there, so order matters: the outer frame comes first, then the title box, then the junctions
 * and labels that replace border cells. Colours go through ui.cmap. DrawTitleBox leaves the mouse
 * cursor hidden, while DrawKeyLabel shows it again after each label.
 */
#include "console/screen.h"

#include <algorithm>
#include <array>
#include <string>

namespace sk::console {

namespace {

// Border codes: top-left, horizontal, top-right, vertical, bottom-right, bottom-left,
// three decimal digits each.
constexpr std::array<const char*, 3> kBorderCodes = {
    "032032032032032032",  // 0 blank
    "218196191179217192",  // 1 single line
    "201205187186188200",  // 2 double line
};

// Picks the index-th group of three digits, index 0 to 5: for the single line, index 1 starts at
// offset 3 and yields 196.
char BorderChar(const char* code, int index) {
  const char* p = code + 3 * index;
  return static_cast<char>((p[0] - '0') * 100 + (p[1] - '0') * 10 + (p[2] - '0'));
}

// The row-4 text of the title box, kept scrambled: each code is the shown
// character's code plus twice its position (counting from 1).
constexpr unsigned char kScrambled[] = {0x4F, 0x65, 0x6A, 0x6D, 0x2A, 0x72, 0x7D,
                                        0x82, 0x32, 0x88, 0x7F, 0x84, 0x7F, 0x8F};

constexpr char kCh181 = static_cast<char>(181);  // ╡
constexpr char kCh198 = static_cast<char>(198);  // ╞
constexpr char kCh203 = static_cast<char>(203);  // ╦
constexpr char kCh250 = static_cast<char>(250);  // ·

}  // namespace

const char* const kVersionLine = "Version 1.0.0";

void DrawBox(Ui& ui, int top, int left, int bottom, int right, BoxStyle style, int background,
             int foreground) {
  // The smallest box spans three rows and columns, such as 1 to 3; anything less is silently
  // skipped.
  if (bottom - top < 2 || right - left < 2) return;
  const char* code = kBorderCodes[static_cast<size_t>(style)];
  if (style == kBlankBox) foreground = background;
  ui.con.SetColours(foreground, background);
  const auto w = static_cast<size_t>(right - left - 1);
  const char tl = BorderChar(code, 0), hz = BorderChar(code, 1), tr = BorderChar(code, 2),
             vt = BorderChar(code, 3), br = BorderChar(code, 4), bl = BorderChar(code, 5);
  const std::string top_line = tl + std::string(w, hz) + tr;
  const std::string bottom_line = bl + std::string(w, hz) + br;
  const std::string middle_line = vt + std::string(w, ' ') + vt;
  for (int r = top; r <= bottom; ++r) {
    ui.con.Locate(r, left);
    ui.con.Write(r == top ? top_line : r == bottom ? bottom_line : middle_line);
  }
}

std::string UnscrambleText() {
  // The array has no terminating zero, so sizeof counts exactly the 14 codes.
  const std::string stored(reinterpret_cast<const char*>(kScrambled), sizeof kScrambled);
  std::string shown;
  for (size_t p = 1; p <= stored.size(); ++p) {
    const int c = static_cast<unsigned char>(stored[p - 1]);
    shown += static_cast<char>(c - 2 * static_cast<int>(p));
  }
  return shown;
}

void DrawTitleBox(Ui& ui) {
  auto& con = ui.con;
  const ColourMap& cm = ui.cmap;
  ui.mouse.Hide();
  DrawBox(ui, 1, 1, 24, 80, kDoubleBox, cm[kBlack], cm[kYellow]);
  DrawBox(ui, 1, 26, 5, 57, kDoubleBox, cm[kBlack], cm[kYellow]);
  // Both upper corners of the inner box lie on the outer top border and become junctions.
  con.Locate(1, 26);
  con.Write(std::string(1, kCh203));
  con.Locate(1, 57);
  con.Write(std::string(1, kCh203));
  con.Locate(1, 32, false);
  con.Write(std::string(1, kCh181));
  con.SetColours(cm[kWhite], cm[kBlack]);
  con.Locate(1, 33);
  con.WriteLine(" S E L K O R A N ");
  con.SetColours(cm[kYellow], cm[kBlack]);
  // The 17-character title fills columns 33 to 49, so its closing cap goes here.
  con.Locate(1, 50);
  con.Write(std::string(1, kCh198));
  con.SetColours(cm[kLightCyan], cm[kBlack]);
  con.Locate(2, 29);
  con.WriteLine("Tessarin Tile File Manager");
  con.Locate(3, 36);
  con.WriteLine(kVersionLine);
  con.SetColours(cm.accent1, cm[kBlack]);
  con.Locate(4, 35);
  con.Write(UnscrambleText());
  con.SetColours(cm[kYellow], cm[kBlack]);
}

void DrawKeyLabel(Ui& ui, int column, std::string_view label) {
  auto& con = ui.con;
  const ColourMap& cm = ui.cmap;
  ui.mouse.Hide();
  con.Locate(24, column);
  con.SetColours(cm[kYellow], cm[kBlack]);
  con.Write(std::string(1, kCh181));
  con.SetColours(cm[kRed], cm[kCyan]);
  con.Write(" " + std::string(label) + " ");
  // Cap, space, label, space, cap: the 8-character F2 label drawn at 14 puts its right cap at 14 +
  // 8 + 3 = 25.
  con.Locate(24, column + static_cast<int>(label.size()) + 3);
  con.SetColours(cm[kYellow], cm[kBlack]);
  con.Write(std::string(1, kCh198));
  ui.mouse.Show();
}

std::string SortKeyLabel(std::string_view sort_word) {
  return "F3" + std::string(1, kCh250) + "Sort " + std::string(sort_word);
}

void DrawKeyBar(Ui& ui, std::string_view sort_word, bool logging) {
  const std::string dot(1, kCh250);
  DrawKeyLabel(ui, 14, "F2" + dot + "Print");
  // The right cap falls at 42 plus the word's length, so up to 7 characters end before the F4
  // label at 50.
  DrawKeyLabel(ui, 31, SortKeyLabel(sort_word));
  DrawKeyLabel(ui, 50, "F4" + dot + "Color");
  DrawKeyLabel(ui, 65, "F5" + dot + "Files");
  if (logging) DrawKeyLabel(ui, 2, "Log");
}

}  // namespace sk::console
