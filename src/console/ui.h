#pragma once
// What every screen shares for drawing and input: the console, the mouse driver
// layer and the colour map with its accent colours.
#include <array>
#include <cstdint>

#include "console/mouse_driver.h"
#include "platform/screen/console.h"

namespace sk {

// The colours a screen asks the colour map for, by their PC numbers: the sixteen
// colours and, from 16 on, the same ones blinking (a foreground only). A colour
// display shows each as it is; BuildColourMap folds them for a monochrome one.
enum Colour : int {
  kBlack,
  kBlue,
  kGreen,
  kCyan,
  kRed,
  kMagenta,
  kBrown,
  kLightGrey,
  kDarkGrey,
  kLightBlue,
  kLightGreen,
  kLightCyan,
  kLightRed,
  kLightMagenta,
  kYellow,
  kWhite,
  kBlinking = 16,  // added to a colour
};

}  // namespace sk

namespace sk::console {

// The 32-entry colour map and the three accent colours, fixed at start.
struct ColourMap {
  std::array<int, 32> entry{};
  int accent1 = 12, accent2 = 14, accent3 = 4;
  int operator[](int i) const { return entry[static_cast<size_t>(i)]; }
};

// Identity on a colour display; folded onto black, white, bright white and
// blinking on a monochrome one (with cyan and light red overridden); the accents too.
ColourMap BuildColourMap(bool colour_display);

// A tone: its pitch and its length in clock ticks (18.2 a second).
struct Tone {
  int hz;
  int ticks;
};

// The tones of the screens, each named by what it tells the user.
inline constexpr Tone kToneError{1000, 6};          // a message, a refusal, the error box
inline constexpr Tone kToneNotFound{60, 3};         // "Unable to find", no parameter file
inline constexpr Tone kToneToolWords{440, 3};       // a tool's words on the message line
inline constexpr Tone kToneEmptyLine{100, 3};       // a click on a list line without a set
inline constexpr Tone kToneNoLetterSearch{100, 5};  // Ins while the list is sorted by date
inline constexpr Tone kToneNoSuchColour{100, 4};    // a colour number outside 0 to 15
inline constexpr Tone kToneColourKey{1000, 3};      // a key the colour screen does not take
inline constexpr Tone kToneOptionOff{350, 4};       // an option's value turned off
inline constexpr Tone kToneWrongKey{90, 4};   // a key the option editor or its F10 does not take
inline constexpr Tone kToneFileKind{130, 3};  // neither 1 nor 2 for the file kind
inline constexpr Tone kToneSwitchLetter{110, 3};  // neither E nor D for the statistics

inline void Sound(platform::Console& con, Tone tone) { con.Tone(tone.hz, tone.ticks); }

struct Ui {
  explicit Ui(platform::Console& c) : con(c), mouse(c) {}
  platform::Console& con;
  MouseDriver mouse;
  ColourMap cmap = BuildColourMap(true);
  // Hold-to-repeat timing of the list zones in held mouse mode.
  int repeat_zone = 0;
  int64_t repeat_next_ms = 0;
  // Keys of wheel steps not yet handed out (negative: Up, positive: Down), for
  // the screen number `wheel_screen`.
  int wheel_keys = 0;
  int wheel_screen = 0;
  int wheel_keys_per_step = 0;
};

}  // namespace sk::console
