/*
 * Draws the main screen, loads the archive index unless a flag keeps it, then lets the browser's
 * result choose the next entry point.
 */
#include "archive/index.h"
#include "browser/browse.h"
#include "console/screen.h"
#include "core/failure.h"
#include "core/sites.h"
#include "startup/main_loop.h"

namespace sk::startup {

Entry MainScreen(Program& p) {
  p.site = kSiteMainScreen;
  console::DrawTitleBox(p.ui);
  console::DrawKeyBar(p.ui, SortKeyWord(p.index.sort_order), p.log.enabled);
  p.index.add_request = false;
  if (p.run.keep_index) {
    // Cleared on use, so the next pass loads the index again.
    p.run.keep_index = false;
    return Entry::kTileBrowser;
  }
  const console::ColourMap& cm = p.ui.cmap;
  p.ui.mouse.Hide();
  console::DrawBox(p.ui, 19, 35, 22, 75, console::kSingleBox, cm[kRed], cm[kLightGrey]);
  p.ui.mouse.Show();
  archive::LoadIndex(p);
  return Entry::kTileBrowser;
}

Entry TileBrowser(Program& p) {
  p.site = kSiteTileBrowser;
  const BrowseResult result = browser::BrowseTiles(p);
  // Set again so a failure while dispatching is trapped under this site, whatever browsing left
  // there.
  p.site = kSiteTileBrowser;
  return DispatchBrowseResult(p, result);
}

}  // namespace sk::startup
