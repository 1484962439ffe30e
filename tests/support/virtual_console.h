#pragma once
// The console for tests: an in-memory screen, a scripted queue of keys and mouse
// events with due times, and a virtual clock. Nothing ever really waits: a pause
// moves the clock on, ended early only by a scripted event that falls due inside it.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen/console.h"

namespace sk::platform {

// Raised when the program waits for input and the script holds nothing more.
struct ScriptEnded {};

struct ToneRecord {
  int hz;
  int ticks;
  int64_t at_ms;
};

class VirtualConsole : public Console {
 public:
  VirtualConsole();

  // --- set-up ---
  void SetMouseInstalled(bool v) { mouse_.SetInstalled(v); }
  void SetVideoMode(int mode) { video_mode_ = mode; }
  void SetClock(DosDateTime start) { start_ = start; }

  // --- the script; each event falls due at the time set by At() (absolute virtual
  // milliseconds; 0, the default, means "already waiting") and events are delivered
  // in the order they were added ---
  VirtualConsole& At(int64_t ms) {
    next_due_ = ms;
    return *this;
  }
  VirtualConsole& After(int64_t ms) {
    next_due_ = now_ms_ + ms;
    return *this;
  }
  VirtualConsole& Type(std::string_view cp437_text);  // one key per character
  VirtualConsole& Key(uint8_t ch);
  VirtualConsole& Scan(uint8_t scan_code);
  VirtualConsole& Enter() { return Key(13); }
  VirtualConsole& Esc() { return Key(27); }
  // Mouse, in text cells; button 0 left, 1 right.
  VirtualConsole& Press(int row, int col, int button = 0);
  VirtualConsole& Release(int row, int col, int button = 0);
  VirtualConsole& MoveTo(int row, int col);
  // Wheel steps at a cell, as one report: negative up (away), positive down.
  VirtualConsole& Wheel(int row, int col, int steps);
  VirtualConsole& Click(int row, int col, int button = 0) {
    return Press(row, col, button).Release(row, col, button);
  }
  // Runs `fn` when the program reaches this point of the script (the next time it
  // looks for input after every earlier event was consumed).
  VirtualConsole& Then(std::function<void()> fn);
  size_t Pending() const { return script_.size(); }

  // --- what happened ---
  const std::vector<ToneRecord>& Tones() const { return tones_; }
  int64_t NowMs() const { return now_ms_; }
  // Row text as UTF-8 (for readable assertions).
  std::string RowUtf8(int row, int col = 1, int len = kCols) const;
  const Cell& CellAt(int row, int col) const { return grid_.At(row, col); }
  std::string Dump() const;  // the whole screen as UTF-8, one line per row

  // --- Console ---
  std::optional<platform::Key> PollKey() override;
  void WaitInput(int timeout_ms) override;
  void Pause(double seconds) override;
  void Tone(int hz, int ticks) override;
  DosDateTime Now() override;
  int64_t MonotonicMs() override { return now_ms_; }
  int VideoMode() override { return video_mode_; }
  platform::Key WaitKeyNoRedraw() override;
  // No terminal to hand over: programs run with /dev/null.
  bool HasRealTerminal() const override { return false; }
  void Suspend() override {}
  void Resume() override {}
  void UpdateScreen() override {}  // the grid is the screen

 private:
  struct Event {
    enum Kind { kKey, kPress, kRelease, kMove, kWheel, kCall } kind = kKey;
    int64_t due = 0;
    platform::Key key{};
    int row = 0, col = 0, button = 0;  // button: the steps of a wheel event
    std::function<void()> fn;
  };
  VirtualConsole& Push(Event e);
  VirtualConsole& PushMouse(Event::Kind kind, int row, int col, int button);
  void RunDueCalls();
  bool HeadDue() const { return !script_.empty() && script_.front().due <= now_ms_; }
  void ApplyMouse(const Event& e);

  std::deque<Event> script_;
  std::deque<platform::Key> keys_;  // delivered keys not yet read
  std::vector<ToneRecord> tones_;
  int64_t next_due_ = 0;
  int64_t now_ms_ = 0;
  DosDateTime start_{2026, 12, 23, 10, 30, 0, 0};
  int video_mode_ = 3;
};

}  // namespace sk::platform
