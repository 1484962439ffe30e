// Playing the current tile set: extract NAME.TIL and NAME.ARG from the archive,
// run the game with the argument line and the set's name, then remove the files.
// Each step names its site number; a failure goes to the trap, which passes the
// expected ones (a file that is not there) over by continuing at the next entry.
#include "browser/play.h"

#include <string>

#include "archive/commands.h"
#include "archive/set_aside.h"
#include "browser/play_lines.h"
#include "console/prompts.h"
#include "console/screen.h"
#include "core/failure.h"
#include "core/sites.h"

namespace sk::browser {

namespace {

std::string TileFile(const Program& p) { return p.run.current_tile_set + ".TIL"; }
std::string ArgFile(const Program& p) { return p.run.current_tile_set + ".ARG"; }

// The warning for an argument file whose first line is blank (site 115).
void WarnEmptyArgumentLine(Program& p) {
  console::WarnNoParameters(p.ui, ArgFile(p));
  console::ClearMessageLine(p.ui);
}

// Best effort: a file that cannot be deleted is left, and the failure that ends
// the play is the one the trap sees.
void RemoveExtractedFiles(Program& p) {
  for (const std::string& f : {TileFile(p), ArgFile(p)}) {
    try {
      if (p.fs.Exists(f)) p.fs.Delete(f);
    } catch (const dos::DosError&) {
      // Safe: an extracted copy left here is the archive's, and the next play or
      // extraction replaces it.
    }
  }
}

// A file of the user's that cannot be moved aside would be played and then
// deleted as the extracted one: the play ends there, its failure shown.
void MoveUsersFileAside(Program& p, const std::string& file) {
  try {
    archive::MoveAside(p, {file}, p.run.current_tile_set, archive::AsideKind::kArchiveCopy);
  } catch (const dos::DosError&) {
    p.site = kSiteTileBrowser;
    throw;
  }
}

// The play's line on row 10: the name in braces in entry 27, the rest in entry 14.
void ShowPlayLine(Program& p, int column, const std::string& text) {
  p.con.Locate(10, column);
  p.ui.mouse.Hide();
  console::PrintHighlighted(p.ui, p.ui.cmap[kBlinking + kLightCyan], text, p.ui.cmap[kYellow]);
  p.ui.mouse.Show();
}

}  // namespace

Entry Play(Program& p) {
  p.site = kSiteTileBrowser;
  p.ui.mouse.Hide();
  console::DrawBox(p.ui, 7, 3, 23, 78, console::kBlankBox, p.ui.cmap[kBlack],
                   p.ui.cmap[kLightGrey]);
  p.ui.mouse.Show();
  ShowPlayLine(p, 17, "Extracting {" + p.run.current_tile_set + "} files from TESSTILE.ZIP");

  // A NAME.TIL here is the user's own (an interrupted play's files were put back
  // at start): it waits aside while the game plays the archive's, and comes back
  // at the end of the play.
  p.site = kSitePlayDeleteOldTile;
  MoveUsersFileAside(p, TileFile(p));
  return Entry::kPlayDeleteOldArg;
}

Entry PlayDeleteOldArg(Program& p) {
  // The same for NAME.ARG, which must not reach a set that has no argument file
  // of its own.
  p.site = kSitePlayDeleteOldArg;
  MoveUsersFileAside(p, ArgFile(p));
  return Entry::kPlayExtract;
}

Entry PlayExtract(Program& p) {
  p.site = kSitePlayExtract;
  if (archive::RunAndLog(
          p, archive::TileSetExtractCommand(p.setup.tool_paths, "", p.run.current_tile_set,
                                            p.log.redirection_suffix))) {
    // The extractor failed (a full disk, a damaged archive): its own words, and
    // the play ends with them; what it wrote goes.
    RemoveExtractedFiles(p);
    archive::FailCommand(p);
  }

  p.site = kSitePlayTestTile;
  if (!archive::IsBuiltInSet(p.run.current_tile_set)) {
    try {
      p.fs.ProbeRead(TileFile(p));
    } catch (const dos::DosError& e) {
      // The trap ends the program here; the argument file this extraction brought
      // (steps before it moved the user's aside) goes first, as after a game. A
      // tile file that is there but cannot be read is no missing one: its own
      // failure ends the play.
      RemoveExtractedFiles(p);
      if (e.error() != dos::err::kFileNotFound && e.error() != dos::err::kPathFileAccess)
        p.site = kSitePlayExtract;
      throw;
    }
  }

  // No NAME.ARG, or one without a first line, fails here and goes on at the game.
  p.site = kSitePlayReadArg;
  std::string first_line;
  {
    dos::TextReader reader(p.fs, ArgFile(p));
    first_line = reader.ReadLine();
    reader.Close();
  }
  const std::string arg_line = PrepareArgumentLine(first_line);
  switch (ClassifyArgumentLine(arg_line)) {
    case ArgumentLineUse::kEmpty:
      WarnEmptyArgumentLine(p);
      break;
    case ArgumentLineUse::kUse:
      p.setup.active_param_line = arg_line;
      break;
    case ArgumentLineUse::kNotUsed:
      break;
  }
  return Entry::kPlayRunGame;
}

Entry PlayRunGame(Program& p) {
  p.site = kSitePlayRunGame;
  p.ui.mouse.Hide();
  archive::RunCommand(p, archive::GameCommand(p.setup.tool_paths, p.setup.active_param_line,
                                              p.run.current_tile_set));
  // The game may have changed the video mode or the driver's state: start the
  // mouse again as at program start.
  p.ui.mouse.Initialise();
  p.ui.mouse.Show();

  p.site = kSitePlayRedraw;
  p.con.Clear();
  console::DrawTitleBox(p.ui);
  console::DrawKeyBar(p.ui, SortKeyWord(p.index.sort_order), p.log.enabled);
  ShowPlayLine(p, 20, "Removing {" + p.run.current_tile_set + "} files from hard drive!");

  p.site = kSitePlayDeleteTile;
  p.fs.Delete(TileFile(p));
  return Entry::kPlayDeleteArg;
}

Entry PlayDeleteArg(Program& p) {
  p.site = kSitePlayDeleteArg;
  p.fs.Delete(ArgFile(p));
  return Entry::kPlayFinish;
}

Entry PlayFinish(Program& p) {
  p.site = kSitePlayFinish;
  p.con.Pause(2);
  p.con.SetColours(p.ui.cmap[kLightGrey], p.ui.cmap[kBlack]);
  p.con.Locate(10, 5);
  p.ui.mouse.Hide();
  p.con.Write(std::string(60, ' '));
  p.ui.mouse.Show();
  p.setup.active_param_line = p.setup.prm_active ? p.setup.prm_line : std::string();
  archive::PutBack(p);  // the user's own files of the set's names
  // A play does not change the archive: the index in memory stays as it is.
  return Entry::kTileBrowser;
}

}  // namespace sk::browser
