// The statistics command: asks for the statistics file and the mode, runs the
// statistics program in the game's directory, waits for a key and goes back
// through the setup screen into a fresh parameter file selection.
#include "archive/commands.h"
#include "console/input.h"
#include "console/prompts.h"
#include "console/screen.h"
#include "core/failure.h"
#include "core/sites.h"
#include "params/params.h"
#include "platform/dos/dos_names.h"
#include "platform/shell/command_word.h"

namespace sk::params {

namespace {

// A name has to reach the statistics program as one word and must not redirect
// the command line.
bool UsableName(const std::string& name) {
  return !dos::Trim(name).empty() && shell::FitsOneCommandWord(name);
}

}  // namespace

Entry StatisticsCommand(Program& p) {
  p.site = kSiteOptionEditor;
  auto& ui = p.ui;
  const auto& c = ui.cmap;
  ui.mouse.Hide();
  console::DrawBox(ui, 8, 23, 21, 59, console::kBlankBox, c[kRed], c[kRed]);
  p.con.Locate(11, 28, true);
  p.con.SetColours(c[kLightGrey], c[kRed]);
  p.con.WriteLine("Enter Statistics Filename:");
  p.con.Locate(13, 32);
  console::PrintHighlighted(ui, 15, "{Enter} = TESSTATS", 7);
  p.con.Locate(15, 38);
  p.con.SetColours(c[kYellow], c[kBlack]);
  p.con.WriteLine(std::string(8, ' '));

  std::string name;
  for (;;) {
    console::Input in =
        console::ReadInput(ui, {.row = 15, .col = 38, .max_length = 8, .screen = 9});
    if (in.Is(console::kKeyText) && UsableName(in.text)) {
      name = dos::ToUpper(dos::Trim(in.text));
      break;
    }
    if (in.Is(console::kKeyEnter)) {
      name = "TESSTATS";
      break;
    }
    if (in.IsScan(platform::scan::kF10)) {
      name = dos::ToUpper(p.params.tile_name).substr(0, 8);
      break;
    }
    if (in.Is(console::kKeyEsc)) return Entry::kOptionEditor;
    console::Sound(p.con, console::kToneWrongKey);
  }
  p.con.Locate(15, 38);
  p.con.SetColours(c[kWhite], c[kRed]);
  p.con.WriteLine(dos::Fit(name, 8));

  p.con.Locate(17, 30, false);
  console::PrintHighlighted(ui, c[kYellow], " {E}dit or {D}isplay ", c[kLightGrey]);
  std::string sw;
  for (;;) {
    console::Input in = console::ReadInput(ui, {.max_length = 1, .screen = 10});
    if (in.Is(console::kKeyText)) {
      std::string letter;
      for (char ch : dos::ToUpper(in.text))
        if (ch != ' ') letter += ch;
      if (letter == "E" || letter == "D") {
        sw = "-" + letter;
        break;
      }
    } else if (in.Is(console::kKeyEsc)) {
      return Entry::kOptionEditor;
    }
    console::Sound(p.con, console::kToneSwitchLetter);
  }

  ui.mouse.Hide();
  p.con.SetColours(c[kLightGrey], c[kBlack]);
  p.con.Clear();
  std::string file = name;
  while (!file.empty() && file.back() == ' ') file.pop_back();
  archive::RunCommand(p, archive::StatisticsCommand(p.setup.tool_paths, file, sw));
  p.con.WaitKeyNoRedraw();
  ui.mouse.Reset();
  p.con.Clear();
  p.setup.mode = SetupMode::kParams;
  return Entry::kSetupScreen;
}

}  // namespace sk::params
