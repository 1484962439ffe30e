#include "console/ui.h"

namespace sk::console {

ColourMap BuildColourMap(bool colour_display) {
  ColourMap map;
  for (int i = 0; i < 32; ++i) map.entry[static_cast<size_t>(i)] = i;
  auto set = [&map](int first, int last, int value) {
    for (int i = first; i <= last; ++i) map.entry[static_cast<size_t>(i)] = value;
  };
  if (!colour_display) {
    // Fold every colour onto black, white, bright white and blinking bright white;
    // entries 0 and 31 keep their own values.
    set(1, 8, 0);
    set(7, 7, 7);
    set(9, 16, 15);
    set(17, 24, 23);
    set(25, 30, 31);
    // Cyan backgrounds must stay readable (white), light red text turns black.
    set(3, 3, 7);
    set(12, 12, 0);
  }
  if (colour_display) {
    map.accent1 = map[12];
    map.accent2 = map[14];
    map.accent3 = map[4];
  } else {
    map.accent1 = map[7];
    map.accent2 = map[0];
    map.accent3 = map[7];
  }
  return map;
}

}  // namespace sk::console
