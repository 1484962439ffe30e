#pragma once
// The printed listing of the tile index.
#include <string>

#include "core/program.h"

namespace sk::browser {

// The whole printer job: one or two pages of 53 lines and a form feed; when the
// last load left tile sets out, the last page has a 54th line that says so.
std::string BuildListing(const TileIndex& index, SortOrder order, const platform::DosDateTime& now);

Entry PrintListing(Program& p);  // site 1000

}  // namespace sk::browser
