// The option editor: the eleven options of the chosen parameter file, edited by
// letter, saved back (into the archive for an argument file), or cleared.
#include <optional>

#include "archive/commands.h"
#include "archive/member_check.h"
#include "archive/set_aside.h"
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

constexpr int kValueColumn = 47;
// The value column runs up to the box's right frame at column 60.
constexpr size_t kValueRoom = 13;

bool IsArgumentFile(const Program& p) { return p.params.file_kind != ParamFileKind::kPrm; }

// The parameter file of the tile set; named in upper case as DOS would create it,
// also for the built-in set, which the index lists in mixed case.
std::string FileName(const Program& p) {
  return dos::ToUpper(p.params.tile_name) + Extension(p.params.file_kind);
}

// What the value column shows for a row that is set.
std::string ShownValue(const Program& p, size_t r) {
  const OptionRow& row = p.params.options[r];
  bool carries_value = r == kRowBoard || r == kRowTime || r == kRowStatFile;
  const std::string& shown = carries_value ? row.value : row.sw;
  return shown.substr(0, kValueRoom);
}

void DrawEditor(Program& p) {
  auto& ui = p.ui;
  const auto& c = ui.cmap;
  ui.mouse.Hide();
  console::DrawBox(ui, 7, 22, 22, 60, console::kDoubleBox, c[kRed], c[kLightGrey]);
  p.con.SetColours(c[kLightGrey], c[kRed]);
  p.con.Locate(7, 33);
  p.con.Write("\xB5 Tile: ");
  p.con.SetColours(c[kWhite], c[kRed]);
  p.con.Write(p.params.tile_name + " ");
  p.con.SetColours(c[kLightGrey], c[kRed]);
  p.con.Write("\xC6");
  for (size_t r = 0; r < p.params.options.size(); ++r) {
    int row = static_cast<int>(r) + 8;
    p.con.Locate(row, 25, false);
    p.con.SetColours(c[kLightGrey], c[kRed]);
    std::string text = " ";
    text += static_cast<char>('A' + r);
    text += ".  " + dos::Fit(kOptions[r].label, 17);
    p.con.Write(text);
    if (p.params.options[r].on) {
      p.con.Locate(row, kValueColumn);
      p.con.SetColours(c[kWhite], c[kRed]);
      p.con.Write(ShownValue(p, r));
      p.con.SetColours(c[kLightGrey], c[kRed]);
    }
  }
}

void ChooseDisplay(Program& p, size_t chosen) {
  const auto& c = p.ui.cmap;
  p.con.SetColours(c[kWhite], c[kRed]);
  for (size_t r = 0; r < 4; ++r) {
    int row = static_cast<int>(r) + 8;
    p.con.Locate(row, kValueColumn, false);
    p.con.Write("     ");
    TurnOff(p.params.options[r]);
    if (r == chosen) {
      p.con.Locate(row, kValueColumn);
      p.con.Write(p.params.options[r].sw);
      p.params.options[r].on = true;
    }
  }
}

void Toggle(Program& p, size_t r) {
  const auto& c = p.ui.cmap;
  p.con.Locate(static_cast<int>(r) + 8, kValueColumn, false);
  p.con.SetColours(c[kWhite], c[kRed]);
  if (!p.params.options[r].on) {
    p.con.Write(p.params.options[r].sw);
    p.params.options[r].on = true;
  } else {
    p.con.Write("  ");
    TurnOff(p.params.options[r]);
  }
}

// A statistics file name must survive the parameter line and the game's command
// line: no "-" (it would start a switch), no blank inside, no redirection.
bool FitsStatFileName(const std::string& text) { return shell::FitsOneCommandWord(text, "-"); }

