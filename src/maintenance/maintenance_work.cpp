// Archive maintenance, the work step: the archive commands of the operation, the
// copy-out of a removed tile set, and the reload of the tile index.
#include <string>
#include <vector>

#include "archive/commands.h"
#include "archive/index.h"
#include "archive/member_check.h"
#include "archive/set_aside.h"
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
  console::DrawBox(p.ui, top, 35, 22, 75, console::kSingleBox, p.ui.cmap[kRed],
                   p.ui.cmap[kLightGrey]);
  p.ui.mouse.Show();
}

// "Unable to find: " and the file name on row 22 for 4 seconds, then the row blanked
// again so that the browser comes back without it.
void ReportMissing(Program& p, const std::string& file, int box_top) {
  p.ui.mouse.Hide();
  console::ShowUnableToFind(p.ui, file);
  p.con.SetColours(p.ui.cmap[kLightGrey], p.ui.cmap[kBlack]);
  console::ClearMessageLine(p.ui);
  DrawPathBox(p, box_top);
}

// Tells on the message line what the user should know: a file left where it is,
// a file of the user's kept under another name.
void Tell(Program& p, const std::string& words, int box_top) {
  console::ShowToolWords(p.ui, words);
  p.con.SetColours(p.ui.cmap[kLightGrey], p.ui.cmap[kBlack]);
  console::ClearMessageLine(p.ui);
  DrawPathBox(p, box_top);
}

// Moves the extracted files to the source directory: each file is deleted here only
// after its copy is there, and nothing moves when the source directory is this one.
// A file whose copy failed stays here, and the user is told so.
void CopyOut(Program& p, const std::vector<std::string>& files, int box_top) {
  for (const std::string& file : files) {
    if (!p.fs.Exists(file)) continue;
    const std::string target = p.index.source_directory + file;
    try {
      const dos::Resolved there = p.fs.Resolve(target);
      if (there.host == p.fs.Resolve(file).host) return;
      // A folder of the file's name is in the way: no copy goes into it.
      if (there.is_dir) throw DosError(dos::err::kPathFileAccess, target);
      const std::string bytes = p.fs.ReadAll(file);
      p.fs.Copy(file, target);
      p.fs.Delete(file);
      // The target was this very file under another name (a linked folder): the
      // delete took both, so the file goes back where it was.
      if (!p.fs.Exists(target)) p.fs.WriteAtomic(file, bytes);
    } catch (const DosError& e) {
      // Safe: the file stays where it is, and the user is told where and why.
      Tell(p,
           "Not copied to " + p.index.source_directory + " (" +
               dos::ReasonText(e.error(), e.host_errno()) + "): " + file + " is left in " +
               p.fs.HostFolderOf(file),
           box_top);
    }
  }
}

// The files of the current directory that an extraction of NAME.* writes or
// replaces: those of a plain DOS name that NAME.* matches, the manager's own
// files left out.
std::vector<std::string> SetFiles(Program& p, const std::string& name) {
  std::vector<std::string> files;
  for (std::string& f : p.fs.List(name + ".*"))
    if (dos::IsPlainDosName(f) && !archive::IsOwnFile(f)) files.push_back(std::move(f));
  return files;
}

void DeleteAll(Program& p, const std::vector<std::string>& files) {
  for (const std::string& f : files) {
    try {
      if (p.fs.Exists(f)) p.fs.Delete(f);
    } catch (const DosError&) {
      // Safe: only copies of what the archive holds are passed here; one left
      // behind loses nothing.
    }
  }
}

// PKZIP -D with exactly the names the extraction wrote.
std::string DeletionPatterns(const std::vector<std::string>& files) {
  std::string patterns;
  for (const std::string& f : files) patterns += (patterns.empty() ? "" : " ") + dos::ToUpper(f);
  return patterns;
}

// The set's members as the archive lists them: plain DOS names that NAME.* matches,
// the manager's own file names left out (they are never extracted over its files).
struct SetMembers {
  std::vector<archive::ListedMember> members;
  std::string twin;  // a name that two members share: the set cannot be told apart
  bool listed = false;
  std::string why;  // a listing that was not whole, though the lister said nothing
};

