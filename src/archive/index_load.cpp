// The index load: rebuild TILE.TBL, read it into the tile index, delete it.
#include <string>
#include <vector>

#include "archive/index.h"
#include "console/prompts.h"
#include "console/screen.h"
#include "core/failure.h"
#include "core/sites.h"

namespace sk::archive {

void LoadIndex(Program& p) {
  RebuildIndex(p);

  p.ui.mouse.Hide();
  console::DrawBox(p.ui, 17, 35, 22, 75, console::kBlankBox, p.ui.cmap[kBlack],
                   p.ui.cmap[kBlack]);  // wipes the progress lines
  p.ui.mouse.Show();

  {
    SiteScope site(p.site, kSiteIndexSeed);
    SeedIndex(p.index.tiles, p.index.builtin_arg_flag);
  }
  {
    SiteScope site(p.site, kSiteIndexRead);
    const std::vector<std::string> lines = p.fs.ReadLines("TILE.TBL");
    AddTableLines(p.index.tiles, lines);
    p.fs.Delete("TILE.TBL");
  }
  // TILE.TBL is in name order; a list the user put in date order stays so, which
  // keeps it in step with the F3 label.
  if (p.index.sort_order == SortOrder::kByDate) SortEntries(p.index.tiles, SortOrder::kByDate);

  // Without a word, a user with more tile sets than the list holds cannot tell
  // why most of them are missing.
  if (const std::string notice = LeftOutNotice(p.index.tiles); !notice.empty())
    console::ShowNotice(p.ui, notice);
}

}  // namespace sk::archive
