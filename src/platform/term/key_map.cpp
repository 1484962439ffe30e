#include "platform/term/key_map.h"

#include <curses.h>

#include <algorithm>

#include "platform/screen/text_grid.h"

namespace sk::platform::term {

namespace {

constexpr Key Ext(uint8_t scan_code) { return Key{0, scan_code}; }

// The PC key of a VT "CSI n ~" sequence.
std::optional<Key> TildeKey(int n) {
  // clang-format off
  switch (n) {
    case 1: case 7: return Ext(scan::kHome);
    case 2: return Ext(scan::kIns);
    case 3: return Ext(scan::kDel);
    case 4: case 8: return Ext(scan::kEnd);
    case 5: return Ext(scan::kPgUp);
    case 6: return Ext(scan::kPgDn);
    case 11: case 12: case 13: case 14: case 15:
      return Ext(static_cast<uint8_t>(scan::kF1 + (n - 11)));
    case 17: case 18: case 19: case 20: case 21:
      return Ext(static_cast<uint8_t>(scan::kF6 + (n - 17)));
    case 23: return Ext(scan_extra::kF11);
    case 24: return Ext(scan_extra::kF12);
    default: return std::nullopt;
  }
  // clang-format on
}

// The PC key of the final letter of "CSI x" or "SS3 x".
std::optional<Key> LetterKey(char c) {
  // clang-format off
  switch (c) {
    case 'A': return Ext(scan::kUp);
    case 'B': return Ext(scan::kDown);
    case 'C': return Ext(scan::kRight);
    case 'D': return Ext(scan::kLeft);
    case 'H': return Ext(scan::kHome);
    case 'F': return Ext(scan::kEnd);
    case 'P': return Ext(scan::kF1);
    case 'Q': return Ext(scan::kF2);
    case 'R': return Ext(scan::kF3);
    case 'S': return Ext(scan::kF4);
    case 'Z': return Ext(scan_extra::kBackTab);
    case 'M': return Key{13, 0};  // keypad Enter in application mode
    default: return std::nullopt;
  }
  // clang-format on
}

}  // namespace

std::optional<Key> KeyFromCursesCode(int code) {
  if (code >= KEY_F(1) && code <= KEY_F(10))
    return Ext(static_cast<uint8_t>(scan::kF1 + (code - KEY_F(1))));
  if (code == KEY_F(11)) return Ext(scan_extra::kF11);
  if (code == KEY_F(12)) return Ext(scan_extra::kF12);
  // ncurses reports Shift-F1..Shift-F10 of xterm-like terminals as F13..F22.
  if (code >= KEY_F(13) && code <= KEY_F(22))
    return Ext(static_cast<uint8_t>(scan_extra::kShiftF1 + (code - KEY_F(13))));
  // clang-format off
  switch (code) {
    case KEY_UP: return Ext(scan::kUp);
    case KEY_DOWN: return Ext(scan::kDown);
    case KEY_LEFT: return Ext(scan::kLeft);
    case KEY_RIGHT: return Ext(scan::kRight);
    case KEY_HOME: case KEY_FIND: case KEY_A1: return Ext(scan::kHome);
    case KEY_END: case KEY_SELECT: case KEY_LL: case KEY_C1: return Ext(scan::kEnd);
    case KEY_PPAGE: case KEY_A3: return Ext(scan::kPgUp);
    case KEY_NPAGE: case KEY_C3: return Ext(scan::kPgDn);
    case KEY_IC: return Ext(scan::kIns);
    case KEY_DC: return Ext(scan::kDel);
    case KEY_BTAB: return Ext(scan_extra::kBackTab);
    case KEY_BACKSPACE: return Key{8, 0};
    case KEY_ENTER: return Key{13, 0};
    default: return std::nullopt;
  }
  // clang-format on
}

std::optional<Key> KeyFromChar(char32_t ch) {
  if (ch == '\r') return Key{13, 0};
  if (ch == 0x7F) return Key{8, 0};
  if (ch == 0) return std::nullopt;  // Ctrl-Space: no PC character
  if (ch < 0x80) return Key{static_cast<uint8_t>(ch), 0};
  const int code = UnicodeToCp437(ch);
  if (code <= 0) return std::nullopt;
  return Key{static_cast<uint8_t>(code), 0};
}

uint8_t AltLetterScan(char32_t ch) {
  // The letters in the order of their keys' scan codes on the PC keyboard.
  static constexpr std::string_view kRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  static constexpr uint8_t kFirst[] = {16, 30, 44};
  if (ch >= 'A' && ch <= 'Z') ch = ch - 'A' + 'a';
  if (ch < 'a' || ch > 'z') return 0;
  for (int r = 0; r < 3; ++r) {
    const size_t at = kRows[r].find(static_cast<char>(ch));
    if (at != std::string_view::npos) return static_cast<uint8_t>(kFirst[r] + at);
  }
  return 0;
}

std::optional<Key> DecodeKeyBytes(std::string_view b, size_t& used) {
  used = 0;
  if (b.empty()) return std::nullopt;
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(b[i]); };
  if (byte(0) == 0x1B) {
    if (b.size() == 1) {
      used = 1;
      return Key{27, 0};
    }
    const char second = b[1];
    if (second == '[' || second == 'O') {
      // CSI or SS3: parameter bytes, then a final byte.
      size_t i = 2;
      if (second == '[' && i < b.size() && b[i] == '[') {
        // The Linux console's F1-F5: ESC [ [ A-E.
        if (i + 1 >= b.size()) {
          used = b.size();
          return Key{27, 0};
        }
        used = 4;
        const char f = b[3];
        if (f >= 'A' && f <= 'E') return Ext(static_cast<uint8_t>(scan::kF1 + (f - 'A')));
        return std::nullopt;
      }
      if (second == '[' && i < b.size() && b[i] == 'M') {
        // An X10 mouse report: three bytes of button and position follow.
        used = std::min<size_t>(b.size(), 6);
        return std::nullopt;
      }
      int first_param = 0;
      bool in_first = true;
      bool plain = true;  // digits and ';' only: a key; a private marker makes it a report
      while (i < b.size() && byte(i) >= 0x20 && byte(i) <= 0x3F) {
        const char c = b[i];
        if (c == ';') {
          in_first = false;
        } else if (c >= '0' && c <= '9') {
          if (in_first) first_param = std::min(first_param * 10 + (c - '0'), 10000);
        } else {
          plain = false;
        }
        ++i;
      }
      if (i >= b.size()) {  // cut short
        used = b.size();
        return Key{27, 0};
      }
      if (byte(i) < 0x40 || byte(i) > 0x7E) {  // broken off by a byte that ends no sequence
        used = i;
        return std::nullopt;
      }
      used = i + 1;
      if (!plain) return std::nullopt;
      if (b[i] == '~') return TildeKey(first_param);
      if (b[i] == 'M' && second == '[') return std::nullopt;  // a mouse report with numbers
      return LetterKey(b[i]);
    }
    if (const uint8_t alt = AltLetterScan(static_cast<unsigned char>(second))) {
      used = 2;
      return Ext(alt);
    }
    used = 1;
    return Key{27, 0};
  }
  if (byte(0) < 0x80) {
    used = 1;
    return KeyFromChar(byte(0));
  }
  // UTF-8.
  int n = (byte(0) >> 5) == 6 ? 2 : (byte(0) >> 4) == 14 ? 3 : (byte(0) >> 3) == 30 ? 4 : 1;
  if (n == 1 || b.size() < static_cast<size_t>(n)) {
    used = n == 1 ? 1 : b.size();
    return std::nullopt;
  }
  char32_t u = byte(0) & (0x7F >> n);
  for (int k = 1; k < n; ++k) u = (u << 6) | (byte(k) & 0x3F);
  used = static_cast<size_t>(n);
  return KeyFromChar(u);
}

bool EscapeSequenceComplete(std::string_view s) {
  if (s.size() < 3) return false;
  if (s[1] == '[' && s[2] == '[') return s.size() >= 4;
  if (s[1] == '[' && s[2] == 'M') return s.size() >= 6;
  for (size_t i = 2; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x20 || c > 0x3F) return true;  // the final byte, or one that breaks it off
  }
  return false;
}

}  // namespace sk::platform::term
