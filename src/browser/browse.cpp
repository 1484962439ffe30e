// The tile list browser: the menu, the list window, and the keys and clicks that
// move the highlight, page, sort, search by letter or end with a tile set or a command.
#include "browser/browse.h"

#include <cstdlib>
#include <optional>
#include <string>

#include "console/input.h"
#include "console/prompts.h"
#include "console/screen.h"
#include "core/failure.h"
#include "core/sites.h"
#include "platform/dos/dos_names.h"

namespace sk::browser {

namespace {

// Code page 437 bytes, written as escapes because the console takes that character set.
constexpr char kSeparator[] = "\xAF\xAE";  // » «, between the two halves of a menu line
constexpr int kListScreen = 1;
constexpr int kGridScreen = 12;
constexpr int kUpCell = -32;    // the arrow cell that closes the letter grid
constexpr int kWheelLines = 3;  // a wheel step moves the highlight as three Up or Down keys

void OpenScreen(Program& p) {
  auto& con = p.ui.con;
  const auto& cmap = p.ui.cmap;
  p.ui.mouse.Hide();
  console::DrawBox(p.ui, 7, 35, 15, 75, console::kSingleBox, cmap[kCyan], cmap[kBlack]);
  if (p.setup.prm_active) {
    con.Locate(7, 45);
    con.Write("\xB4");
    con.SetColours(cmap[kYellow], cmap[kCyan]);
    con.Write("TESSARIN.PRM Active");
    con.SetColours(cmap[kBlack], cmap[kCyan]);
    con.Write("\xC3");
  }
  // The seven lines fill rows 8 to 14, just inside the box drawn from row 7 to row 15. An eighth
  // would land on the bottom border, where the Ins label goes.
  const std::string menu[] = {
      "{E} = Exit Program",
      "{N} = Create a New TESSTILE.ZIP",
      "{A}dd, {D}elete *.TIL & *.ARG Files",
      "{Enter} = Select Hilighted Tile",
      "{ \x18 \x19 } = Up/Down Single Line",
      std::string("{PgUp,PgDn} = Forward") + kSeparator + "Back Window",
      std::string("{Home, End} = First") + kSeparator + "Last Window",
  };
  int row = 8;
  for (const std::string& text : menu) {
    con.Locate(row++, 37);
    console::PrintHighlighted(p.ui, cmap[kRed], text, cmap[kBlack]);
  }
  con.Locate(15, 53);
  con.Write("\xB4");
  con.SetForeground(cmap[kRed]);
  con.Write("Ins");
  con.SetForeground(cmap[kBlack]);
  con.Write("\xC3");
}

using Kind = BrowseResult::Kind;

// The menu's command letters E, N, A and D (upper case).
std::optional<BrowseResult> CommandOfLetter(char letter) {
  switch (letter) {
    case 'E':
      return BrowseResult::Of(Kind::kExit);
    case 'N':
      return BrowseResult::Maintain(MaintOperation::kReplace);
    case 'A':
      return BrowseResult::Maintain(MaintOperation::kAppend);
    case 'D':
      return BrowseResult::Maintain(MaintOperation::kRemove);
    default:
      return std::nullopt;
  }
}

// One call of the browser: the window shown and its highlighted line.
class Browser {
 public:
  explicit Browser(Program& p) : p_(p) {}

  // Each pass first draws what the last key asked for, then waits for the next one. Starting with
  // kRedraw makes the first pass paint the whole window. The loop ends when Handle returns a
  // result.
  BrowseResult Run() {
    p_.site = kSiteBrowseOpening;
    OpenScreen(p_);
    Step step = Step::kRedraw;
    for (;;) {
      if (step == Step::kRedraw) DrawWindow();
      if (step == Step::kMarker) {
        p_.site = kSiteBrowseMarker;
        DrawScrollMarks(p_, last_shown_);
      }
      p_.site = kSiteBrowseWaiting;
      // Stored before each wait because the keys change only window_ and line_. The inputs that
      // end the browser do not move the highlight, so the caller finds the highlighted entry here.
      p_.index.current_entry = Current();
      // LetterSearch leaves its grid on the screen whichever way it returns; this call on the next
      // pass removes it.
      BlankLetterGrid();
      const console::Input in = console::ReadInput(p_.ui, {.max_length = 1,
                                                           .screen = kListScreen,
                                                           .mouse_mode = console::MouseMode::kHeld,
                                                           .wheel_keys = kWheelLines});
      p_.site = kSiteBrowseHandling;
      if (std::optional<BrowseResult> result = Handle(in, step)) {
        p_.site = kSiteBrowseLeaving;
        return *result;
      }
    }
  }

