/*
 * Writes prompts and short-lived messages at fixed positions, going through ui.cmap so that a
 * monochrome display gets its folded colours. The messages pause after writing, and ShowNotice
 * alone then restores the screen; the others leave their text for later drawing to replace, and
 * ClearMessageLine blanks row 22. ShowUnableToFind and ShowAccessDenied share ShowFileMessage,
 * which leaves the mouse cursor to its caller.
 */
#include "console/prompts.h"

#include <string>

namespace sk::console {

// Prints the braces too, in the plain colour: "a{b}c" goes out as "a{" plain, "b" highlighted,
// "}c" plain. Only the foreground changes, so the current background stays.
void PrintHighlighted(Ui& ui, int highlight_colour, std::string_view text, int plain_colour) {
  auto& con = ui.con;
  con.SetForeground(plain_colour);
  std::string_view rest = text;
  for (;;) {
    const size_t open = rest.find('{');
    if (open == std::string_view::npos) {
      con.Write(rest);
      return;
    }
    con.Write(rest.substr(0, open + 1));
    const size_t close = rest.find('}', open + 1);
    if (close == std::string_view::npos) {
      // No closing brace follows, so the remaining text ends up plain.
      rest = rest.substr(open + 1);
      continue;
    }
    con.SetForeground(highlight_colour);
    con.Write(rest.substr(open + 1, close - open - 1));
    con.SetForeground(plain_colour);
    rest = rest.substr(close);  // the "}" starts the next plain piece
  }
}

void ShowMessage(Ui& ui, std::string_view message) {
  constexpr size_t kWidth = 35;  // row 21, columns 38 to 72
  auto& con = ui.con;
  con.Locate(21, 38);
  ui.mouse.Hide();
  Sound(con, kToneError);
  con.SetColours(ui.cmap[kYellow], ui.cmap[kRed]);
  std::string line = " " + std::string(message);
  // Cuts as well as pads: after the leading space, 34 characters of the message fit.
  line.resize(kWidth, ' ');
  con.Write(line);
  con.Pause(3);
  ui.mouse.Show();
}

namespace {

void ShowFileMessage(Ui& ui, std::string_view label, std::string_view name) {
  auto& con = ui.con;
  con.SetColours(ui.cmap[kWhite], ui.cmap[kBlack]);
  Sound(con, kToneNotFound);
  con.Locate(22, 4);
  // Blanks the row first, or the tail of a longer earlier message would show past the name.
  con.Write(std::string(74, ' '));
  con.Locate(22, 4);
  con.Write(label);
  con.SetColours(ui.cmap[kBlinking + kLightCyan], ui.cmap[kBlack]);
  con.Write(name);
  con.Pause(4);
}

}  // namespace

void ShowUnableToFind(Ui& ui, std::string_view name) {
  ShowFileMessage(ui, "Unable to find: ", name);
}

void ShowAccessDenied(Ui& ui, std::string_view name) {
  ShowFileMessage(ui, "Access denied: ", name);
}

void WarnNoParameters(Ui& ui, std::string_view braced) {
  auto& con = ui.con;
  Sound(con, kToneNotFound);
  con.Locate(22, 4);
  ui.mouse.Hide();
  PrintHighlighted(
      ui, ui.cmap[kBlinking + kLightCyan],
      "{" + std::string(braced) + "} file has no parameters on line one:  will use defaults!",
      ui.cmap[kWhite]);
  con.Pause(5);
}

void ShowNotice(Ui& ui, std::string_view text) {
  auto& con = ui.con;
  ui.mouse.Hide();
  const platform::TextGrid before = con.Grid();
  con.SetColours(ui.cmap[kWhite], ui.cmap[kBlack]);
  con.Locate(22, 4);
  con.Write(text.substr(0, 74));
  con.Pause(kNoticeSeconds);
  con.Grid().RestoreFrom(before);
  ui.mouse.Show();
}

void ShowToolWords(Ui& ui, std::string_view words) {
  constexpr size_t kWidth = 74;  // row 22, columns 4 to 77
  auto& con = ui.con;
  ui.mouse.Hide();
  Sound(con, kToneToolWords);
  con.SetColours(ui.cmap[kYellow], ui.cmap[kBlack]);
  con.Locate(22, 4);
  std::string line(words.substr(0, kWidth));
  line.resize(kWidth, ' ');
  con.Write(line);
  con.Pause(4);
  ui.mouse.Show();
}

void ClearMessageLine(Ui& ui) {
  auto& con = ui.con;
  con.Locate(22, 4);
  ui.mouse.Hide();
  // Written in the current colours, as none are set here.
  con.Write(std::string(74, ' '));
  ui.mouse.Show();
}

}  // namespace sk::console
