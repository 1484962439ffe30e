// The index rebuild: optionally add a directory's tile and argument files, list
// and sort the archive, and write TILE.TBL from the sorted listing.
#include <string>
#include <vector>

#include "archive/commands.h"
#include "archive/index.h"
#include "console/prompts.h"
#include "core/failure.h"
#include "core/sites.h"
#include "platform/dos/dos_fs.h"

namespace sk::archive {

namespace {

// The work files of a rebuild that failed: the failure is reported, the files
// would only stand in the way of the next one.
void DropWorkFiles(Program& p) {
  for (const char* f : {"TS.WRK", "TS.LST"}) {
    try {
      if (p.fs.Exists(f)) p.fs.Delete(f);
    } catch (const DosError&) {
      // Safe: the rebuild's own failure is the one reported, and the next
      // rebuild writes these files anew.
    }
  }
}

// The list, sort and parse steps, from the listing to TILE.TBL.
void ListAndParse(Program& p, const RebuildCommands& cmd);

}  // namespace

void RebuildIndex(Program& p) {
  auto& con = p.ui.con;
  const auto& cmap = p.ui.cmap;
  const RebuildCommands cmd =
      MakeRebuildCommands(p.setup.tool_paths, p.index.source_directory, p.log.redirection_suffix);
  {
    SiteScope site(p.site, kSiteIndexRebuild);
    p.ui.mouse.Hide();
    if (p.index.add_request) {
      con.Locate(19, 37, false);
      con.Write("Adding *.TIL/ARG files to TESSTILE");
      con.SetColours(cmap[kBlinking + kYellow], cmap[kRed]);
      con.Locate(21, 37);
      con.Write("      Working, please wait...     ");
      // One command adds the tile and the argument files, both or neither; when
      // it fails its words are shown and the list shows the archive as it is.
      if (RunAndLog(p, cmd.add)) {
        ShowCommandWords(p);
        console::ClearMessageLine(p.ui);
        p.ui.mouse.Hide();
      }
      con.SetColours(cmap[kLightGrey], cmap[kRed]);
      con.Locate(21, 37);
      con.Write(std::string(35, ' '));
    }
    con.Locate(20, 37, false);
    con.Write("Extract & Sort Tile File Names");
    try {
      ListAndParse(p, cmd);
    } catch (const DosError&) {
      DropWorkFiles(p);
      throw;
    }
  }
}

namespace {

void ListAndParse(Program& p, const RebuildCommands& cmd) {
  auto& con = p.ui.con;
  const auto& cmap = p.ui.cmap;
  {
    const bool list_failed = RunAndLog(p, cmd.list, "TS.LST");
    // A missing archive lists no members, as an empty one does; its words are
    // shown. Any other failure of the lister ends here with them.
    const bool no_archive = list_failed && CommandStatus(p) == kStatusNotFound;
    if (list_failed && !no_archive) FailCommand(p);
    if (no_archive) {
      ShowCommandWords(p);
      console::ClearMessageLine(p.ui);
      p.ui.mouse.Hide();
      con.SetColours(cmap[kLightGrey], cmap[kRed]);
    }
    RunCommand(p, cmd.sort);
    if (CommandFailed(p)) FailCommand(p);
    con.Locate(21, 37);
    con.Write("Loading Tile File Name Index");

    const std::vector<std::string> listing = p.fs.ReadLines("TS.WRK");
    // Fewer members than the listing's total (or no total line): the listing was
    // cut short, and an index of it would hide tile sets that are there.
    const int total = no_archive ? 0 : ListingTotal(p.fs.ReadLines("TS.LST"));
    const int members = CountMemberLines(listing);
    // A listing with no lines of members at all (a DOS lister that did not run)
    // lists nothing, which the index shows; one cut short is a failure.
    if (!no_archive && members != total && (members > 0 || total > 0)) {
      const std::string words =
          total < 0 ? "The listing of TESSTILE.ZIP in TS.LST ends before its total line"
                    : "The listing of TESSTILE.ZIP in TS.LST holds " + std::to_string(members) +
                          " of " + std::to_string(total) + " members";
      console::ShowToolWords(p.ui, words);
      throw DosError(dos::err::kPastEnd, words).WithCause(words);
    }
    dos::TextWriter table(p.fs, "TILE.TBL");
    const ParsedListing parsed = ParseSortedListing(listing);
    p.index.builtin_arg_flag = parsed.builtin_arg;
    for (const std::string& line : parsed.table_lines) table.WriteLine(line);

    SiteScope closing(p.site, kSiteIndexRebuildClose);
    table.CommitWorkFile();  // read back and deleted by the index load straight away
    p.fs.Delete("TS.WRK");
    p.fs.Delete("TS.LST");
    p.ui.mouse.Show();
    con.Pause(2);
  }
}

}  // namespace
}  // namespace sk::archive
