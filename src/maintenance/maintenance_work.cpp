// Archive maintenance, the work step: the archive commands of the operation, the
// copy-out of a removed tile set, and the reload of the tile index.
#include <string>

#include "archive/commands.h"
#include "archive/index.h"
#include "console/prompts.h"
#include "console/screen.h"
#include "core/failure.h"
#include "maintenance/maintenance.h"
#include "maintenance/maintenance_texts.h"

namespace sk::maintenance {

namespace {

void DrawPathBox(Program& p, int top) {
  p.ui.mouse.Hide();
  console::DrawBox(p.ui, top, 35, 22, 75, 1, p.ui.cmap[4], p.ui.cmap[7]);
  p.ui.mouse.Show();
}

void Run(Program& p, const std::string& command_line) {
  archive::RunCommand(p, command_line);
  archive::LogAppend(p, "zip.out");
}

// A file left in the current directory under the tile set's name would pass for a
// freshly extracted one; none is the usual case. Any other failure is the step's own.
void DeleteLeftover(Program& p, const std::string& file) {
  try {
    p.fs.Delete(file);
  } catch (const DosError& e) {
    if (e.error() != dos::err::kFileNotFound) throw;
  }
}

// "Unable to find: " and the file name on row 22 for 4 seconds, then the row blanked
// again so that the browser comes back without it.
void ReportMissing(Program& p, const std::string& file, int box_top) {
  const auto& cmap = p.ui.cmap;
  p.ui.mouse.Hide();
  p.con.SetColours(cmap[15], cmap[0]);
  p.con.Tone(60, 3);
  p.con.Locate(22, 4);
  p.con.Write(std::string(74, ' '));
  p.con.Locate(22, 4);
  p.con.Write("Unable to find: ");
  p.con.SetColours(cmap[27], cmap[0]);
  p.con.Write(file);
  p.con.Pause(4);
  p.con.SetColours(cmap[7], cmap[0]);
  console::ClearMessageLine(p.ui);
  DrawPathBox(p, box_top);
}

// Moves the extracted files to the source directory: each file is deleted here only
// after its copy is there, and nothing moves when the source directory is this one.
void CopyOut(Program& p, const std::string& til, const std::string& arg) {
  for (const std::string& file : {til, arg}) {
    if (!p.fs.Exists(file)) continue;
    const std::string target = p.source_directory + file;
    try {
      if (p.fs.Resolve(target).host == p.fs.Resolve(file).host) return;
      const std::string bytes = p.fs.ReadAll(file);
      p.fs.Copy(file, target);
      p.fs.Delete(file);
      // The target was this very file under another name (a linked folder): the
      // delete took both, so the file goes back where it was.
      if (!p.fs.Exists(target)) p.fs.WriteAtomic(file, bytes);
    } catch (const DosError&) {
      // The copy failed: the file stays in the current directory.
    }
  }
}

// Extracts the tile set, and takes it out of the archive only when its files are
// here: a failed extraction (a full disk, a damaged archive) leaves the archive whole.
void RemoveTileSet(Program& p, int box_top) {
  const std::string& name = p.maint_name;
  const std::string til = name + ".TIL";
  const std::string arg = name + ".ARG";
  DeleteLeftover(p, til);
  DeleteLeftover(p, arg);
  Run(p, ExtractOverCommandLine(p.tool_paths[2], p.tool_paths[1], name, p.redirection_suffix));

  const bool has_arg = p.index.At(p.current_entry).flag == "*";
  std::string missing;
  if (!p.fs.Exists(til)) missing = til;
  else if (has_arg && !p.fs.Exists(arg)) missing = arg;
  if (!missing.empty()) {
    ReportMissing(p, missing, box_top);
    return;
  }

  Run(p, DeleteCommandLine(p.tool_paths[3], p.tool_paths[1], name + ".*", p.redirection_suffix));
  if (!p.source_directory.empty()) CopyOut(p, til, arg);
}

}  // namespace

Entry MaintenanceWork(Program& p) {
  p.site = 4070;
  const OperationTexts texts = TextsFor(p.maint_word, p.maint_name, p.current_entry == 1);
  DrawPathBox(p, texts.path_top);
  p.add_request = true;

  if (!texts.removal_subject.empty()) {
    p.con.Locate(18, 37);
    p.ui.mouse.Hide();
    p.con.Write("Removing " + texts.removal_subject + " from TESSTILE.ZIP");
    p.ui.mouse.Show();
  }
  if (p.maint_word == "$N") {
    Run(p, DeleteCommandLine(p.tool_paths[3], p.tool_paths[1], "*.*", p.redirection_suffix));
  } else if (p.maint_word == "$D") {
    p.add_request = false;
    RemoveTileSet(p, texts.path_top);
  }

  // The rebuild adds the source directory's files for "$A" and "$N".
  archive::LoadIndex(p);
  p.site = 4070;
  p.ui.mouse.Hide();
  console::DrawBox(p.ui, 17, 35, 22, 75, 0, p.ui.cmap[0], p.ui.cmap[7]);
  p.ui.mouse.Show();
  return Entry::kTileBrowser;
}

}  // namespace sk::maintenance
