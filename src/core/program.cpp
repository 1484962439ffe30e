/*
 * Looks up index entries by 1-based number; At(0) and At(401) give one shared blank entry.
 */
#include "core/program.h"

namespace sk {

const TileEntry& TileIndex::At(int n) const {
  static const TileEntry kEmpty{};
  if (n < 1 || n > kMaxEntries) return kEmpty;
  return entries[static_cast<size_t>(n - 1)];
}

}  // namespace sk
