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

// The table positions (1-based) whose key repeats while the left button is held in
// held mode: the two list markers and the fifteen list lines of screen 1. The first
// repeat comes after kRepeatDelayMs, the next ones every kRepeatRateMs.
inline constexpr int kRepeatFirstPosition = 12;
inline constexpr int kRepeatLastPosition = 28;
inline constexpr int kRepeatDelayMs = 400;
inline constexpr int kRepeatRateMs = 50;

// The position (1-based) of the first zone of `screen` that (row, column) hits, or 0.
int FindHotZone(int screen, int row, int column);

struct Input {
  int key = 0;       // the key code
  std::string text;  // the typed text when key is 1
};

// mouse_mode 1: held mode; any other value: click mode.
Input ReadInput(Ui& ui, int row, int column, int max_length, int screen, int mouse_mode);

}  // namespace sk::console