void EnterValue(Program& p, size_t r) {
  auto& ui = p.ui;
  const auto& c = ui.cmap;
  const int row = static_cast<int>(r) + 8;
  const int width = r == kRowBoard ? 5 : r == kRowTime ? 2 : 8;
  p.con.Locate(row, kValueColumn, true);
  p.con.SetColours(c[kYellow], c[kBlack]);
  p.con.Write(std::string(static_cast<size_t>(width), ' '));
  console::Input in =
      console::ReadInput(ui, {.row = row, .col = kValueColumn, .max_length = width});

  bool accepted = false;
  bool unset = false;  // accepted, but means "not set"
  if (in.Is(console::kKeyText)) {
    if (r == kRowStatFile) {
      accepted = FitsStatFileName(in.text);
      unset = dos::Trim(in.text).empty();
    } else if (IsIntegerText(in.text)) {
      int v = IntegerValue(in.text);
      int high = r == kRowBoard ? 65535 : 30;
      accepted = v >= 0 && v <= high;
      unset = v == 0;
    }
  }
  // The value goes into 8 cells; the rest of the value room is blanked too, so that
  // no tail of a longer value read from the file stays beside the new one.
  p.con.Locate(row, kValueColumn, false);
  if (accepted) {
    p.con.SetColours(c[kWhite], c[kRed]);
    if (unset) {
      // A value of 0, or a blank name, shows blank: it leaves the option off.
      p.con.Write(std::string(kValueRoom, ' '));
      TurnOff(p.params.options[r]);
    } else {
      std::string padded = dos::Fit(in.text, 8);
      p.con.Write(dos::Fit(padded, kValueRoom));
      p.params.options[r].on = true;
      p.params.options[r].value = padded;
    }
  } else {
    p.con.SetColours(c[kLightGrey], c[kRed]);
    p.con.Write(std::string(kValueRoom, ' '));
    TurnOff(p.params.options[r]);
    console::Sound(p.con, console::kToneOptionOff);
  }
}

void SetArgumentMark(Program& p, bool has_arg) {
  TileIndex& index = p.index.tiles;
  int n = p.index.current_entry;
  const std::string wanted = dos::ToUpper(p.params.tile_name);
  if (n < 1 || n > index.count || dos::ToUpper(index.At(n).name) != wanted) {
    n = 0;
    for (int i = 1; i <= index.count; ++i)
      if (dos::ToUpper(index.At(i).name) == wanted) {
        n = i;
        break;
      }
  }
  if (n > 0) index.Mutable(n).has_arg = has_arg;
}

Entry Save(Program& p) {
  auto& ui = p.ui;
  const auto& c = ui.cmap;
  const std::string line = WriteParameterLine(p);
  if (line.empty()) return Entry::kMainScreen;  // nothing set: nothing written, index reloaded

  const std::string file = FileName(p);
  // The user's own NAME.ARG here waits aside while the saved line is written and
  // added; the saved file stays when the archive does not take it, and then the
  // user's waits under its other name.
  if (IsArgumentFile(p))
    archive::MoveAside(p, {file}, p.params.tile_name, archive::AsideKind::kKeep);
  {
    dos::TextWriter writer(p.fs, file);
    writer.WriteLine(line);
    writer.Commit();
  }
  ui.mouse.Hide();
  console::DrawBox(ui, 10, 29, 13, 54, console::kDoubleBox, c[kBlack], c[kYellow]);
  p.con.Locate(11, 32, false);
  p.con.WriteLine((p.params.updating ? "Updating " : "Adding ") + file);
  p.con.Locate(12, 35);
  p.con.WriteLine("Please wait...");

  if (!IsArgumentFile(p)) {
    p.con.Pause(1);
    p.run.keep_index = true;
    return Entry::kPrmReading;
  }
  ui.mouse.Show();
  const bool failed = archive::RunAndLog(
      p, archive::ArgumentAddCommand(p.setup.tool_paths, file, p.log.redirection_suffix));
  // The local file is deleted only once the archive is seen to hold it as written;
  // an archive that could not be rewritten (a full or write-protected disk) keeps
  // its old state, and the edit stays in the current directory.
  const std::string bytes = p.fs.ReadAll(file);
  if (!failed && archive::LookUpArchiveMember(p, file, bytes).same) {
    p.fs.Delete(file);
    if (!p.params.updating) SetArgumentMark(p, true);
  } else {
    console::ShowMessage(ui, "Unable to save " + file);
  }
  for (const auto& [aside, own] : archive::PutBack(p)) {
    console::ShowToolWords(ui, "Your own " + own + " is kept as " + aside);
    console::ClearMessageLine(ui);
  }
  p.run.keep_index = true;
  return Entry::kMainScreen;
}

