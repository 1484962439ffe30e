#include <optional>

#include "archive/commands.h"
#include "console/input.h"
#include "console/prompts.h"
#include "console/screen.h"
#include "core/failure.h"
#include "core/sites.h"
#include "platform/dos/dos_names.h"
#include "platform/shell/command_word.h"
#include "startup/setup.h"

namespace sk::startup {

namespace {

constexpr int kFieldLength = 35;

bool BlankText(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

void DrawFixedPart(Program& p) {
  p.site = kSiteSetupDraw;
  console::Ui& ui = p.ui;
  platform::Console& con = p.con;
  const console::ColourMap& cm = ui.cmap;
  console::DrawBox(ui, 6, 15, 8, 65, console::kDoubleBox, cm[kCyan], cm[kRed]);
  con.Locate(7, 18);
  con.SetForeground(cm[kBlack]);
  con.Write("Setup Drive and Paths for the following files:");
  for (int i = 1; i <= kToolCount; ++i) {
    con.Locate(i + 9, 15);
    con.SetColours(cm[kBlack], cm[kCyan]);
    con.Write(" " + std::to_string(i) + ".  " + dos::Fit(ToolName(ToolOfField(i)), 13) + "  ");
    con.SetColours(cm[kWhite], cm[kBlack]);
    con.Write("     " + dos::Fit(p.setup.tool_paths[ToolOfField(i)], kFieldLength));
  }
  p.setup.current_field = 1;
  console::DrawBox(ui, 18, 15, 21, 65, console::kDoubleBox, cm[kCyan], cm[kRed]);
  con.Locate(19, 18);
  console::PrintHighlighted(ui, cm[kRed], " { \x18 \x19 }=Move  { F8 }=DosShell  { F9 }=Save",
                            cm[kBlack]);
  con.Locate(20, 20);
  console::PrintHighlighted(ui, cm[kRed], "  {Esc}=Exit to Dos      { F6 }=No Changes ",
                            cm[kBlack]);
}

// Writes the five paths and goes on at the setup file reading, which reads them
// back. The file is replaced atomically: a failed write leaves the old one whole.
Entry Save(Program& p) {
  p.site = kSiteSetupSave;
  console::Ui& ui = p.ui;
  const console::ColourMap& cm = ui.cmap;
  p.setup.forced = false;
  ui.mouse.Hide();
  console::DrawBox(ui, 18, 15, 21, 65, console::kBlankBox, cm[kBlack], cm[kBlack]);
  console::DrawBox(ui, 18, 15, 20, 65, console::kDoubleBox, cm[kCyan], cm[kRed]);
  p.con.Locate(19, 17);
  console::PrintHighlighted(ui, cm[kBlinking + kLightRed],
                            "Writing setup file {SELKORAN.PRM} to hard drive", cm[kBlack]);
  ui.mouse.Show();
  dos::TextWriter writer(p.fs, "SELKORAN.PRM");
  for (const std::string& path : p.setup.tool_paths) writer.WriteLine(path);
  writer.Commit();
  p.con.Pause(2);
  return Entry::kSetupFileReading;
}

// F8: the user's own shell, then the drive and directory of before made current
// again, and the setup screen drawn anew with the paths as they are in memory.
Entry ShellEscape(Program& p) {
  p.site = kSiteSetupFields;
  const console::ColourMap& cm = p.ui.cmap;
  p.ui.mouse.Hide();
  p.con.SetColours(cm[kLightGrey], cm[kBlack]);
  p.con.Clear();
  p.con.Locate(1, 20);
  p.con.WriteLine("Enter EXIT to return to program:");
  const std::string drive = CurrentDrive(p);
  const std::string directory = CurrentDirectory(p, drive);
  archive::RunCommand(p, "");
  archive::RunCommand(p, drive);
  // An empty directory means the drive could not report one: "cd" alone would
  // only print the current directory, so it is left out.
  if (!directory.empty()) archive::RunCommand(p, "cd" + directory);
  p.ui.mouse.Hide();
  p.setup.mode = SetupMode::kPaths;
  return Entry::kSetupScreen;
}

}  // namespace

std::string NormaliseSetupPath(std::string_view typed) {
  std::string s = dos::ToUpper(dos::Trim(typed));
  if (s.empty()) return s;
  if (s.back() != '\\') s += '\\';
  if (!(s.size() >= 2 && s[1] == ':') && s[0] != '\\') s.insert(s.begin(), '\\');
  // A lone drive letter from A to E is that drive.
  if (s.size() == 3 && s[0] == '\\' && s[2] == '\\' && s[1] >= 'A' && s[1] <= 'E')
    return std::string(1, s[1]) + ":";
  return s;
}

namespace {

// Moves the marker from the field left last to field `i` and shows its path.
void ShowCurrentField(Program& p, int i) {
  platform::Console& con = p.con;
  const console::ColourMap& cm = p.ui.cmap;
  if (p.setup.previous_field != 0) {
    con.Locate(p.setup.previous_field + 9, 38);
    con.SetColours(cm[kWhite], cm[kBlack]);
    con.Write("  " +
              dos::Fit(p.setup.tool_paths[ToolOfField(p.setup.previous_field)], kFieldLength));
  }
  con.Locate(i + 9, 38);
  con.SetColours(cm[kBlinking + kYellow], cm[kBlack]);
  con.Write("\x10");
  con.SetColours(cm.accent2, cm.accent3);
  con.Locate(i + 9, 40);
  con.Write(dos::Fit(p.setup.tool_paths[ToolOfField(i)], kFieldLength));
}

int NextField(int i) { return i == kToolCount ? 1 : i + 1; }

// What a key on the setup screen leads to: an entry point to go on with, or the
// field that is current next (the same one after a refused key).
struct SetupStep {
  std::optional<Entry> leave;
  int field = 1;
};

SetupStep OnFunctionKey(Program& p, int key, int i) {
  switch (key) {
    case platform::scan::kF6:
      if (p.setup.forced) return {Save(p)};
      p.setup.tool_paths = p.setup.saved_paths;
      p.run.keep_index = true;
      return {Entry::kMainScreen};
    case platform::scan::kF9:
      return {Save(p)};
    case platform::scan::kUp:
      return {std::nullopt, i == 1 ? kToolCount : i - 1};
    case platform::scan::kDown:
      return {std::nullopt, NextField(i)};
    case platform::scan::kF1:
    case platform::scan::kF2:
    case platform::scan::kF3:
    case platform::scan::kF4:
    case platform::scan::kF5:
      return {std::nullopt, key - platform::scan::kF1 + 1};
    case platform::scan::kF8:
      return {ShellEscape(p)};
    default:
      console::Sound(p.con, console::kToneError);
      return {std::nullopt, i};
  }
}

SetupStep OnTypedKey(Program& p, const console::Input& in, int i) {
  switch (in.key) {
    case console::kKeyEsc:
      return {Entry::kProgramExit};
    case console::kKeyEnter:  // without typing keeps the path; one of spaces only empties it
      if (BlankText(p.setup.tool_paths[ToolOfField(i)])) p.setup.tool_paths[ToolOfField(i)].clear();
      return {std::nullopt, NextField(i)};
    case console::kKeyText: {
      if (!shell::FitsOneCommandWord(in.text)) {
        console::Sound(p.con, console::kToneError);
        return {std::nullopt, i};
      }
      p.site = kSiteSetupNormalise;
      std::string normalised = NormaliseSetupPath(in.text);
      p.site = kSiteSetupSave;
      p.setup.tool_paths[ToolOfField(i)] = std::move(normalised);
      return {std::nullopt, NextField(i)};
    }
    default:
      console::Sound(p.con, console::kToneError);
      return {std::nullopt, i};
  }
}

}  // namespace

Entry SetupScreen(Program& p) {
  p.site = kSiteSetupScreen;
  console::DrawTitleBox(p.ui);
  if (p.setup.mode == SetupMode::kParams) {
    p.params.options_loaded = false;
    return Entry::kParamSelection;
  }
  DrawFixedPart(p);

  int i = p.setup.current_field;
  for (;;) {
    p.site = kSiteSetupFields;
    ShowCurrentField(p, i);
    // The text cursor stands in the field while it waits, as in the option editor;
    // what is typed replaces the whole path, so the old one goes at the first key.
    p.con.Locate(i + 9, 40, true);
    const console::Input in = console::ReadInput(p.ui, {.row = i + 9,
                                                        .col = 40,
                                                        .max_length = kFieldLength,
                                                        .screen = 4,
                                                        .mouse_mode = console::MouseMode::kHeld,
                                                        .wheel_keys = 1,
                                                        .blank_on_typing = true});
    p.con.Grid().SetCursorVisible(false);
    p.setup.previous_field = i;
    const SetupStep step = in.extended ? OnFunctionKey(p, in.key, i) : OnTypedKey(p, in, i);
    if (step.leave) return *step.leave;
    i = step.field;
    p.setup.current_field = i;
  }
}

}  // namespace sk::startup
