// Re-sorting the tile index from the browser.
#include <string>

#include "archive/index.h"
#include "browser/browse.h"
#include "core/failure.h"
#include "core/sites.h"

namespace sk::browser {

void SortIndex(Program& p, int field) {
  SiteScope site(p.site, kSiteSharedRoutine);
  archive::SortEntries(p.index, field);
  p.sort_order = field == 4 ? 1 : 2;
}

std::string SortLabel(const Program& p) {
  // The word names the order F3 switches to: "Name" in date order, "Date" in name order.
  const size_t word = p.sort_order == 1 ? 0 : 1;
  return std::string("F3\xFASort ") + p.sort_words[word];
}

}  // namespace sk::browser
