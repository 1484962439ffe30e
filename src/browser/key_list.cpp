// The key list of the main screen (F1 or "?"): the keys and mouse actions of the
// list, and briefly those of the screens it leads to, in a box over the list.
#include <array>
#include <string>

#include "browser/browse.h"
#include "console/input.h"
#include "console/prompts.h"
#include "console/screen.h"

namespace sk::browser {

namespace {

constexpr int kTop = 6, kLeft = 2, kBottom = 23, kRight = 79;
constexpr int kTextColumn = 4;

// Code page 437: 24 up arrow, 25 down arrow.
constexpr std::array<const char*, 16> kLines = {
    "{\x18 \x19}       move the highlight bar (past the window's edge the list pages)",
    "{PgUp PgDn} previous / next window of fifteen; {Home End} first / last",
    "{Enter}     play the highlighted tile set (a right click does the same)",
    "{Ins}       then a letter: jump to the first tile set beginning with it",
    "{F2}        print the list;  {F3} sort by date, or back by name",
    "{F4}        edit the options of the set's argument file or of TESSARIN.PRM",
    "{F5}        the setup screen: where the five files are",
    "{A} {N} {D} append the *.TIL/*.ARG files of a directory; replace the",
    "            archive's contents with them; remove the highlighted set",
    "{E} {Esc}   leave (also {q} and {F10})",
    "Click the list lines, the marks on the list's edge, the menu and the key",
    "labels; hold the left button on a list mark to scroll; the wheel scrolls.",
    "Setup: {F1}-{F5} {\x18 \x19} a line, {F9} save, {F6} no changes, {F8} DOS shell",
    "Options (F4): {A}-{K} an option, {F9} save, {F7} delete, {Esc} back",
    "Colours (option J): {F5} background, {F6} mouse, {F9} save, {Esc} clear",
    "Ctrl-L redraws any screen; Ctrl-Z suspends the program (fg brings it back)",
};

// A text on the box's edge between the joining characters 180 and 195.
void EdgeLabel(console::Ui& ui, int row, int col, const std::string& text) {
  const auto& cmap = ui.cmap;
  ui.con.Locate(row, col);
  ui.con.SetColours(cmap[kBlack], cmap[kCyan]);
  ui.con.Write("\xB4");
  ui.con.SetColours(cmap[kYellow], cmap[kCyan]);
  ui.con.Write(text);
  ui.con.SetColours(cmap[kBlack], cmap[kCyan]);
  ui.con.Write("\xC3");
}

}  // namespace

void ShowKeyList(console::Ui& ui) {
  auto& con = ui.con;
  const auto& cmap = ui.cmap;
  ui.mouse.Hide();
  const platform::TextGrid before = con.Grid();
  console::DrawBox(ui, kTop, kLeft, kBottom, kRight, console::kSingleBox, cmap[kCyan],
                   cmap[kBlack]);
  EdgeLabel(ui, kTop, 33, " Keys and mouse ");
  EdgeLabel(ui, kBottom, 22, " Any key or click closes this list ");
  int row = kTop + 1;
  for (const char* line : kLines) {
    con.Locate(row++, kTextColumn);
    console::PrintHighlighted(ui, cmap[kRed], line, cmap[kBlack]);
  }
  // The key or click that closes the list is taken here and does nothing else.
  console::WaitForKeyOrClick(ui);
  con.Grid().RestoreFrom(before);
}

}  // namespace sk::browser
