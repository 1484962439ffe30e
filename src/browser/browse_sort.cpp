// Re-sorting the tile index from the browser.
#include "archive/index.h"
#include "browser/browse.h"
#include "core/failure.h"
#include "core/sites.h"

namespace sk::browser {

void SortIndex(Program& p, int field) {
  SiteScope site(p.site, kSiteSharedRoutine);
  archive::SortEntries(p.index.tiles, field);
  p.browser.sort_order = field == 4 ? 1 : 2;
}

}  // namespace sk::browser
