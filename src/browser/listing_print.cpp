#include "browser/listing.h"
#include "core/sites.h"

namespace sk::browser {

// The job goes to LPT1 whole: the printer device learns its outcome before it is
// released, so a printer that is missing or refuses the job fails here, at site 1000
// ("Printer Not Ready!"), and never leaves a channel open for the next attempt.
Entry PrintListing(Program& p) {
  p.site = kSitePrintListing;
  const std::string job = BuildListing(p.index.tiles, p.index.sort_order, p.con.Now());
  p.printer.Print(job);
  return Entry::kTileBrowser;
}

}  // namespace sk::browser
