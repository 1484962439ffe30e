// The index rebuild: optionally add a directory's tile and argument files, list
// and sort the archive, and write TILE.TBL from the sorted listing.
#include <string>
#include <vector>

#include "archive/commands.h"
#include "archive/index.h"
#include "core/failure.h"
#include "core/sites.h"
#include "platform/dos/dos_fs.h"

namespace sk::archive {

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
      con.SetColours(cmap[30], cmap[4]);
      con.Locate(21, 37);
      con.Write("      Working, please wait...     ");
      RunCommand(p, cmd.add_tiles);
      LogAppend(p, "zip.out");
      RunCommand(p, cmd.add_args);
      LogAppend(p, "zip.out");
      con.SetColours(cmap[7], cmap[4]);
      con.Locate(21, 37);
      con.Write(std::string(35, ' '));
    }
    con.Locate(20, 37, false);
    con.Write("Extract & Sort Tile File Names");
    RunCommand(p, cmd.list);
    LogAppend(p, "TS.LST");
    RunCommand(p, cmd.sort);
    con.Locate(21, 37);
    con.Write("Loading Tile File Name Index");

    const std::vector<std::string> listing = p.fs.ReadLines("TS.WRK");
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

}  // namespace sk::archive