// F7: empty means cancelled, back to the letter prompt.
std::optional<Entry> Clear(Program& p) {
  auto& ui = p.ui;
  const auto& c = ui.cmap;
  bool confirmed = false;
  for (;;) {
    ui.mouse.Hide();
    console::DrawBox(ui, 19, 29, 21, 53, console::kSingleBox, c[kCyan], c[kBlack]);
    p.con.Locate(20, 30, false);
    console::PrintHighlighted(ui, c[kBlinking + kLightRed], "Confirm Deletion: {Y,N}", c[kBlack]);
    console::Input in = console::ReadInput(ui, {.max_length = 1, .screen = 8});
    if (in.Is(console::kKeyText)) {
      confirmed = dos::ToUpper(in.text) == "Y";
      break;
    }
    if (in.Is(console::kKeyEsc)) break;
    console::Sound(p.con, console::kToneWrongKey);
  }
  if (!confirmed) {
    ui.mouse.Hide();
    console::DrawBox(ui, 19, 29, 21, 53, console::kBlankBox, c[kRed], c[kRed]);
    return std::nullopt;
  }

  ui.mouse.Hide();
  console::DrawBox(ui, 19, 29, 21, 53, console::kSingleBox, c[kBlack], c[kYellow]);
  p.con.Locate(20, 33);
  p.con.WriteLine("Deleting...Wait!");
  ResetOptions(p);
  if (!IsArgumentFile(p)) {
    const std::string file = dos::ToUpper(p.params.tile_name) + ".PRM";
    if (p.fs.Exists(file)) p.fs.Delete(file);  // no file: nothing to delete
    p.con.Pause(1);
    p.run.keep_index = true;
    return Entry::kPrmReading;
  }
  ui.mouse.Show();
  archive::RunCommand(p, archive::ArgumentDeleteCommand(p.setup.tool_paths, p.params.tile_name,
                                                        p.log.redirection_suffix));
  archive::LogAppend(p, "zip.out");
  // The mark goes only when the archive is not seen to hold the member any more.
  const std::string member = dos::ToUpper(p.params.tile_name) + ".ARG";
  if (archive::LookUpArchiveMember(p, member, "").found)
    console::ShowMessage(ui, "Unable to delete " + member);
  else
    SetArgumentMark(p, false);
  p.run.keep_index = true;
  return Entry::kMainScreen;
}

void TakeColours(Program& p) {
  std::string text = dos::Trim(ColourScreen(p));
  TurnOff(p.params.options[kRowColour]);
  p.params.options[kRowColour].sw.clear();
  if (!text.empty()) {
    p.params.options[kRowColour].on = true;
    p.params.options[kRowColour].sw = text;
  }
  console::DrawTitleBox(p.ui);
}

}  // namespace

Entry OptionEditor(Program& p) {
  p.site = kSiteOptionEditor;
  // A reading that failed (no such file) left the user's own NAME.ARG aside.
  archive::PutBack(p);
  auto& ui = p.ui;
  const auto& c = ui.cmap;
  DrawEditor(p);
  for (;;) {
    p.con.Locate(20, 33, true);
    p.con.SetColours(c[kWhite], c[kRed]);
    p.con.Write("Select {A-K}      ");
    console::Input in =
        console::ReadInput(ui, {.row = 20, .col = 47, .max_length = 1, .screen = 7});
    if (in.Is(console::kKeyText)) {
      std::string letter = dos::ToUpper(in.text);
      char l = letter.empty() ? '\0' : letter[0];
      if (l < 'A' || l > 'K') {
        console::Sound(p.con, console::kToneWrongKey);
        continue;
      }
      size_t r = static_cast<size_t>(l - 'A');
      if (r < 4) {
        ChooseDisplay(p, r);
      } else if (r < 7) {
        Toggle(p, r);
      } else if (r == kRowColour) {
        TakeColours(p);
        return Entry::kParamSelection;
      } else {
        EnterValue(p, r);
      }
      continue;
    }
    if (!in.extended) {
      if (in.key == console::kKeyEsc) {
        p.run.keep_index = true;
        return Entry::kMainScreen;
      }
      continue;  // Enter, Tab, Backspace on the empty prompt
    }
    switch (in.key) {
      case platform::scan::kF9:
        return Save(p);
      case platform::scan::kF7:
        if (auto next = Clear(p)) return *next;
        break;
      case platform::scan::kF4:
        return StatisticsCommand(p);
      default:
        break;  // other function keys: asked again, no sound
    }
  }
}

}  // namespace sk::params