 private:
  // What follows a key: the whole window drawn again, only its marks, or nothing.
  enum class Step { kRedraw, kMarker, kWait };

  int Current() const { return kWindowLines * window_ + line_; }
  int Count() const { return p_.index.tiles.count; }

  void BlankLetterGrid() {
    SiteScope site(p_.site, kSiteBrowseLeaving);
    DrawLetterGrid(p_.ui, false);
  }

  void DrawWindow() {
    p_.site = kSiteBrowseWindow;
    const auto& cmap = p_.ui.cmap;
    p_.ui.mouse.Hide();
    console::DrawBox(p_.ui, 7, 10, 23, 29, console::kSingleBox, cmap[kBlue], cmap[kWhite]);
    // Only the highlighted line is drawn with keep_box false, so the argument file box is settled
    // once per window, by the entry it belongs to.
    for (int l = 1; l <= kWindowLines; ++l) {
      if (l == line_)
        DrawListLines(p_, window_, 0, l, false);
      else
        DrawListLines(p_, window_, l, 0, true);
    }
    // The number of the window's last position, not of its last tile set: with 20 entries, window
    // 1 still gives 30. PageDown and the scroll marks rely on this.
    last_shown_ = kWindowLines * window_ + kWindowLines;
    p_.site = kSiteBrowseMarker;
    DrawScrollMarks(p_, last_shown_);
  }

  // Returns a result to leave the browser with, or nothing to go on; `step` then tells Run what to
  // draw. It starts as kMarker, so a key without a case of its own only has the marks drawn again.
  std::optional<BrowseResult> Handle(const console::Input& in, Step& step) {
    step = Step::kMarker;
    if (!in.extended) {
      if (in.key < 0) {
        ClickLine(-in.key);
      } else if (in.Is(console::kKeyText)) {
        const char letter = dos::ToUpper(in.text.substr(0, 1)).c_str()[0];
        if (const std::optional<BrowseResult> command = CommandOfLetter(letter)) {
          p_.site = kSiteBrowseCommand;
          return command;
        }
        if (letter == 'Q')
          return BrowseResult::Of(Kind::kExit);  // the way out of most terminal programs
        if (letter == '?') {
          ShowKeyList(p_.ui);
          step = Step::kWait;
        }
      } else if (in.Is(console::kKeyEnter)) {
        p_.site = kSiteBrowseName;
        return BrowseResult::Play(dos::ToUpper(p_.index.tiles.At(Current()).name));
      } else if (in.Is(console::kKeyEsc)) {
        return BrowseResult::Of(Kind::kExit);
      }
      return std::nullopt;
    }
    switch (in.key) {
      case platform::scan::kPgDn:
        step = PageDown();
        break;
      case platform::scan::kPgUp:
        step = PageUp();
        break;
      case platform::scan::kDown:
        if (line_ < kWindowLines && HasName(p_.index.tiles.At(Current() + 1))) {
          // Drawn before line_ changes, since the old line must be named to lose its highlight.
          DrawListLines(p_, window_, line_, line_ + 1, false);
          ++line_;
        } else {
          step = PageDown();
        }
        break;
      case platform::scan::kUp:
        if (line_ > 1) {
          DrawListLines(p_, window_, line_, line_ - 1, false);
          --line_;
        } else {
          step = PageUp();
        }
        break;
      case platform::scan::kHome:
        // Acts only from a later window; in the first one the highlight stays on its line.
        if (window_ > 0) step = MoveTo(0, 1);
        break;
      case platform::scan::kEnd:
        // Goes to the first line of the last window, not to the last tile set.
        if (window_ < p_.index.tiles.last_window) step = MoveTo(p_.index.tiles.last_window, 1);
        break;
      case platform::scan::kIns:
        step = LetterSearch();
        break;
      case platform::scan::kF3:
        step = Resort();
        break;
      case platform::scan::kF2:
        return BrowseResult::Of(Kind::kPrint);
      case platform::scan::kF4:
        return BrowseResult::Of(Kind::kColours);
      case platform::scan::kF5:
        return BrowseResult::Of(Kind::kSetup);
      case platform::scan::kF10:  // leaves, as in many full-screen programs
        return BrowseResult::Of(Kind::kExit);
      case platform::scan::kF1:  // where terminal programs keep their help
        ShowKeyList(p_.ui);
        step = Step::kWait;
        break;
      default:
        break;
    }
    return std::nullopt;
  }

