#include "console/ui.h"

namespace sk::console {

ColourMap BuildColourMap(bool colour_display) {
  ColourMap map;
  for (int i = 0; i < 32; ++i) map.entry[static_cast<size_t>(i)] = i;
  auto set = [&map](int first, int last, int value) {
    for (int i = first; i <= last; ++i) map.entry[static_cast<size_t>(i)] = value;
  };
  if (!colour_display) {
    // Fold every colour onto black, light grey, white and their blinking forms;
    // black and blinking white keep their own values.
    set(kBlue, kDarkGrey, kBlack);
    set(kLightGrey, kLightGrey, kLightGrey);
    set(kLightBlue, kBlinking + kBlack, kWhite);
    set(kBlinking + kBlue, kBlinking + kDarkGrey, kBlinking + kLightGrey);
    set(kBlinking + kLightBlue, kBlinking + kYellow, kBlinking + kWhite);
    // Cyan backgrounds must stay readable (light grey), light red text turns black.
    set(kCyan, kCyan, kLightGrey);
    set(kLightRed, kLightRed, kBlack);
  }
  if (colour_display) {
    map.accent1 = map[kLightRed];
    map.accent2 = map[kYellow];
    map.accent3 = map[kRed];
  } else {
    map.accent1 = map[kLightGrey];
    map.accent2 = map[kBlack];
    map.accent3 = map[kLightGrey];
  }
  return map;
}

}  // namespace sk::console
