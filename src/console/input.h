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

// Key codes that are not scan codes: a typed text and the keys that end an empty field.
inline constexpr int kKeyText = 1;
inline constexpr int kKeyBackspace = 8;
inline constexpr int kKeyTab = 9;
inline constexpr int kKeyEnter = 13;
inline constexpr int kKeyEsc = 27;

struct Input {
  int key = 0;            // the key code
  bool extended = false;  // key is the scan code of an extended key (or of a zone's)
  std::string text;       // the typed text when key is kKeyText

  // This key code, not a scan code of the same number.
  bool Is(int code) const { return !extended && key == code; }
  // The extended key with this scan code.
  bool IsScan(int scan_code) const { return extended && key == scan_code; }
};

enum class MouseMode {
  kClick,  // a press counts when it is let go
  kHeld,   // a held button is taken at once; the list zones repeat
};

// What to read: where the typed text is echoed (only when row and column are both
// above 0; otherwise nothing is written and the cursor stays), how long it may be,
// and which screen's hot zones a click hits (0: none, the mouse is not looked at).
struct InputRequest {
  int row = 0;
  int col = 0;
  int max_length = 1;
  int screen = 0;
  MouseMode mouse_mode = MouseMode::kClick;
  // How many Up (wheel turned away) or Down (towards) keys one wheel step gives,
  // while nothing is typed; 0: the wheel does nothing here. A step's keys come one
  // per call, before anything typed after them.
  int wheel_keys = 0;
  // The field shows a text that typing replaces whole: its max_length cells are
  // blanked when the first character is typed, so the field shows exactly the text
  // that will be taken.
  bool blank_on_typing = false;
};

Input ReadInput(Ui& ui, const InputRequest& request);

// Waits for one key or one mouse click (a press of either button, let go again)
// and takes it, with the mouse cursor shown while it waits. Wheel steps are no
// clicks and are dropped.
void WaitForKeyOrClick(Ui& ui);

}  // namespace sk::console
