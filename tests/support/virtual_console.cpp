/*
 * Plays a script of keys, mouse events and calls against a clock that moves only when the code
 * here moves it. The script methods append to one queue; PollKey and WaitInput take from its
 * front, so an event that is not due holds back those behind it. PollKey itself does not move the
 * clock, whereas WaitInput can jump to the next due time, hands a key to keys_ or a mouse event to
 * the mouse driver, and returns for the caller to poll again.
 */
#include "support/virtual_console.h"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace sk::platform {

VirtualConsole::VirtualConsole() = default;

VirtualConsole& VirtualConsole::Push(Event e) {
  e.due = next_due_;
  script_.push_back(std::move(e));
  return *this;
}

VirtualConsole& VirtualConsole::Type(std::string_view text) {
  for (char c : text) Key(static_cast<uint8_t>(c));
  return *this;
}

VirtualConsole& VirtualConsole::Key(uint8_t ch) {
  Event e;
  e.kind = Event::kKey;
  e.key = platform::Key{ch, 0};
  return Push(std::move(e));
}

VirtualConsole& VirtualConsole::Scan(uint8_t scan_code) {
  Event e;
  e.kind = Event::kKey;
  e.key = platform::Key{0, scan_code};
  return Push(std::move(e));
}

VirtualConsole& VirtualConsole::PushMouse(Event::Kind kind, int row, int col, int button) {
  Event e;
  e.kind = kind;
  e.row = row;
  e.col = col;
  e.button = button;
  return Push(std::move(e));
}

VirtualConsole& VirtualConsole::Press(int row, int col, int button) {
  return PushMouse(Event::kPress, row, col, button);
}

VirtualConsole& VirtualConsole::Release(int row, int col, int button) {
  return PushMouse(Event::kRelease, row, col, button);
}

VirtualConsole& VirtualConsole::MoveTo(int row, int col) {
  return PushMouse(Event::kMove, row, col, 0);
}

VirtualConsole& VirtualConsole::Wheel(int row, int col, int steps) {
  return PushMouse(Event::kWheel, row, col, steps);
}

VirtualConsole& VirtualConsole::Then(std::function<void()> fn) {
  Event e;
  e.kind = Event::kCall;
  e.fn = std::move(fn);
  return Push(std::move(e));
}

void VirtualConsole::RunDueCalls() {
  while (HeadDue() && script_.front().kind == Event::kCall) {
    // The call is moved out and popped before it runs, so it may add events or count the pending
    // ones without meeting itself in the queue.
    auto fn = std::move(script_.front().fn);
    script_.pop_front();
    fn();
  }
}

void VirtualConsole::ApplyMouse(const Event& e) {
  switch (e.kind) {
    case Event::kPress:
      mouse_.Press(e.button, e.row, e.col);
      break;
    case Event::kRelease:
      mouse_.Release(e.button, e.row, e.col);
      break;
    case Event::kMove:
      mouse_.Move(e.row, e.col);
      break;
    case Event::kWheel:
      mouse_.Wheel(e.button, e.row, e.col);
      break;
    default:
      break;
  }
}

std::optional<Key> VirtualConsole::PollKey() {
  RunDueCalls();
  if (!keys_.empty()) {
    platform::Key k = keys_.front();
    keys_.pop_front();
    return k;
  }
  // A mouse event at the head hides a due key behind it until the mouse event has been taken.
  if (HeadDue() && script_.front().kind == Event::kKey) {
    platform::Key k = script_.front().key;
    script_.pop_front();
    return k;
  }
  return std::nullopt;
}

void VirtualConsole::WaitInput(int timeout_ms) {
  RunDueCalls();
  if (!keys_.empty()) return;
  if (script_.empty()) {
    // A negative timeout waits without limit, and with an empty script nothing could ever end it,
    // so the exception is thrown instead.
    if (timeout_ms < 0) throw ScriptEnded{};
    now_ms_ += timeout_ms;
    return;
  }
  const Event& head = script_.front();
  if (head.due > now_ms_) {
    // At 100 ms with a timeout of 50, a head due at 200 leaves the clock at 150 and stays in the
    // script.
    if (timeout_ms >= 0 && head.due > now_ms_ + timeout_ms) {
      now_ms_ += timeout_ms;
      return;
    }
    now_ms_ = head.due;
    RunDueCalls();
    if (script_.empty()) return;
  }
  Event e = std::move(script_.front());
  script_.pop_front();
  if (e.kind == Event::kKey)
    keys_.push_back(e.key);
  else
    ApplyMouse(e);
}

void VirtualConsole::Pause(double seconds) {
  const int64_t start = now_ms_;
  const int64_t end = start + static_cast<int64_t>(std::llround(seconds * 1000.0));
  // Mouse events that fall due during the pause reach the driver as they would on
  // the terminal (a press is counted); only a key ends the pause. Events already
  // due when it starts wait for the next input, as a waiting key does.
  while (!script_.empty() && script_.front().due > start && script_.front().due <= end &&
         (script_.front().kind == Event::kPress || script_.front().kind == Event::kRelease ||
          script_.front().kind == Event::kMove || script_.front().kind == Event::kWheel)) {
    now_ms_ = std::max(now_ms_, script_.front().due);
    ApplyMouse(script_.front());
    script_.pop_front();
  }
  // The key is only looked at, so a later PollKey can still return it. A pause of half a second
  // begun at 1000 ms ends at 1300 when a key falls due then, and otherwise at 1500.
  for (const Event& e : script_) {
    if (e.due > end) break;
    if (e.due > start && e.kind == Event::kKey) {
      now_ms_ = std::max(now_ms_, e.due);
      return;
    }
  }
  now_ms_ = end;
}

void VirtualConsole::Tone(int hz, int ticks) {
  tones_.push_back({hz, ticks, now_ms_});
  // The PC timer ticks about 18.2 times a second, so 18 ticks move the clock on by 989 ms; the
  // record above keeps the starting time.
  now_ms_ += static_cast<int64_t>(std::llround(ticks * 1000.0 / 18.2));
}

DosDateTime VirtualConsole::Now() {
  std::tm tm{};
  tm.tm_year = start_.year - 1900;
  tm.tm_mon = start_.month - 1;
  tm.tm_mday = start_.day;
  tm.tm_hour = start_.hour;
  tm.tm_min = start_.minute;
  tm.tm_sec = start_.second;
  // Hundredths carry into seconds: 12345 ms after a start at zero hundredths is 1234, giving 12
  // seconds and 34 hundredths.
  int64_t centis = start_.hundredths + now_ms_ / 10;
  time_t t = timegm(&tm) + static_cast<time_t>(centis / 100);
  std::tm out{};
  gmtime_r(&t, &out);
  return DosDateTime{out.tm_year + 1900,
                     out.tm_mon + 1,
                     out.tm_mday,
                     out.tm_hour,
                     out.tm_min,
                     out.tm_sec,
                     static_cast<int>(centis % 100)};
}

Key VirtualConsole::WaitKeyNoRedraw() {
  Write(kPressAnyKey);
  for (;;) {
    if (auto k = PollKey()) return *k;
    // The wait can end on a mouse event, which PollKey never returns, hence the loop.
    WaitInput(-1);
  }
}

std::string VirtualConsole::RowUtf8(int row, int col, int len) const {
  return Cp437ToUtf8(grid_.Text(row, col, len));
}

std::string VirtualConsole::Dump() const {
  std::string out;
  for (int r = 1; r <= kRows; ++r) {
    out += RowUtf8(r);
    out += '\n';
  }
  return out;
}

}  // namespace sk::platform
