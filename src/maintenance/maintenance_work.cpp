// Archive maintenance, the work step: the archive commands of the operation, the
// copy-out of a removed tile set, and the reload of the tile index.
#include <string>
#include <vector>

#include "archive/commands.h"
#include "archive/index.h"
#include "console/prompts.h"
#include "console/screen.h"
#include "core/failure.h"
#include "core/sites.h"
#include "maintenance/maintenance.h"
#include "maintenance/maintenance_texts.h"
#include "platform/dos/dos_names.h"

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

// "Unable to find: " and the file name on row 22 for 4 seconds, then the row blanked
// again so that the browser comes back without it.
void ReportMissing(Program& p, const std::string& file, int box_top) {
  p.ui.mouse.Hide();
  console::ShowUnableToFind(p.ui, file);
  p.con.SetColours(p.ui.cmap[7], p.ui.cmap[0]);
  console::ClearMessageLine(p.ui);
  DrawPathBox(p, box_top);
}

// Moves the extracted files to the source directory: each file is deleted here only
// after its copy is there, and nothing moves when the source directory is this one.
void CopyOut(Program& p, const std::vector<std::string>& files) {
  for (const std::string& file : files) {
    if (!p.fs.Exists(file)) continue;
    const std::string target = p.index.source_directory + file;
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

// The files of the current directory that an extraction of NAME.* writes or
// replaces: those of a plain DOS name that NAME.* matches.
std::vector<std::string> SetFiles(Program& p, const std::string& name) {
  std::vector<std::string> files;
  for (std::string& f : p.fs.List(name + ".*"))
    if (dos::IsPlainDosName(f)) files.push_back(std::move(f));
  return files;
}

// A file of the user's own, moved out of the extraction's way.
struct SetAside {
  std::string name;   // its own name
  std::string aside;  // the name it waits under
};

// A free name in the current directory that NAME.* does not match, so that the
// extraction neither writes over it nor counts it among its own files. The
// extension stays, so that the file can be told for what it is.
std::string AsideName(Program& p, const std::string& name, const std::string& file) {
  const size_t dot = file.rfind('.');
  const std::string ext = dot == std::string::npos ? "" : file.substr(dot);
  for (int n = 1; n <= 99999; ++n) {
    std::string number = std::to_string(n);
    const std::string candidate = "~SK" + std::string(5 - number.size(), '0') + number + ext;
    if (dos::WildMatch(name + ".*", candidate)) continue;
    if (!p.fs.Resolve(candidate).exists) return candidate;
  }
  throw DosError(dos::err::kTooManyFiles, file);
}

// Gives each file its own name again. One whose name is taken meanwhile keeps the
// name it waits under: nothing is lost.
void PutBack(Program& p, const std::vector<SetAside>& files) {
  for (const SetAside& f : files) {
    try {
      p.fs.Rename(f.aside, f.name);
    } catch (const DosError&) {
    }
  }
}

std::vector<SetAside> MoveAside(Program& p, const std::string& name) {
  std::vector<SetAside> moved;
  try {
    for (const std::string& f : SetFiles(p, name)) {
      SetAside a{f, AsideName(p, name, f)};
      p.fs.Rename(a.name, a.aside);
      moved.push_back(std::move(a));
    }
  } catch (const DosError&) {
    PutBack(p, moved);
    throw;
  }
  return moved;
}

void DeleteAll(Program& p, const std::vector<std::string>& files) {
  for (const std::string& f : files) {
    try {
      p.fs.Delete(f);
    } catch (const DosError&) {
    }
  }
}

// PKZIP -D with exactly the names the extraction wrote.
std::string DeletionPatterns(const std::vector<std::string>& files) {
  std::string patterns;
  for (const std::string& f : files) patterns += (patterns.empty() ? "" : " ") + dos::ToUpper(f);
  return patterns;
}

// Takes the tile set out of the archive. The user's own files of the set's names
// are moved aside first, so that every NAME.* file here afterwards is one the
// extraction wrote; only those are deleted from the archive, so a member the
// extraction skipped (an encrypted one, a long name) stays in it. When the set's
// files are not all there, the removal is refused: the archive stays whole and the
// current directory is put back as it was.
void RemoveTileSet(Program& p, int box_top) {
  const std::string& name = p.maint.name;
  const std::string til = name + ".TIL";
  const std::string arg = name + ".ARG";
  const std::vector<SetAside> own = MoveAside(p, name);
  std::vector<std::string> extracted;
  std::string missing;
  bool deleted = false;
  try {
    Run(p,
        archive::TileSetExtractCommand(p.setup.tool_paths, "-O ", name, p.log.redirection_suffix));
    extracted = SetFiles(p, name);
    const bool has_arg = p.index.tiles.At(p.browser.current_entry).flag == "*";
    if (!p.fs.Exists(til))
      missing = til;
    else if (has_arg && !p.fs.Exists(arg))
      missing = arg;
    if (missing.empty()) {
      deleted = true;
      Run(p, archive::TileSetDeleteCommand(p.setup.tool_paths, DeletionPatterns(extracted),
                                           p.log.redirection_suffix));
      if (!p.index.source_directory.empty()) CopyOut(p, extracted);
    }
  } catch (const DosError&) {
    // Before the deletion the extracted files are copies of what the archive
    // still holds; after it they may be the only ones, and stay.
    if (!deleted) {
      try {
        DeleteAll(p, SetFiles(p, name));
      } catch (const DosError&) {
      }
    }
    PutBack(p, own);
    throw;
  }
  if (!missing.empty()) {
    DeleteAll(p, extracted);
    PutBack(p, own);
    ReportMissing(p, missing, box_top);
    return;
  }
  // Where an extracted file of the same name is still here, it has replaced the
  // user's own, as the extraction's -O does; the others come back.
  std::vector<SetAside> back;
  for (const SetAside& f : own) {
    if (p.fs.Exists(f.name))
      DeleteAll(p, {f.aside});
    else
      back.push_back(f);
  }
  PutBack(p, back);
}

}  // namespace

Entry MaintenanceWork(Program& p) {
  p.site = kSiteMaintWork;
  const OperationTexts texts = TextsFor(p.maint.word, p.maint.name, p.browser.current_entry == 1);
  DrawPathBox(p, texts.path_top);
  p.index.add_request = true;

  if (!texts.removal_subject.empty()) {
    p.con.Locate(18, 37);
    p.ui.mouse.Hide();
    p.con.Write("Removing " + texts.removal_subject + " from TESSTILE.ZIP");
    p.ui.mouse.Show();
  }
  if (p.maint.word == "$N") {
    Run(p, archive::TileSetDeleteCommand(p.setup.tool_paths, "*.*", p.log.redirection_suffix));
  } else if (p.maint.word == "$D") {
    p.index.add_request = false;
    RemoveTileSet(p, texts.path_top);
  }

  // The rebuild adds the source directory's files for "$A" and "$N".
  archive::LoadIndex(p);
  p.site = kSiteMaintWork;
  p.ui.mouse.Hide();
  console::DrawBox(p.ui, 17, 35, 22, 75, 0, p.ui.cmap[0], p.ui.cmap[7]);
  p.ui.mouse.Show();
  return Entry::kTileBrowser;
}

}  // namespace sk::maintenance
