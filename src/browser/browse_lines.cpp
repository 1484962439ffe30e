// Drawing the list lines of the browser window, the argument file box and the scroll marks.
#include <string>

#include "browser/browse.h"
#include "console/screen.h"
#include "core/failure.h"
#include "core/sites.h"

namespace sk::browser {

void DrawListLines(Program& p, int window, int plain_line, int highlight_line, bool keep_box) {
  SiteScope site(p.site, kSiteListLines);
  auto& con = p.ui.con;
  const auto& cmap = p.ui.cmap;
  p.ui.mouse.Hide();
  const int first = kWindowLines * window;
  if (plain_line > 0) {
    con.Locate(plain_line + 7, 11);
    con.SetColours(cmap[kWhite], cmap[kBlue]);
    con.Write(ListLine(p.index.tiles.At(first + plain_line)));
  }
  if (highlight_line > 0) {
    con.Locate(highlight_line + 7, 11);
    con.SetColours(cmap.accent2, cmap.accent3);
    con.Write(ListLine(p.index.tiles.At(first + highlight_line)));
    if (!keep_box) {
      if (p.index.tiles.At(first + highlight_line).has_arg) {
        console::DrawBox(p.ui, 3, 5, 5, 21, console::kSingleBox, cmap[kRed], cmap[kYellow]);
        con.Locate(4, 7);
        con.Write("Argument File");
      } else {
        // Four columns wider than the box it wipes out, on the same rows.
        console::DrawBox(p.ui, 3, 5, 5, 25, console::kBlankBox, cmap[kBlack], cmap[kLightGrey]);
      }
    }
  }
  con.SetColours(cmap[kLightGrey], cmap[kBlack]);
}

// The marks replace characters of the list box's borders, so they must be drawn again after each
// DrawBox of it, as the browser's window drawing does.
void DrawScrollMarks(Program& p, int last_shown) {
  auto& con = p.ui.con;
  const auto& cmap = p.ui.cmap;
  p.ui.mouse.Hide();
  char marker = '\x12';                                             // ↕
  // In a list of 20 entries, window 1 ends at position 30; entry 31 has no name, so the arrow
  // points up.
  if (!HasName(p.index.tiles.At(last_shown + 1))) marker = '\x18';  // ↑: nothing after this window
  if (last_shown <= kWindowLines) marker = '\x19';                  // ↓: the first window
  con.SetColours(cmap[kBlinking + kYellow], cmap[kBlue]);
  con.Locate(22, 29);
  con.Write(std::string(1, marker));
  con.SetForeground(15);
  con.Locate(8, 10);
  con.Write("\x08");
  con.Locate(22, 10);
  con.Write("\x08");
}

}  // namespace sk::browser
