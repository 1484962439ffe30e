#pragma once
// The order of the tile list: by name, as the index is built, or by date, newest
// first. Its word is made only where it is shown: the F3 label and the heading of
// the printed listing.

namespace sk {

enum class SortOrder { kByName, kByDate };

// The other order, the one F3 switches to.
constexpr SortOrder OtherOrder(SortOrder order) {
  return order == SortOrder::kByName ? SortOrder::kByDate : SortOrder::kByName;
}

// "Name" or "Date".
constexpr const char* SortWord(SortOrder order) {
  return order == SortOrder::kByDate ? "Date" : "Name";
}

// The word of the F3 label: it names the order F3 switches to, not the present one.
constexpr const char* SortKeyWord(SortOrder order) { return SortWord(OtherOrder(order)); }

}  // namespace sk
