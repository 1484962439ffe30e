// The parameter file selection: which file is edited (the tile set's argument
// file, or for the built-in set also TESSARIN.PRM), fetching it from the archive,
// and reading its first line into the option table.
#include "archive/commands.h"
#include "archive/set_aside.h"
#include "console/input.h"
#include "console/prompts.h"
#include "console/screen.h"
#include "core/failure.h"
#include "core/sites.h"
#include "params/params.h"
#include "platform/dos/dos_names.h"

namespace sk::params {

namespace {

// "ARG" or "PRM", "ARG" while unset.
std::string KindWord(ParamFileKind kind) { return kind == ParamFileKind::kPrm ? "PRM" : "ARG"; }

void DrawSelectionKeyLabels(Program& p) {
  console::DrawKeyLabel(p.ui, 5, "F4\xFAScorvex");
  console::DrawKeyLabel(p.ui, 27,
                        "F7\xFA"
                        "Clear " +
                            KindWord(p.params.file_kind));
  console::DrawKeyLabel(p.ui, 47,
                        "Esc\xFA"
                        "Cancel");
  console::DrawKeyLabel(p.ui, 65, "F9\xFASave");
}

// The ARG or PRM question of the built-in set. Returns false on Esc.
bool ChooseKind(Program& p) {
  auto& ui = p.ui;
  const auto& c = ui.cmap;
  p.con.Locate(12, 30);
  console::PrintHighlighted(ui, c[kWhite], "1 = {TESSARIN.ARG}", c[kLightGrey]);
  p.con.Locate(13, 30);
  console::PrintHighlighted(ui, c[kWhite], "2 = {TESSARIN.PRM}", c[kLightGrey]);
  p.con.SetColours(c[kLightGrey], c[kBlue]);
  p.con.Locate(11, 30);
  p.con.Write("Select ARG or PRM:");
  for (;;) {
    console::Input in = console::ReadInput(ui, {.max_length = 1, .screen = 11});
    if (in.Is(console::kKeyText) && (in.text == "1" || in.text == "2")) {
      p.params.file_kind = in.text == "2" ? ParamFileKind::kPrm : ParamFileKind::kArg;
      return true;
    }
    if (in.Is(console::kKeyEsc)) return false;
    console::Sound(p.con, console::kToneFileKind);
  }
}

}  // namespace

Entry ParamSelection(Program& p) {
  p.site = kSiteParamSelection;
  auto& ui = p.ui;
  const auto& c = ui.cmap;
  DrawSelectionKeyLabels(p);
  if (p.params.options_loaded) return Entry::kOptionEditor;

  p.params.options_loaded = true;
  ui.mouse.Hide();
  p.params.file_kind = ParamFileKind::kArg;
  console::DrawBox(ui, 10, 25, 14, 60, console::kDoubleBox, c[kBlue], c[kLightGrey]);
  p.con.Locate(12, 30, false);
  const std::string& name = p.params.tile_name;
  if (dos::ToUpper(name) == "TESSARIN") {
    if (!ChooseKind(p)) {
      p.run.keep_index = true;
      return Entry::kMainScreen;
    }
    console::DrawBox(ui, 10, 25, 14, 60, console::kDoubleBox, c[kBlue], c[kLightGrey]);
  }

  // The F7 label names the kind now chosen.
  p.con.SetColours(c[kRed], c[kCyan]);
  p.con.Locate(24, 38);
  p.con.Write(KindWord(p.params.file_kind));

  p.con.SetColours(c[kLightGrey], c[kBlue]);
  p.con.Locate(12, 30, false);
  p.con.Write("Looking for: " + name + Extension(p.params.file_kind));
  ui.mouse.Show();
  ResetOptions(p);

  const std::string file = dos::ToUpper(name) + Extension(p.params.file_kind);
  if (p.params.file_kind == ParamFileKind::kArg) {
    // The user's own NAME.ARG here waits aside while the archive's is read, and
    // comes back however the visit ends.
    archive::MoveAside(p, {file}, name, archive::AsideKind::kArchiveCopy);
    if (archive::RunAndLog(p, archive::ArgumentExtractCommand(p.setup.tool_paths, name,
                                                              p.log.redirection_suffix))) {
      // An argument file that could not be fetched is not an empty one: the
      // extractor's words, and back to the browser; nothing is saved over it.
      archive::ShowCommandWords(p);
      console::ClearMessageLine(ui);
      if (p.fs.Exists(file)) p.fs.Delete(file);  // the user's own waits aside
      archive::PutBack(p);
      p.run.keep_index = true;
      return Entry::kMainScreen;
    }
  } else {
    p.con.Pause(2);
  }

  // A missing or empty file ends here in the trap, which starts the editor with
  // every option off, saving as "Adding".
  p.site = kSiteParamReading;
  p.params.updating = false;
  std::string line;
  {
    dos::TextReader reader(p.fs, file);
    line = reader.ReadLine();
    reader.Close();
  }
  if (p.params.file_kind == ParamFileKind::kArg) {
    p.fs.Delete(file);
    archive::PutBack(p);
  }
  p.params.updating = true;
  p.params.background_colour = 0;
  p.params.mouse_colour = 0;

  ReadParameterLine(p, line);
  return Entry::kOptionEditor;
}

}  // namespace sk::params
