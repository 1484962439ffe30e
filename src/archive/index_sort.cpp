// Re-ordering the tile index by name or by date.
#include <string>
#include <utility>

#include "archive/index.h"

namespace sk::archive {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Two-digit years 00-79 are 2000-2079, everything else counts as 19xx.
bool NextCentury(std::string_view yymmdd) {
  return yymmdd.size() >= 2 && IsDigit(yymmdd[0]) && IsDigit(yymmdd[1]) && yymmdd[0] < '8';
}

// Whether entries a and b (a before b) are in order: by date, the same comparison
// as of their DateSortKey texts, without building them.
bool InOrder(const TileEntry& a, const TileEntry& b, SortOrder order) {
  if (order == SortOrder::kByName) return a.name <= b.name;
  const bool ca = NextCentury(a.date), cb = NextCentury(b.date);
  if (ca != cb) return ca;
  return a.date >= b.date;
}

}  // namespace

std::string DateSortKey(std::string_view yymmdd) {
  return (NextCentury(yymmdd) ? "20" : "19") + std::string(yymmdd);
}

void SortEntries(TileIndex& index, SortOrder order) {
  const int n = index.count;
  for (int gap = n / 2; gap > 0; gap /= 2) {
    for (int i = 2; i <= n - gap; ++i) {
      for (int j = i; j >= 2; j -= gap) {
        TileEntry& a = index.Mutable(j);
        TileEntry& b = index.Mutable(j + gap);
        if (InOrder(a, b, order)) break;
        std::swap(a, b);
      }
    }
  }
  for (int d = 1; d <= n; ++d) index.Mutable(d).number = DisplayNumber(d);
}

}  // namespace sk::archive
