// The background and mouse colour screen: the sixteen game colours listed as the
// game shows them, a preview of the background with a mouse on it, and the
// colour switch text it hands back to the option editor.
#include <optional>

#include "console/input.h"
#include "console/screen.h"
#include "core/failure.h"
#include "core/sites.h"
#include "params/params.h"

namespace sk::params {

namespace {

struct ColourState {
  std::string background_text;  // "" or "-C" + number
  std::string mouse_text;       // "" or "-D" + number
};

void DrawMousePreview(Program& p) {
  const auto& c = p.ui.cmap;
  auto& con = p.con;
  const int m = RemapColour(p.params.mouse_colour);
  for (int r = 6; r <= 10; ++r) {
    con.Locate(r, 60);
    con.SetColours(c[kLightGrey], c[kBlack]);
    con.Write(" ");
    con.SetColours(m, c[kLightGrey]);
    con.Write("\xDB");
    con.SetColours(c[kBlack], c[kLightGrey]);
    con.Write(std::string(8, ' '));
    con.SetColours(m, c[kLightGrey]);
    con.Write("\xDB");
  }
  con.SetColours(m, c[kLightGrey]);
  con.Locate(6, 62);
  con.Write(std::string(8, '\xDF'));
  con.SetColours(m, c[kBlack]);
  con.Locate(11, 61);
  con.Write(std::string(10, '\xDF'));
  con.SetColours(c[kBlack], c[kBlack]);
  con.Locate(11, 60);
  con.Write("\xDB");
  con.SetColours(c[kBlack], c[kLightGrey]);
  con.Locate(7, 65);
  con.Write("\x94 \x94");
  con.Locate(8, 66);
  con.Write("\xA8");
  con.Locate(9, 65);
  con.Write("\xF7\xF7\xF7");
}

void DrawBackgroundPreview(Program& p) {
  const auto& c = p.ui.cmap;
  p.con.SetColours(RemapColour(p.params.background_colour), c[kBlack]);
  for (int r = 4; r <= 13; ++r) {
    p.con.Locate(r, 56);
    p.con.Write(std::string(20, '\xDB'));
  }
  DrawMousePreview(p);
}

void DrawList(Program& p) {
  const auto& c = p.ui.cmap;
  for (int i = 0; i < 16; ++i) {
    const int shown = RemapColour(i);
    p.con.Locate(i + 3, 10);
    p.con.SetColours(shown == 0 ? c[kWhite] : shown, c[kBlack]);
    std::string number = std::to_string(i);
    if (number.size() < 2) number = " " + number;
    p.con.Write(number + "   " + ColourName(shown) + "  ");
    p.con.SetColours(c[kWhite], c[kBlack]);
    p.con.Write("\xAE ");
    p.con.SetColours(shown, c[kBlack]);
    p.con.Write(std::string(15, '\xDB'));
    p.con.SetColours(c[kWhite], c[kBlack]);
    p.con.Write(" \xAF");
  }
}

struct ColourNumber {
  std::string text;
  int value = 0;
};

// Asks for a colour number, typed or clicked in the list.
std::optional<ColourNumber> AskColourNumber(Program& p, const std::string& prompt) {
  auto& ui = p.ui;
  const auto& c = ui.cmap;
  std::optional<ColourNumber> result;
  console::DrawBox(ui, 20, 20, 22, 50, console::kSingleBox, c[kRed], c[kLightGrey]);
  p.con.Locate(21, 23, true);
  p.con.SetColours(c[kWhite], c[kRed]);
  p.con.Write(prompt);
  console::Input in = console::ReadInput(
      ui, {.row = 21, .col = 23 + static_cast<int>(prompt.size()), .max_length = 2, .screen = 6});

  std::optional<std::string> candidate;
  if (in.Is(console::kKeyText))
    candidate = in.text;
  else if (in.extended && in.key >= 0 && in.key <= 15)
    candidate = std::to_string(in.key);  // a click on the list row of that colour

  if (!candidate) {
    console::Sound(p.con, console::kToneNoSuchColour);
  } else if (!IsIntegerText(*candidate)) {
    console::Sound(p.con, console::kToneColourKey);
  } else {
    int v = IntegerValue(*candidate);
    if (v < 0 || v > 15) {
      console::Sound(p.con, console::kToneNoSuchColour);
    } else {
      std::string text;
      for (char ch : *candidate)
        if (ch != ' ') text += ch;
      // "-0" would put a second "-" into the switch and break the line.
      if (!text.empty() && text[0] == '-') text.erase(0, 1);
      result = ColourNumber{text, v};
    }
  }
  console::DrawBox(ui, 20, 20, 22, 50, console::kBlankBox, c[kBlack], c[kBlack]);
  return result;
}

}  // namespace

std::string ColourScreen(Program& p) {
  SiteScope scope(p.site, kSiteSharedRoutine);
  auto& ui = p.ui;
  const auto& c = ui.cmap;
  ColourState st;

  p.con.SetColours(c[kLightGrey], c[kBlack]);
  p.con.Clear();
  ui.mouse.Hide();
  console::DrawBox(ui, 1, 1, 24, 80, console::kDoubleBox, c[kBlack], c[kYellow]);
  p.con.Locate(1, 22);
  p.con.Write("\xB5");
  p.con.SetColours(c[kLightRed], c[kCyan]);
  p.con.Write(" Select Background & Mouse Colors ");
  p.con.SetColours(c[kYellow], c[kBlack]);
  p.con.Write("\xC6");
  console::DrawKeyLabel(ui, 8,
                        "F5\xFA"
                        "Background");
  console::DrawKeyLabel(ui, 30, "F6\xFAMouse");
  console::DrawKeyLabel(ui, 47,
                        "Esc\xFA"
                        "Clear");
  console::DrawKeyLabel(ui, 65, "F9\xFASave");
  DrawList(p);

  // The switches as the colour switch text holds them (as read from the file, or
  // as the last visit chose them): a value the user does not change here goes
  // back exactly so, even one that is no game colour (such a number is shown in
  // black, like the colours the game shows black). The partner of a lone switch
  // is written with 0.
  const std::string& held = p.params.options[kRowColour].sw;
  const auto held_value = [&held](const char* sw) -> std::optional<std::string> {
    const size_t at = FindSwitch(held, sw);
    if (at == std::string::npos) return std::nullopt;
    return SwitchValue(at, held);
  };
  const std::optional<std::string> held_background = held_value("-C");
  const std::optional<std::string> held_mouse = held_value("-D");
  if (p.params.background_colour > 0 || p.params.mouse_colour > 0) DrawBackgroundPreview(p);
  if (p.params.background_colour > 0 || p.params.mouse_colour > 0 || held_background ||
      held_mouse) {
    st.background_text =
        "-C" + held_background.value_or(std::to_string(p.params.background_colour));
    st.mouse_text = "-D" + held_mouse.value_or(std::to_string(p.params.mouse_colour));
  }

  for (;;) {
    p.con.Grid().SetCursorVisible(false);
    console::Input in = console::ReadInput(ui, {.max_length = 1, .screen = 5});
    if (in.Is(console::kKeyEsc)) {
      st.background_text.clear();
      st.mouse_text.clear();
      p.params.background_colour = 0;
      p.params.mouse_colour = 0;
      break;
    }
    if (in.IsScan(platform::scan::kF9)) break;
    if (in.IsScan(platform::scan::kF5)) {
      if (auto n = AskColourNumber(p, "Enter Background No: ")) {
        st.background_text = "-C" + n->text;
        p.params.background_colour = n->value;
        DrawBackgroundPreview(p);
      }
      continue;
    }
    if (in.IsScan(platform::scan::kF6)) {
      if (auto n = AskColourNumber(p, "Enter Mouse No: ")) {
        st.mouse_text = "-D" + n->text;
        p.params.mouse_colour = n->value;
        DrawMousePreview(p);
      }
      continue;
    }
    console::Sound(p.con, console::kToneColourKey);
  }

  p.con.SetColours(c[kLightGrey], c[kBlack]);
  p.con.Clear();
  return st.background_text + " " + st.mouse_text;
}

}  // namespace sk::params
