#include "platform/term/terminal_console.h"

#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/dos/host_io.h"
#include "platform/mouse/mouse_reports.h"
#include "platform/signals/endings.h"
#include "platform/term/cell_style.h"
#include "platform/term/console_keys.h"
#include "platform/term/key_map.h"
#include "platform/term/small_window.h"
#include "platform/term/terminal_restore.h"

#define NCURSES_NOMACROS 1
#include <curses.h>

namespace sk::platform {

namespace {

using term::ColourMode;

// A terminal capability as a plain string ("" when the terminal has none), with
// any padding removed so it can be written without tputs.
std::string Capability(const char* name) {
  const char* s = tigetstr(const_cast<char*>(name));
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return {};
  char buffer[256];
  return std::string(term::StripPadding(s, buffer, sizeof buffer));
}

int64_t ClockMs(clockid_t clock) {
  timespec ts{};
  clock_gettime(clock, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void SleepMs(int64_t ms) {
  const int64_t end = ClockMs(CLOCK_MONOTONIC) + ms;
  for (int64_t left = ms; left > 0; left = end - ClockMs(CLOCK_MONOTONIC)) {
    timespec ts{static_cast<time_t>(left / 1000), static_cast<long>(left % 1000) * 1000000L};
    nanosleep(&ts, nullptr);
  }
}

void RestoreAtExit() { RestoreTerminal(); }

// The real terminal. Invariant: while `open_` the terminal is in full-screen raw
// mode with mouse reporting on and the restore handlers armed for it; otherwise
// it is in the mode the program found it in (a child program may be using it).
class TerminalConsole final : public Console {
 public:
  TerminalConsole();
  ~TerminalConsole() override { Shutdown(); }
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  std::optional<Key> PollKey() override;
  void WaitInput(int timeout_ms) override;
  void Pause(double seconds) override;
  void Tone(int hz, int ticks) override;
  DosDateTime Now() override;
  int64_t MonotonicMs() override { return ClockMs(CLOCK_MONOTONIC); }
  int VideoMode() override { return mode_ == ColourMode::kMono ? 7 : 3; }
  void SetMonochrome(bool on) override {
    if (on != monochrome_) need_full_ = true;
    Console::SetMonochrome(on);
  }
  Key WaitKeyNoRedraw() override;
  bool HasRealTerminal() const override { return true; }
  void Suspend() override;
  void Resume() override { suspended_ = false; }
  void UpdateScreen() override { Show(); }
  bool WaitWhileRunning(pollfd* fds, nfds_t count) override;
  void Shutdown() override;

 private:
  struct Arrivals {
    bool key = false;
    bool any = false;
  };

  void Show();
  void AfterUpdate();
  void PutCell(int row, int col, const Cell& cell);
  void DrawTooSmall();
  bool FitSize();
  Arrivals ReadPending();
  void HandleInput(int kind, wint_t code, Arrivals& a);
  bool ReadForeignSequence(char introducer, Arrivals& a, int& r, wint_t& next);
  void HandleMouse(Arrivals& a);
  void AddKey(Key k, Arrivals& a);
  // Reads the input and asks `look` whether the wait is over, until it is, the
  // deadline passes (-1: none; false) or one of `also` has an event (true). The
  // wait blocks until the tty is readable, a signal arrives or one of `also` has
  // an event; SIGWINCH is let in only while waiting, so a resize that comes after
  // the last look at the input still wakes the wait.
  template <typename Look>
  bool WaitFor(int64_t deadline, Look look, pollfd* also = nullptr, nfds_t also_count = 0);
  std::optional<Key> ReadRawKey(int timeout_ms);
  [[noreturn]] static void TerminalGone();
  void WriteRaw(std::string_view s) const;
  void PrintGridForChild() const;
  std::string RowText(int row) const;
  std::string LeaveHeldAlternate() const;

  SCREEN* screen_ = nullptr;
  int in_fd_ = STDIN_FILENO;
  int out_fd_ = STDOUT_FILENO;
  ColourMode mode_ = ColourMode::kMono;
  bool utf8_ = false;
  bool open_ = false;       // full-screen mode is on
  bool suspended_ = false;  // Suspend() without Resume() yet
  bool closed_ = false;
  bool mouse_sent_ = false;
  // A child program runs on the alternate screen, which the console keeps while
  // full-screen mode is off, so the user's own screen is never written on.
  bool alternate_held_ = false;
  std::string_view raw_prompt_;  // the line of a raw wait for a key, shown again after a stop
  bool too_small_ = false;
  bool leave_ = false;            // Esc or Ctrl-C in the too-small notice
  bool command_running_ = false;  // in WaitWhileRunning: Ctrl-C ends the command
  bool end_command_ = false;      // and it was typed
  int drawn_small_rows_ = -1, drawn_small_cols_ = -1;
  bool need_full_ = true;
  std::array<Cell, kRows * kCols> shown_{};
  uint64_t shown_version_ = 0;
  int shown_row_ = -1, shown_col_ = -1;
  int cursor_state_ = -1;
  static constexpr size_t kTypeAhead = 64;  // keys read ahead of their use, at most
  std::deque<Key> keys_;
  std::string mouse_on_, mouse_off_;
  std::string smcup_, rmcup_, clear_;  // the alternate screen ("" where there is none)
  std::string clear_on_exit_;          // before leaving full-screen mode for good
  bool can_hide_cursor_ = false;
};

TerminalConsole::TerminalConsole() {
  if (!isatty(in_fd_) || !isatty(out_fd_))
    throw std::runtime_error("SELKORAN needs a terminal: standard input and output must be one");
  std::setlocale(LC_CTYPE, "");
  utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  termios original{};
  tcgetattr(in_fd_, &original);

  screen_ = newterm(nullptr, stdout, stdin);
  if (screen_ == nullptr) {
    const char* t = std::getenv("TERM");
    throw std::runtime_error(std::string("SELKORAN cannot use this terminal (TERM=") +
                             (t ? t : "") + ")");
  }
  set_term(screen_);
  if (Capability("cup").empty()) {
    // A terminal that cannot place the cursor (TERM=dumb, a printing terminal)
    // would get the grid as a scroll of lines.
    endwin();
    delscreen(screen_);
    screen_ = nullptr;
    const char* t = std::getenv("TERM");
    throw std::runtime_error(std::string("SELKORAN cannot use this terminal (TERM=") +
                             (t ? t : "") + "): it cannot place the cursor");
  }
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  meta(stdscr, TRUE);
  // Long enough that an arrow key split by a slow link is still an arrow, short
  // enough that a lone Esc answers at once.
  set_escdelay(100);

  mode_ = term::ChooseColourMode(has_colors(), tigetnum(const_cast<char*>("colors")),
                                 tigetnum(const_cast<char*>("pairs")), std::getenv("NO_COLOR"));
  if (mode_ != ColourMode::kMono) {
    start_color();
    mode_ = term::ChooseColourMode(true, COLORS, COLOR_PAIRS, nullptr);
  }
  if (mode_ != ColourMode::kMono) {
    const int fgs = mode_ == ColourMode::kColour16 ? 16 : 8;
    for (int fg = 0; fg < fgs; ++fg)
      for (int bg = 0; bg < 8; ++bg) {
        const int pair = term::PairNumber(fg, bg);
        if (pair != 0)
          init_pair(static_cast<short>(pair), static_cast<short>(term::PcToAnsi(fg)),
                    static_cast<short>(term::PcToAnsi(bg)));
      }
  }

  // Home and End arrive in several forms depending on the terminal and on what the
  // terminal emulator in between (tmux, screen) sends.
  for (const char* s : {"\033[1~", "\033[7~", "\033[H", "\033OH"})
    if (key_defined(s) == 0) define_key(s, KEY_HOME);
  for (const char* s : {"\033[4~", "\033[8~", "\033[F", "\033OF"})
    if (key_defined(s) == 0) define_key(s, KEY_END);

  mousemask(static_cast<mmask_t>(WantedMouseEvents()), nullptr);
  mouseinterval(0);
  const bool sgr_mouse = Capability("kmous") == "\033[<";
  mouse_on_ = "\033[?1002h";
  mouse_off_ = std::string("\033[?1002l") + (sgr_mouse ? "\033[?1006l" : "") + "\033[?1000l";

  smcup_ = Capability("smcup");
  rmcup_ = Capability("rmcup");
  clear_ = Capability("clear");
  if (clear_.empty()) clear_ = "\033[H\033[2J";
  can_hide_cursor_ = !Capability("civis").empty();
  // The exit clears the screen in the default colours. With an alternate screen
  // that is the manager's own, cleared before it is left, so the user's screen
  // comes back as it was; where the alternate screen is only named (GNU screen with
  // altscreen off), that clears the one screen there is. Without one, the screen is
  // cleared once full-screen mode is left, which also puts the cursor at the top.
  clear_on_exit_ = Capability("sgr0") + (smcup_.empty() ? "" : clear_);
  const std::string clear_after = smcup_.empty() ? clear_ : "";

  termios program{};
  tcgetattr(in_fd_, &program);
  const std::string leave =
      mouse_off_ + clear_on_exit_ + Capability("cnorm") + Capability("rmkx") + rmcup_ + clear_after;
  const std::string enter =
      smcup_ + Capability("smkx") + "\033[?1000h" + (sgr_mouse ? "\033[?1006h" : "") + mouse_on_;
  term::ArmRestore(in_fd_, original, program, leave, enter, LeaveHeldAlternate());
  static bool at_exit_registered = false;
  if (!at_exit_registered) {
    std::atexit(RestoreAtExit);
    at_exit_registered = true;
  }
  open_ = true;

  // A window too small for the grid: ask the terminal, once, to grow (many
  // honour the xterm request); the notice stands until the window is resized.
  winsize ws{};
  if (ioctl(out_fd_, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
    WriteRaw(term::WindowSizeRequest(ws.ws_col, ws.ws_row));
}

void TerminalConsole::WriteRaw(std::string_view s) const {
  (void)dos::host::WriteAll(out_fd_, s);  // a terminal that is gone takes nothing
}

// --- drawing ---

bool TerminalConsole::FitSize() {
  winsize ws{};
  if (ioctl(out_fd_, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0 &&
      (ws.ws_row != LINES || ws.ws_col != COLS)) {
    resize_term(ws.ws_row, ws.ws_col);
    need_full_ = true;
  }
  return LINES >= kRows && COLS >= kCols;
}

void TerminalConsole::PutCell(int row, int col, const Cell& cell) {
  const term::CellStyle st = term::StyleOf(cell, monochrome_ ? ColourMode::kMono : mode_);
  attr_t attrs = A_NORMAL;
  if (st.bold) attrs |= A_BOLD;
  if (st.blink) attrs |= A_BLINK;
  if (st.reverse) attrs |= A_REVERSE;
  const uint8_t ch = st.blank ? ' ' : cell.ch;
  if (utf8_) {
    wchar_t wc[2] = {static_cast<wchar_t>(Cp437ToUnicode(ch)), 0};
    cchar_t cc;
    setcchar(&cc, wc, attrs, static_cast<short>(st.pair), nullptr);
    mvwadd_wch(stdscr, row - 1, col - 1, &cc);  // the last cell reports ERR but is drawn
  } else {
    const term::AsciiGlyph g = term::AsciiGlyphOf(ch);
    const chtype glyph =
        g.acs ? NCURSES_ACS(g.acs) : static_cast<chtype>(static_cast<unsigned char>(g.ascii));
    mvwaddch(stdscr, row - 1, col - 1, glyph | attrs | static_cast<chtype>(COLOR_PAIR(st.pair)));
  }
}

void TerminalConsole::DrawTooSmall() {
  if (too_small_ && drawn_small_rows_ == LINES && drawn_small_cols_ == COLS && !need_full_) return;
  too_small_ = true;
  need_full_ = false;
  drawn_small_rows_ = LINES;
  drawn_small_cols_ = COLS;
  wattrset(stdscr, A_NORMAL);
  werase(stdscr);
  const std::vector<std::string> notice = term::TooSmallNotice(COLS, LINES);
  for (int row = 0; row < LINES && static_cast<size_t>(row) < notice.size(); ++row)
    mvwaddstr(stdscr, row, 0, notice[static_cast<size_t>(row)].c_str());
  curs_set(0);
  cursor_state_ = 0;
  clearok(curscr, TRUE);
  wnoutrefresh(stdscr);
  doupdate();
  AfterUpdate();
}

void TerminalConsole::AfterUpdate() {
  if (!open_ || !mouse_sent_) {
    // ncurses (re)starts its own mouse mode in the update: button events only.
    // Ask for motion while a button is held as well.
    WriteRaw(mouse_on_);
    mouse_sent_ = true;
  }
  if (!open_) {
    open_ = true;
    alternate_held_ = false;
    term::SetFullScreen(true);
    term::SetAlternateHeld(false);
  }
}

void TerminalConsole::Show() {
  if (closed_ || suspended_) return;
  if (!open_) need_full_ = true;  // coming back from a child program
  if (term::TakeContinued()) need_full_ = true;
  if (!FitSize()) {
    DrawTooSmall();
    return;
  }
  if (too_small_) {
    too_small_ = false;
    need_full_ = true;
  }
  const bool full = need_full_;
  const bool cursor_visible = grid_.CursorVisible();
  const int cur_row = grid_.CursorRow(), cur_col = grid_.CursorCol();
  if (!full && open_ && grid_.Version() == shown_version_ && cursor_state_ == cursor_visible &&
      (!cursor_visible || (shown_row_ == cur_row && shown_col_ == cur_col)))
    return;
  if (full) {
    wattrset(stdscr, A_NORMAL);
    werase(stdscr);
    clearok(curscr, TRUE);
  }
  for (int r = 1; r <= kRows; ++r)
    for (int c = 1; c <= kCols; ++c) {
      const Cell& cell = grid_.At(r, c);
      Cell& shown = shown_[static_cast<size_t>((r - 1) * kCols + (c - 1))];
      if (full || !(cell == shown)) {
        PutCell(r, c, cell);
        shown = cell;
      }
    }
  need_full_ = false;
  shown_version_ = grid_.Version();
  if (cursor_visible) {
    wmove(stdscr, cur_row - 1, cur_col - 1);
    shown_row_ = cur_row;
    shown_col_ = cur_col;
  } else if (!can_hide_cursor_) {
    // A cursor that cannot be hidden (vt100) waits in the bottom right corner,
    // out of the way, rather than where the last cell was drawn.
    wmove(stdscr, kRows - 1, kCols - 1);
  }
  if (cursor_state_ != cursor_visible) {
    curs_set(cursor_visible ? 1 : 0);
    cursor_state_ = cursor_visible;
  }
  wnoutrefresh(stdscr);
  doupdate();
  AfterUpdate();
}

// --- input ---

void TerminalConsole::AddKey(Key k, Arrivals& a) {
  switch (term::ConsoleKeyOf(k, too_small_, command_running_)) {
    case term::ConsoleKey::kRepaint:
      // What another program wrote to the terminal may have shifted or covered
      // the picture: everything is drawn anew, the mouse mode sent again.
      need_full_ = true;
      mouse_sent_ = false;
      return;
    case term::ConsoleKey::kStop:
      // Raw mode turns the suspend character into a key: do what it would have
      // done. The stop handler gives the terminal back; after fg the whole
      // screen is drawn anew.
      kill(0, SIGTSTP);
      return;
    case term::ConsoleKey::kLeave:
      leave_ = true;
      a.key = a.any = true;
      return;
    case term::ConsoleKey::kEndCommand:
      end_command_ = true;
      a.key = a.any = true;
      return;
    case term::ConsoleKey::kDrop:
      return;
    case term::ConsoleKey::kPass:
      break;
  }
  // The PC's keyboard buffer held fifteen keys and dropped the rest; ours holds a
  // pasted field's worth. A flood beyond that is dropped, so that a screen that
  // answers each wrong key with a tone cannot fall hours behind the keyboard.
  if (keys_.size() >= kTypeAhead) return;
  if (mouse_.Buttons() != 0) mouse_.ReleaseAll();  // a button let go outside the window
  keys_.push_back(k);
  a.key = a.any = true;
}

void TerminalConsole::HandleMouse(Arrivals& a) {
  std::vector<MEVENT> events;
  MEVENT ev;
  while (getmouse(&ev) == OK) events.push_back(ev);
  std::reverse(events.begin(), events.end());  // ncurses hands them newest first
  if (too_small_) return;
  for (const MEVENT& e : events) {
    const MouseEffect fx = ApplyMouseEvent(mouse_, e.bstate, e.y, e.x);
    a.any = a.any || fx.changed;
  }
}

void TerminalConsole::HandleInput(int kind, wint_t code, Arrivals& a) {
  // A loop rather than a call for the character read past an Esc, so that a paste
  // of many Esc sequences cannot grow the stack.
  for (;;) {
    if (kind == KEY_CODE_YES) {
      if (code == KEY_RESIZE) {
        need_full_ = true;  // not input: the wait goes on once the grid is redrawn
      } else if (code == KEY_MOUSE) {
        HandleMouse(a);
      } else if (auto k = term::KeyFromCursesCode(static_cast<int>(code))) {
        AddKey(*k, a);
      }
      return;
    }
    if (code != 27) {
      if (auto k = term::KeyFromChar(static_cast<char32_t>(code))) AddKey(*k, a);
      return;
    }
    // Esc followed at once by a letter is Alt with that letter; ncurses has
    // already waited the escape delay, so anything typed later is not part of it.
    wint_t next = 0;
    int r = wget_wch(stdscr, &next);
    const bool sequence = r == OK && (next == '[' || next == 'O') &&
                          ReadForeignSequence(static_cast<char>(next), a, r, next);
    if (!sequence) {
      if (r == OK && term::AltLetterScan(next) != 0) {
        AddKey(Key{0, term::AltLetterScan(next)}, a);
        return;
      }
      AddKey(Key{27, 0}, a);
      if (r == OK && next == 27) {
        AddKey(Key{27, 0}, a);
        return;
      }
    }
    if (r == ERR) return;
    kind = r;
    code = next;
  }
}

// A sequence that ncurses did not take as a key: the terminal sends another form
// of a key than its description names (an arrow in normal cursor mode), or a
// report in a form nobody asked for. Our own table decodes it, or it is dropped
// whole; its bytes never arrive as Esc and letters, which would leave screens.
// Returns false when nothing follows the introducer (Esc "[" or Alt-O typed);
// otherwise `r`/`next` hold a character read past the sequence (`r` is ERR when
// there is none).
bool TerminalConsole::ReadForeignSequence(char introducer, Arrivals& a, int& r, wint_t& next) {
  std::string seq = "\x1b";
  seq += introducer;
  // No key's sequence is longer; the rest of a longer one is read and dropped
  // without being kept, so that a flood of parameter bytes costs no more than
  // reading it.
  constexpr size_t kLongest = 32;
  bool overlong = false;
  // The rest of a sequence is normally there already; a slow link gets a moment.
  wtimeout(stdscr, 50);
  r = ERR;
  while (overlong || !term::EscapeSequenceComplete(seq)) {
    r = wget_wch(stdscr, &next);
    if (r != OK) break;
    const bool mouse_bytes = seq.size() >= 3 && seq[1] == '[' && seq[2] == 'M';
    if (!mouse_bytes && (next < 0x20 || next > 0x7E)) break;  // not part of it
    r = ERR;
    if (overlong) {
      if (next >= 0x40) break;  // its final byte
      continue;
    }
    seq += static_cast<char>(static_cast<unsigned char>(next & 0xFF));
    overlong = seq.size() >= kLongest && !term::EscapeSequenceComplete(seq);
  }
  nodelay(stdscr, TRUE);
  if (seq.size() == 2 && r == ERR) {  // nothing followed: the caller takes it as typed
    r = OK;
    next = static_cast<wint_t>(introducer);
    return false;
  }
  if (!overlong && term::EscapeSequenceComplete(seq)) {
    size_t used = 0;
    if (auto k = term::DecodeKeyBytes(seq, used)) AddKey(*k, a);
  }
  return true;
}

TerminalConsole::Arrivals TerminalConsole::ReadPending() {
  Arrivals a;
  if (!open_) return a;
  for (;;) {
    wint_t code = 0;
    const int r = wget_wch(stdscr, &code);
    if (r == ERR) break;
    HandleInput(r, code, a);
  }
  return a;
}

template <typename Look>
bool TerminalConsole::WaitFor(int64_t deadline, Look look, pollfd* also, nfds_t also_count) {
  std::vector<pollfd> p(1 + also_count);
  for (;;) {
    sigset_t winch, old;
    sigemptyset(&winch);
    sigaddset(&winch, SIGWINCH);
    sigprocmask(SIG_BLOCK, &winch, &old);
    const Arrivals a = ReadPending();
    if (leave_) {
      sigprocmask(SIG_SETMASK, &old, nullptr);
      throw LeaveRequested{};
    }
    if (look(a)) {
      sigprocmask(SIG_SETMASK, &old, nullptr);
      return true;
    }
    const int64_t now = ClockMs(CLOCK_MONOTONIC);
    if (deadline >= 0 && now >= deadline) {
      sigprocmask(SIG_SETMASK, &old, nullptr);
      return false;
    }
    p[0] = {in_fd_, POLLIN, 0};
    for (nfds_t i = 0; i < also_count; ++i) p[i + 1] = {also[i].fd, also[i].events, 0};
    timespec ts{};
    if (deadline >= 0) {
      const int64_t left = deadline - now;
      ts.tv_sec = static_cast<time_t>(left / 1000);
      ts.tv_nsec = static_cast<long>(left % 1000) * 1000000L;
    }
    const int r = ppoll(p.data(), p.size(), deadline >= 0 ? &ts : nullptr, &old);
    sigprocmask(SIG_SETMASK, &old, nullptr);
    if (r > 0 && (p[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) TerminalGone();
    bool ready = false;
    for (nfds_t i = 0; r > 0 && i < also_count; ++i) {
      also[i].revents = p[i + 1].revents;
      ready = ready || also[i].revents != 0;
    }
    if (ready) return true;
  }
}

void TerminalConsole::TerminalGone() {
  // The terminal hung up without a SIGHUP reaching us (or it was ignored): end as
  // a hang-up would, instead of waiting on a tty that never answers again.
  signals::EndNow(SIGHUP);
}

std::optional<Key> TerminalConsole::PollKey() {
  if (keys_.empty()) {
    if (suspended_) {
      if (auto k = ReadRawKey(0)) return k;
      return std::nullopt;
    }
    if (!open_) Show();
    ReadPending();
    if (leave_) throw LeaveRequested{};
  }
  if (keys_.empty()) return std::nullopt;
  const Key k = keys_.front();
  keys_.pop_front();
  return k;
}

void TerminalConsole::WaitInput(int timeout_ms) {
  if (suspended_) {
    if (keys_.empty())
      if (auto k = ReadRawKey(timeout_ms); k && keys_.size() < kTypeAhead) keys_.push_back(*k);
    return;
  }
  Show();
  if (!keys_.empty()) return;
  const int64_t deadline = timeout_ms < 0 ? -1 : ClockMs(CLOCK_MONOTONIC) + timeout_ms;
  WaitFor(deadline, [&](const Arrivals& a) {
    if (need_full_ || term::TakeContinued()) {  // resized, or back from a stop
      need_full_ = true;
      Show();
    }
    return a.key || (a.any && !too_small_);
  });
}

void TerminalConsole::Pause(double seconds) {
  const int64_t ms = static_cast<int64_t>(std::llround(std::max(0.0, seconds) * 1000.0));
  if (suspended_) {
    SleepMs(ms);
    return;
  }
  Show();
  ReadPending();  // keys typed before the pause are waiting: they do not end it
  const int64_t deadline = ClockMs(CLOCK_MONOTONIC) + ms;
  // Only a key ends it: a mouse button pressed meanwhile is counted by the mouse
  // driver as usual and the pause runs on.
  WaitFor(deadline, [&](const Arrivals& a) {
    if (need_full_ || term::TakeContinued()) {
      need_full_ = true;
      Show();
    }
    return a.key;
  });
}

void TerminalConsole::Tone(int, int ticks) {
  if (open_ && !suspended_) {
    Show();
    beep();
  } else {
    WriteRaw("\a");
  }
  // The tone's time passes only when no key is already waiting: the keys typed
  // ahead are not held up a third of a second each.
  if (keys_.empty())
    SleepMs(static_cast<int64_t>(std::llround(std::max(0, ticks) * 1000.0 / 18.2)));
}

DosDateTime TerminalConsole::Now() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  std::tm tm{};
  localtime_r(&ts.tv_sec, &tm);
  return DosDateTime{tm.tm_year + 1900,
                     tm.tm_mon + 1,
                     tm.tm_mday,
                     tm.tm_hour,
                     tm.tm_min,
                     tm.tm_sec,
                     static_cast<int>(ts.tv_nsec / 10000000)};
}

std::optional<Key> TerminalConsole::ReadRawKey(int timeout_ms) {
  // Full-screen mode is off and ncurses must not redraw: read the tty directly,
  // in a raw mode of our own for the time of the read.
  termios saved{};
  if (tcgetattr(in_fd_, &saved) != 0) return std::nullopt;
  termios raw_mode = saved;
  raw_mode.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG | IEXTEN));
  raw_mode.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL | INLCR | IGNCR));
  raw_mode.c_cc[VMIN] = 1;
  raw_mode.c_cc[VTIME] = 0;
  tcsetattr(in_fd_, TCSANOW, &raw_mode);
  std::string bytes;
  const int64_t deadline = timeout_ms < 0 ? -1 : ClockMs(CLOCK_MONOTONIC) + timeout_ms;
  for (;;) {
    const int64_t now = ClockMs(CLOCK_MONOTONIC);
    int wait = -1;
    if (!bytes.empty()) {
      if (bytes[0] != '\033' || bytes.size() > 1) break;
      wait = 100;  // the escape delay: a lone Esc, or the start of a sequence
    } else if (deadline >= 0) {
      wait = static_cast<int>(std::max<int64_t>(0, deadline - now));
    }
    pollfd p{in_fd_, POLLIN, 0};
    const int r = poll(&p, 1, wait);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    char buf[64];
    const ssize_t n = read(in_fd_, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      tcsetattr(in_fd_, TCSANOW, &saved);
      TerminalGone();
    }
    bytes.append(buf, static_cast<size_t>(n));
    // The suspend key, which this raw mode turns into a byte, stops the program
    // here too, with the terminal in the mode it had before the read.
    if (const size_t z = bytes.find(static_cast<char>(term::kCtrlZ)); z != std::string::npos) {
      bytes.erase(z, 1);
      tcsetattr(in_fd_, TCSANOW, &saved);
      kill(0, SIGTSTP);
      tcsetattr(in_fd_, TCSANOW, &raw_mode);
      // The stop left the alternate screen held for the child, and what was on it:
      // back to it, with the line that says what the wait is for.
      if (alternate_held_) {
        WriteRaw(smcup_);
        term::SetAlternateHeld(true);
      }
      if (!raw_prompt_.empty()) WriteRaw(raw_prompt_);
    }
  }
  tcsetattr(in_fd_, TCSANOW, &saved);
  std::optional<Key> first;
  std::string_view rest = bytes;
  while (!rest.empty()) {
    size_t used = 0;
    const auto k = term::DecodeKeyBytes(rest, used);
    rest.remove_prefix(std::max<size_t>(used, 1));
    if (!k) continue;
    if (!first)
      first = k;
    else if (keys_.size() < kTypeAhead)
      keys_.push_back(*k);
  }
  return first;
}

Key TerminalConsole::WaitKeyNoRedraw() {
  // The line that says what the wait is for: on the normal screen below what the
  // program left there, or in the grid.
  const bool on_normal_screen = !open_;
  if (on_normal_screen)
    WriteRaw(kPressAnyKey);
  else
    Write(kPressAnyKey);
  struct LineEnd {
    TerminalConsole* con;
    bool raw;
    ~LineEnd() {
      con->raw_prompt_ = {};
      if (raw) con->WriteRaw("\r\n");
    }
  } line_end{this, on_normal_screen};
  if (on_normal_screen) raw_prompt_ = kPressAnyKey;
  for (;;) {
    if (!keys_.empty()) {
      const Key k = keys_.front();
      keys_.pop_front();
      return k;
    }
    if (!open_) {
      if (auto k = ReadRawKey(-1)) return *k;
      continue;
    }
    WaitFor(-1, [](const Arrivals& a) { return a.key; });
  }
}

bool TerminalConsole::WaitWhileRunning(pollfd* fds, nfds_t count) {
  if (closed_ || suspended_) return TerminalHandover::WaitWhileRunning(fds, count);
  Show();
  command_running_ = true;
  end_command_ = false;
  struct Done {
    bool& running;
    ~Done() { running = false; }
  } done{command_running_};
  for (nfds_t i = 0; i < count; ++i) fds[i].revents = 0;
  WaitFor(
      -1,
      [&](const Arrivals&) {
        if (need_full_ || term::TakeContinued()) {  // Ctrl-L, resized, back from a stop
          need_full_ = true;
          Show();
        }
        return end_command_;
      },
      fds, count);
  const bool go_on = !end_command_;
  end_command_ = false;
  return go_on;
}

// --- handing the terminal to a child program ---

std::string TerminalConsole::RowText(int row) const {
  // Text in its own background colour cannot be seen, so it is not printed.
  const auto visible = [&](int c) {
    const Cell& cell = grid_.At(row, c);
    return (cell.fg & 15) == cell.bg ? uint8_t{' '} : cell.ch;
  };
  std::string out;
  int last = kCols;
  while (last >= 1) {
    const uint8_t ch = visible(last);
    if (ch != ' ' && ch != 0 && ch != 0xFF) break;
    --last;
  }
  for (int c = 1; c <= last; ++c) {
    const uint8_t ch = visible(c);
    if (utf8_) {
      out += Cp437ToUtf8(std::string(1, static_cast<char>(ch)));
    } else {
      const term::AsciiGlyph g = term::AsciiGlyphOf(ch);
      out += g.ascii;
    }
  }
  return out;
}

void TerminalConsole::PrintGridForChild() const {
  int last = kRows;
  while (last >= 1 && RowText(last).empty()) --last;
  // The child's screen first shows what the grid shows and nothing older (a
  // previous child's output), so it is cleared before the grid's text.
  std::string text = clear_;
  for (int r = 1; r <= last; ++r) {
    text += RowText(r);
    text += "\r\n";
  }
  WriteRaw(text);
}

void TerminalConsole::Suspend() {
  if (closed_ || suspended_) return;
  suspended_ = true;
  if (!open_) return;
  term::SetFullScreen(false);
  WriteRaw(mouse_off_);
  endwin();
  open_ = false;
  mouse_sent_ = false;
  cursor_state_ = -1;
  // Leaving full-screen mode left the alternate screen too: back to it, so that
  // what the child writes never lands on the user's own screen.
  if (!smcup_.empty()) {
    WriteRaw(smcup_);
    alternate_held_ = true;
    term::SetAlternateHeld(true);
  }
  // What the grid showed stays above the child's output, as on a PC where the
  // program runs on the same screen.
  PrintGridForChild();
}

std::string TerminalConsole::LeaveHeldAlternate() const {
  // A child may have left the alternate screen itself (its own rmcup): entering
  // it first makes sure the clear never reaches the user's screen.
  if (smcup_.empty()) return {};
  return Capability("sgr0") + smcup_ + clear_ + Capability("cnorm") + rmcup_;
}

void TerminalConsole::Shutdown() {
  if (closed_) return;
  closed_ = true;
  term::SetFullScreen(false);
  if (open_) {
    WriteRaw(mouse_off_ + clear_on_exit_);
    endwin();
    open_ = false;
    if (smcup_.empty()) WriteRaw(clear_);
  } else if (alternate_held_) {
    WriteRaw(LeaveHeldAlternate());
  } else {
    WriteRaw(Capability("sgr0") + clear_);  // a child's output on the one screen there is
  }
  alternate_held_ = false;
  term::DisarmRestore();
  if (screen_ != nullptr) {
    delscreen(screen_);
    screen_ = nullptr;
  }
}

}  // namespace

std::unique_ptr<Console> OpenTerminalConsole() { return std::make_unique<TerminalConsole>(); }

}  // namespace sk::platform
