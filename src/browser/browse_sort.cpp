// Re-sorting the tile index from the browser.
#include "archive/index.h"
#include "browser/browse.h"
#include "core/failure.h"
#include "core/sites.h"

namespace sk::browser {

void SortIndex(Program& p, SortOrder order) {
  SiteScope site(p.site, kSiteSharedRoutine);
  archive::SortEntries(p.index.tiles, order);
  p.index.sort_order = order;
}

}  // namespace sk::browser