  // A click on list line r: the highlight goes there when it holds a tile set.
  void ClickLine(int r) {
    // Keeps a number outside the fifteen lines from reaching an entry of another window.
    if (r < 1 || r > kWindowLines) return;
    if (HasName(p_.index.tiles.At(kWindowLines * window_ + r))) {
      // Clicking the line already highlighted works too, because DrawListLines draws the plain
      // line first and the highlighted one over it.
      DrawListLines(p_, window_, line_, r, false);
      line_ = r;
    } else {
      console::Sound(p_.ui.con, console::kToneEmptyLine);
    }
  }

  // Changes the position only; the returned kRedraw makes Run draw the new window before the next
  // wait.
  Step MoveTo(int window, int line) {
    window_ = window;
    line_ = line;
    return Step::kRedraw;
  }

  Step PageDown() { return last_shown_ < Count() ? MoveTo(window_ + 1, 1) : Step::kWait; }
  Step PageUp() { return window_ >= 1 ? MoveTo(window_ - 1, kWindowLines) : Step::kWait; }

  // Works in name order only, because FindLetter falls back on the last entry whose initial comes
  // before the letter, which means little in a list sorted by date.
  Step LetterSearch() {
    if (p_.index.sort_order != SortOrder::kByName) {
      console::Sound(p_.ui.con, console::kToneNoLetterSearch);
      return Step::kWait;
    }
    {
      SiteScope site(p_.site, kSiteBrowseLeaving);
      DrawLetterGrid(p_.ui, true);
    }
    const console::Input in = console::ReadInput(
        p_.ui, {.max_length = 1, .screen = kGridScreen, .mouse_mode = console::MouseMode::kHeld});
    if (in.extended || in.key == kUpCell) return Step::kWait;
    // A clicked cell gives the negative character code, so -65 becomes 'A'. A typed letter
    // replaces this value below, and whatever is then outside A to Z ends the search without
    // moving.
    int letter = std::abs(in.key);
    if (in.Is(console::kKeyText))
      letter = static_cast<unsigned char>(dos::ToUpper(in.text.substr(0, 1)).c_str()[0]);
    if (letter < 'A' || letter > 'Z') return Step::kWait;
    const Position found = FindLetter(p_.index.tiles, letter);
    return MoveTo(found.window, found.line);
  }

  // window_ and line_ are kept, so the highlight stays at its place on the screen and may be on
  // another tile set afterwards. The full redraw also covers the "Sorting" box, which lies inside
  // the list box.
  Step Resort() {
    auto& con = p_.ui.con;
    const auto& cmap = p_.ui.cmap;
    p_.ui.mouse.Hide();
    console::DrawBox(p_.ui, 12, 15, 14, 25, console::kSingleBox, cmap[kRed], cmap[kYellow]);
    con.Locate(13, 17);
    con.Write("Sorting");
    SortIndex(p_, OtherOrder(p_.index.sort_order));
    {
      SiteScope site(p_.site, kSiteBrowseLeaving);
      // Must follow SortIndex, which sets the sort order that the label is made from.
      console::DrawKeyLabel(p_.ui, 31, console::SortKeyLabel(SortKeyWord(p_.index.sort_order)));
    }
    return Step::kRedraw;
  }

  Program& p_;
  // Counted from 0, while line_ runs from 1 to kWindowLines.
  int window_ = 0;
  int line_ = 1;
  int last_shown_ = kWindowLines;
};

}  // namespace

// A new Browser for each call, so the highlight starts on the first line of the first window every
// time.
BrowseResult BrowseTiles(Program& p) { return Browser(p).Run(); }

}  // namespace sk::browser