SetMembers ListSetMembers(Program& p, const std::string& name) {
  constexpr const char* kListing = "TS.LST";
  SetMembers out;
  if (p.fs.Exists(kListing)) p.fs.Delete(kListing);
  archive::RunCommand(p, archive::MemberListCommand(p.setup.tool_paths, name + ".*", kListing));
  const bool failed = archive::CommandFailed(p);
  std::vector<std::string> lines;
  if (p.fs.Exists(kListing)) {
    lines = p.fs.ReadLines(kListing);
    p.fs.Delete(kListing);
  }
  if (failed) return out;
  const int total = archive::ListingTotal(lines), members = archive::CountMemberLines(lines);
  if (total != members && (members > 0 || total > 0)) {
    out.why = "The listing of " + name + ".* from TESSTILE.ZIP is not whole";
    return out;
  }
  out.listed = true;
  for (const std::string& line : lines) {
    if (!archive::IsMemberLine(line)) continue;
    const auto m = archive::ParseMemberLine(line);
    if (!m || !dos::IsPlainDosName(m->name) || archive::IsOwnFile(m->name) ||
        !dos::WildMatch(name + ".*", m->name))
      continue;
    for (const archive::ListedMember& seen : out.members)
      if (dos::ToUpper(seen.name) == dos::ToUpper(m->name)) out.twin = dos::ToUpper(m->name);
    out.members.push_back(*m);
  }
  return out;
}

// True when the file here holds the member's bytes, as far as the listing shows
// its length and CRC.
bool HoldsMember(Program& p, const archive::ListedMember& m) {
  if (!p.fs.Exists(m.name)) return false;
  const std::string bytes = p.fs.ReadAll(m.name);
  return (!m.length || *m.length == bytes.size()) && (!m.crc || *m.crc == archive::Crc32(bytes));
}

// After a failed delete command: a copy goes only where the archive still holds
// its member; one whose member is gone may be the only copy, and stays.
void DropCopiesStillInTheArchive(Program& p, const std::vector<std::string>& files) {
  for (const std::string& f : files) {
    try {
      if (archive::LookUpArchiveMember(p, f, p.fs.ReadAll(f)).same) DeleteAll(p, {f});
    } catch (const DosError&) {
      // Safe: a copy that cannot be compared with the archive may be the only
      // one, so it stays.
    }
  }
}

// Takes the tile set out of the archive. The set's members are listed first and
// the user's own files of the set's names are moved aside, so that every file the
// extraction leaves is the archive's; only members whose copy is here, with the
// length and CRC the listing gives, are deleted from the archive, so a member the
// extraction skipped (an encrypted one, a twin of another) stays in it. When the
// set's files are not all here, or two members share a name, the removal is
// refused: the archive stays whole and the current directory as it was. Returns
// true when the archive changed.
bool RemoveTileSet(Program& p, int box_top) {
  const std::string& name = p.maint.name;
  const std::string til = name + ".TIL";
  const std::string arg = name + ".ARG";
  const SetMembers set = ListSetMembers(p, name);
  if (!set.listed) {
    Tell(p, set.why.empty() ? archive::CommandWords(p) : set.why, box_top);
    return false;
  }
  if (!set.twin.empty()) {
    ReportMissing(p, "one " + set.twin + " in TESSTILE.ZIP (two members have that name)", box_top);
    return false;
  }
  std::vector<std::string> names;
  for (const archive::ListedMember& m : set.members) names.push_back(dos::ToUpper(m.name));

  archive::MoveAside(p, SetFiles(p, name), name, archive::AsideKind::kKeep);
  std::vector<std::string> extracted;
  std::string missing;
  bool deleted = false;
  try {
    if (!names.empty()) {
      if (archive::RunAndLog(p, archive::MembersExtractCommand(p.setup.tool_paths, "-O ", names,
                                                               p.log.redirection_suffix))) {
        const std::string words = archive::CommandWords(p);
        DeleteAll(p, SetFiles(p, name));
        archive::PutBack(p);
        Tell(p, words, box_top);
        return false;
      }
    }
    for (const archive::ListedMember& m : set.members)
      if (HoldsMember(p, m)) extracted.push_back(dos::ToUpper(m.name));
    const auto got = [&](const std::string& f) {
      for (const std::string& e : extracted)
        if (e == f) return true;
      return false;
    };
    const bool has_arg = p.index.tiles.At(p.index.current_entry).has_arg;
    if (!got(til))
      missing = til;
    else if (has_arg && !got(arg))
      missing = arg;
    if (missing.empty()) {
      // The copies here become the only ones: they are on disk before the
      // members go.
      for (const std::string& f : extracted) p.fs.Flush(f);
      deleted = true;
      if (archive::RunAndLog(
              p, archive::TileSetDeleteCommand(p.setup.tool_paths, DeletionPatterns(extracted),
                                               p.log.redirection_suffix))) {
        const std::string words = archive::CommandWords(p);
        DropCopiesStillInTheArchive(p, extracted);
        archive::PutBack(p);
        Tell(p, words, box_top);
        return true;
      }
      if (!p.index.source_directory.empty()) CopyOut(p, extracted, box_top);
    }
  } catch (const DosError&) {
    // Before the deletion the extracted files are copies of what the archive
    // still holds; after it they may be the only ones, and stay.
    if (!deleted) DeleteAll(p, SetFiles(p, name));
    archive::PutBack(p);
    throw;
  }
  if (!missing.empty()) {
    DeleteAll(p, SetFiles(p, name));
    archive::PutBack(p);
    ReportMissing(p, missing, box_top);
    return false;
  }
  // A file of the user's whose name an extracted file now has stays under the
  // name it waited under; the user is told where it is.
  for (const auto& [aside, own] : archive::PutBack(p))
    Tell(p, "Your own " + own + " is kept as " + aside + ": the archive's " + own + " is here",
         box_top);
  return true;
}

