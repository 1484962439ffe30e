#pragma once
// The one input routine: keys and mouse clicks turned into key codes through
// the hot-zone table.
#include <array>
#include <string>

#include "console/ui.h"

namespace sk::console {

struct HotZone {
  int screen, row, first, last, code;
};
inline constexpr int kHotZoneCount = 120;
extern const std::array<HotZone, kHotZoneCount> kHotZones;

struct Input {
  int key = 0;       // the key code
  std::string text;  // the typed text when key is 1
};

// mouse_mode 1: held mode; any other value: click mode.
Input ReadInput(Ui& ui, int row, int column, int max_length, int screen, int mouse_mode);

}  // namespace sk::console
