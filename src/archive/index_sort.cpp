// Re-ordering the tile index by name or by date.
#include <string>
#include <utility>

#include "archive/index.h"

namespace sk::archive {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Whether entries a and b (a before b) are in order for the field.
bool InOrder(const TileEntry& a, const TileEntry& b, int field) {
  if (field == 4) return DateSortKey(a.date) >= DateSortKey(b.date);
  return a.name <= b.name;
}

}  // namespace

std::string DateSortKey(std::string_view yymmdd) {
  // Two-digit years: 80-99 before 00-79, so that 1999 sorts before 2024.
  const bool next_century = yymmdd.size() >= 2 && IsDigit(yymmdd[0]) && IsDigit(yymmdd[1]) &&
                            yymmdd[0] < '8';
  return (next_century ? "20" : "19") + std::string(yymmdd);
}

void SortEntries(TileIndex& index, int field) {
  const int n = index.count;
  for (int gap = n / 2; gap > 0; gap /= 2) {
    for (int i = 2; i <= n - gap; ++i) {
      for (int j = i; j >= 2; j -= gap) {
        TileEntry& a = index.Mutable(j);
        TileEntry& b = index.Mutable(j + gap);
        if (InOrder(a, b, field)) break;
        std::swap(a, b);
      }
    }
  }
  for (int d = 1; d <= n; ++d) index.Mutable(d).number = DisplayNumber(d);
}

}  // namespace sk::archive