// The new archive of "N" is made beside the old one under this name and takes its
// place only when every command that made it succeeded.
constexpr const char* kNewArchive = "~SKNEW";

// Replaces the whole archive with the source directory's *.TIL and *.ARG files, all
// or nothing: they are added to a new archive beside it, with the same commands
// the adding uses, and only a new archive that every command made whole replaces
// the old one (which an empty source directory leaves empty). A step that failed
// stops there, its words on the message line: the old archive is as it was.
// Returns true when the archive changed.
bool ReplaceArchive(Program& p, int box_top) {
  const ToolTable& paths = p.setup.tool_paths;
  const std::string new_archive = paths[Tool::kArchive] + kNewArchive + ".ZIP";
  const std::string archive = paths[Tool::kArchive] + "TESSTILE.ZIP";
  const auto drop_new = [&] {
    try {
      if (p.fs.Exists(new_archive)) p.fs.Delete(new_archive);
    } catch (const DosError&) {
      // Safe: TESSTILE.ZIP is untouched, the user is told why the new archive
      // did not take its place, and the next "N" writes the new one anew.
    }
  };
  const auto stop = [&](const std::string& words) {
    drop_new();
    Tell(p, words, box_top);
    return false;
  };
  drop_new();  // one an interrupted "N" left
  p.ui.mouse.Hide();
  p.con.Locate(19, 37, false);
  p.con.Write("Adding *.TIL/ARG files to TESSTILE");
  p.ui.mouse.Show();
  if (archive::RunAndLog(p, archive::AddFilesCommand(paths, kNewArchive, p.index.source_directory,
                                                     p.log.redirection_suffix)))
    return stop(archive::CommandWords(p));
  if (!p.fs.Exists(new_archive)) {
    // Nothing to add: the archive is emptied in one rewrite.
    if (archive::RunAndLog(p,
                           archive::TileSetDeleteCommand(paths, "*.*", p.log.redirection_suffix)))
      return stop(archive::CommandWords(p));
    return true;
  }
  try {
    p.fs.ReplaceWith(new_archive, archive);
  } catch (const DosError& e) {
    // Safe: a refused replacement leaves TESSTILE.ZIP whole, and the words say why.
    return stop("TESSTILE.ZIP was not replaced (" +
                (e.detail().find(" is ") != std::string::npos
                     ? e.detail().substr(e.detail().rfind('/') + 1)
                     : dos::ReasonText(e.error(), e.host_errno())) +
                ")");
  }
  return true;
}

}  // namespace

Entry MaintenanceWork(Program& p) {
  p.site = kSiteMaintWork;
  const OperationTexts texts =
      TextsFor(p.maint.operation, p.maint.name, p.index.current_entry == 1);
  DrawPathBox(p, texts.path_top);
  p.index.add_request = true;

  if (!texts.removal_subject.empty()) {
    p.con.Locate(18, 37);
    p.ui.mouse.Hide();
    p.con.Write("Removing " + texts.removal_subject + " from TESSTILE.ZIP");
    p.ui.mouse.Show();
  }
  bool changed = true;
  if (p.maint.operation == MaintOperation::kReplace) {
    p.index.add_request = false;  // the new archive is made whole here
    changed = ReplaceArchive(p, texts.path_top);
  } else if (p.maint.operation == MaintOperation::kRemove) {
    p.index.add_request = false;
    // A removal that was refused changed nothing: the index stays as it is.
    changed = RemoveTileSet(p, texts.path_top);
  }
  if (!changed) {
    // Refused or failed before anything changed: the index stays as it is.
    p.ui.mouse.Hide();
    console::DrawBox(p.ui, 17, 35, 22, 75, console::kBlankBox, p.ui.cmap[kBlack],
                     p.ui.cmap[kLightGrey]);
    p.ui.mouse.Show();
    return Entry::kTileBrowser;
  }

  // The rebuild adds the source directory's files for an append.
  archive::LoadIndex(p);
  p.site = kSiteMaintWork;
  p.ui.mouse.Hide();
  console::DrawBox(p.ui, 17, 35, 22, 75, console::kBlankBox, p.ui.cmap[kBlack],
                   p.ui.cmap[kLightGrey]);
  p.ui.mouse.Show();
  return Entry::kTileBrowser;
}

}  // namespace sk::maintenance
