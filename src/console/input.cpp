#include "console/input.h"

#include <string>

namespace sk::console {

int FindHotZone(int screen, int row, int column) {
  for (int p = 1; p <= kHotZoneCount; ++p) {
    const HotZone& z = kHotZones[static_cast<size_t>(p - 1)];
    if (z.screen == screen && z.row == row && column >= z.first && column <= z.last) return p;
  }
  return 0;
}

namespace {

bool IsRepeatPosition(int position) {
  return position >= kRepeatFirstPosition && position <= kRepeatLastPosition;
}

// What one wait for a key produced: a key (a character, or character 0 and a scan
// code), or a zone with a negative code; `zone` is the table position of the zone a
// click hit (0 for a typed key or a right click).
struct Got {
  platform::Key key;
  bool negative = false;
  int code = 0;
  int zone = 0;

  bool Extended() const { return !negative && key.ch == 0; }
};

// Turns a hit zone into what it stands for.
void TakeZone(int position, Got& got) {
  const int code = kHotZones[static_cast<size_t>(position - 1)].code;
  got.zone = position;
  got.key = platform::Key{};
  got.negative = false;
  if (code < 0) {
    got.negative = true;
    got.code = code;
  } else if (code >= 1000) {
    got.key.scan = static_cast<uint8_t>(code - 1000);
  } else {
    got.key.ch = static_cast<uint8_t>(code);
  }
}

// Which buttons this call has already seen down in held mode, so that a press it
// saw is not counted again as a quick click once it is let go.
struct HeldSeen {
  bool left = false;
  bool right = false;
};

// One look at the mouse while nothing is typed. Returns true when it produced a
// key. `wake_ms` is lowered to the time a held list zone may repeat, if any.
bool PollMouse(Ui& ui, int screen, bool held_mode, HeldSeen& seen, Got& got, int64_t& wake_ms) {
  MouseDriver& m = ui.mouse;
  bool left = false, right = false;
  if (held_mode) {
    m.Status();
    if (m.buttons != 0) {
      seen.left = seen.left || (m.buttons & 1) != 0;
      seen.right = seen.right || (m.buttons & 2) != 0;
      left = m.buttons == 1;
      right = m.buttons == 2;
    } else {
      ui.repeat_zone = 0;
      // The terminal may report a press and its release together, so that no poll
      // ever sees the button down: a press this call has not seen, already let go,
      // still counts as a click (at the position of that press).
      m.PressInfo(1);
      const bool quick_right = m.press_count - (seen.right ? 1 : 0) > 0;
      m.PressInfo(0);
      const bool quick_left = m.press_count - (seen.left ? 1 : 0) > 0;
      seen = HeldSeen{};
      if (m.buttons == 0 && quick_left != quick_right) {  // both together: neither
        left = quick_left;
        right = quick_right;
      }
    }
  } else {
    m.PressInfo(1);
    right = m.press_count == 1;
    m.PressInfo(0);  // last: the position is that of the last left press
    left = m.press_count == 1;
  }
  bool took = false;
  if (right) {
    got.key = platform::Key{kKeyEnter, 0};
    took = true;
  }
  if (!left) return took;
  const int position = FindHotZone(screen, m.row, m.column);
  if (position == 0) return took;
  if (held_mode && IsRepeatPosition(position) && m.buttons == 1) {
    // Held on a list zone: the same zone repeats at a human rate, not per pass.
    const int64_t now = ui.con.MonotonicMs();
    if (ui.repeat_zone == position) {
      if (now < ui.repeat_next_ms) {
        if (wake_ms < 0 || ui.repeat_next_ms < wake_ms) wake_ms = ui.repeat_next_ms;
        return took;
      }
      ui.repeat_next_ms = now + kRepeatRateMs;
    } else {
      ui.repeat_zone = position;
      ui.repeat_next_ms = now + kRepeatDelayMs;
    }
  } else {
    ui.repeat_zone = 0;
  }
  TakeZone(position, got);
  return true;
}

// Hands out one key of the wheel steps taken so far, if any.
bool TakeWheelKey(Ui& ui, Got& got) {
  if (ui.wheel_keys == 0) return false;
  got.key = platform::Key{0, ui.wheel_keys < 0 ? platform::scan::kUp : platform::scan::kDown};
  ui.wheel_keys += ui.wheel_keys < 0 ? 1 : -1;
  return true;
}

// Blocks until a key or a negative zone is obtained.
Got WaitForKey(Ui& ui, const InputRequest& request, bool buffer_empty, HeldSeen& seen) {
  Got got;
  const int screen = request.screen;
  const bool held_mode = request.mouse_mode == MouseMode::kHeld;
  const bool wheel = screen > 0 && request.wheel_keys > 0 && buffer_empty && ui.mouse.wheel;
  for (;;) {
    // The wheel first: steps reported before a key was typed come before it.
    if (wheel) {
      if (TakeWheelKey(ui, got)) return got;
      ui.mouse.Status();
      ui.wheel_keys = ui.mouse.TakeWheel() * request.wheel_keys;
      if (TakeWheelKey(ui, got)) return got;
    }
    if (auto k = ui.con.PollKey()) {
      got.key = *k;
      ui.repeat_zone = 0;
      return got;
    }
    int64_t wake_ms = -1;
    if (screen > 0 && buffer_empty && ui.mouse.present &&
        PollMouse(ui, screen, held_mode, seen, got, wake_ms))
      return got;
    int timeout = -1;
    if (wake_ms >= 0) {
      const int64_t left = wake_ms - ui.con.MonotonicMs();
      timeout = left > 0 ? static_cast<int>(left) : 0;
    }
    ui.con.WaitInput(timeout);
  }
}

// Waits until no mouse button is down, so that one press gives one key.
void WaitForRelease(Ui& ui) {
  for (;;) {
    ui.mouse.Status();
    if (ui.mouse.buttons == 0) return;
    ui.con.WaitInput(-1);
  }
}

}  // namespace

void WaitForKeyOrClick(Ui& ui) {
  MouseDriver& mouse = ui.mouse;
  mouse.Show();
  if (mouse.present) mouse.ClearCounters();
  for (;;) {
    if (ui.con.PollKey()) break;
    if (mouse.present) {
      mouse.PressInfo(1);
      const int right = mouse.press_count;
      mouse.PressInfo(0);
      if (right + mouse.press_count > 0) {
        WaitForRelease(ui);
        break;
      }
    }
    ui.con.WaitInput(-1);
  }
  ui.repeat_zone = 0;
  ui.wheel_keys = 0;  // a wheel turned meanwhile is no key and closes nothing
  if (mouse.wheel) {
    mouse.Status();
    mouse.TakeWheel();
  }
  mouse.Hide();
}

Input ReadInput(Ui& ui, const InputRequest& request) {
  auto& con = ui.con;
  MouseDriver& mouse = ui.mouse;
  const int row = request.row, column = request.col;
  const int max_length = request.max_length, screen = request.screen;
  mouse.Show();
  if (screen > 0 && mouse.present) mouse.ClearCounters();
  // Wheel keys still to come belong to the screen whose wheel gave them; wheel
  // steps made before this call (or where the wheel does nothing) are dropped.
  if (screen != ui.wheel_screen || request.wheel_keys != ui.wheel_keys_per_step) ui.wheel_keys = 0;
  ui.wheel_screen = screen;
  ui.wheel_keys_per_step = request.wheel_keys;
  if (ui.mouse.wheel && screen > 0) {
    mouse.Status();
    mouse.TakeWheel();
  }

  Input result;
  const bool echo = row > 0 && column > 0;
  if (echo) con.Locate(row, column);
  const int field_row = con.CursorRow();
  const int start_column = con.CursorCol();
  int current_column = start_column;
  std::string buffer;
  HeldSeen seen;

  auto finish = [&] {
    if (!buffer.empty()) {
      result.text = buffer;
      result.key = kKeyText;
    }
  };

  for (;;) {
    if (static_cast<int>(buffer.size()) >= max_length) {
      finish();
      break;
    }
    const Got got = WaitForKey(ui, request, buffer.empty(), seen);
    if (mouse.present && !IsRepeatPosition(got.zone)) WaitForRelease(ui);

    if (buffer.empty()) {
      if (got.negative) {
        result.key = got.code;
        break;
      }
      if (got.Extended()) {
        result.key = got.key.scan;
        result.extended = true;
        break;
      }
      const int c = got.key.ch;
      if (c == kKeyBackspace || c == kKeyTab || c == kKeyEnter || c == kKeyEsc) {
        result.key = c;
        break;
      }
    }
    if (got.Extended() || got.key.ch == kKeyEsc || got.key.ch == kKeyTab) {
      result.key = 0;  // typing abandoned: the text is dropped
      break;
    }
    const char c = static_cast<char>(got.key.ch);
    if (c == kKeyBackspace) {
      if (current_column - 1 >= start_column) {
        --current_column;
        buffer.pop_back();
        if (echo) {
          con.Locate(field_row, current_column);
          con.Write(" ");
          con.Locate(field_row, current_column);
        }
      }
      continue;
    }
    if (c != kKeyEnter) {
      if (static_cast<int>(buffer.size()) < max_length) {
        if (buffer.empty() && echo && request.blank_on_typing) {
          con.Locate(field_row, start_column);
          con.Write(std::string(static_cast<size_t>(max_length), ' '));
        }
        buffer += c;
        if (echo) {
          con.Locate(field_row, current_column);
          con.Write(std::string(1, c));
        }
        ++current_column;
      }
      continue;
    }
    finish();  // Enter with a non-empty buffer
    break;
  }
  mouse.Hide();
  return result;
}

}  // namespace sk::console
