#pragma once
// Terminal input turned into PC keys: a character (ASCII, or the code page 437
// code of a typed character) or character 0 with a PC scan code.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/screen/console.h"

namespace sk::platform::term {

// Scan codes beyond the ones the manager names: Shift-Tab, F11, F12, Shift-F1..F10.
namespace scan_extra {
inline constexpr uint8_t kBackTab = 15, kF11 = 133, kF12 = 134, kShiftF1 = 84;
}

// An ncurses function-key code (KEY_UP, KEY_F(1), ...) as a PC key; nothing for
// keys that have no PC meaning (KEY_RESIZE, KEY_MOUSE, ...).
std::optional<Key> KeyFromCursesCode(int code);

// A typed character: Enter (CR or the keypad Enter) is 13, DEL and BS are Backspace
// 8, other control characters stay as they are (Ctrl-C is 3), and a character
// above ASCII becomes its code page 437 code; nothing when it has none.
std::optional<Key> KeyFromChar(char32_t ch);

// Alt with a letter (sent by terminals as Esc and the letter): the scan code of the
// letter's key (Alt-Q 16 ... Alt-P 25, Alt-A 30 ... Alt-L 38, Alt-Z 44 ... Alt-M
// 50); 0 when `ch` is not a letter.
uint8_t AltLetterScan(char32_t ch);

// Decodes the first key of raw terminal bytes (used while the console is suspended
// and ncurses is not reading): xterm and VT sequences for arrows, Home/End, the
// editing keys and F1-F12 (modifiers ignored), Esc + letter as Alt, UTF-8
// characters. Sets `used` to the number of bytes taken (at least 1 when `bytes` is
// not empty). A sequence cut short is taken as a lone Esc. Returns nothing for
// bytes that are no key (an unknown sequence is swallowed whole).
// Mouse reports and other terminal reports (X10 "ESC [ M" and its three bytes,
// "ESC [ <" SGR reports, private-mode replies) are no key and are swallowed whole.
std::optional<Key> DecodeKeyBytes(std::string_view bytes, size_t& used);

// Whether `seq`, which starts with ESC and "[" or "O" and is read one character
// at a time, has reached its end: its final byte, the three bytes of an X10 mouse
// report, the letter of the Linux console's F1-F5.
bool EscapeSequenceComplete(std::string_view seq);

}  // namespace sk::platform::term
