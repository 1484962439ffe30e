// The key list of the main screen: F1 and "?" show it over the list, any key or
// click closes it without acting, and the screen is exactly as before.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "flows/browser_fixture.h"

namespace sk::test {
namespace {

namespace scan = platform::scan;
using VC = platform::VirtualConsole;

struct Closer {
  const char* what;
  std::function<void(VC&)> close;
};

TEST(KeyList, F1AndQuestionMarkShowItAndAnyKeyOrClickClosesItWithoutActing) {
  const std::vector<std::function<void(VC&)>> openers = {[](VC& c) { c.Scan(scan::kF1); },
                                                         [](VC& c) { c.Type("?"); }};
  const std::vector<Closer> closers = {
      {"a letter", [](VC& c) { c.Type("x"); }},
      {"Enter", [](VC& c) { c.Enter(); }},
      {"Esc", [](VC& c) { c.Esc(); }},
      {"E", [](VC& c) { c.Type("E"); }},
      {"Down", [](VC& c) { c.Scan(scan::kDown); }},
      {"F1", [](VC& c) { c.Scan(scan::kF1); }},
      {"a click on list line 5", [](VC& c) { c.Click(12, 20); }},
      {"a click on {E}", [](VC& c) { c.Click(8, 38); }},
      {"a click nowhere", [](VC& c) { c.Click(3, 3); }},
      {"a right click", [](VC& c) { c.Click(12, 20, 1); }},
      // The wheel neither closes the list nor moves the bar afterwards.
      {"the wheel, then Down", [](VC& c) { c.Wheel(12, 20, 2).Scan(scan::kDown); }},
  };
  for (size_t o = 0; o < openers.size(); ++o)
    for (const Closer& closer : closers) {
      SCOPED_TRACE(std::string(o == 0 ? "F1" : "?") + ", closed by " + closer.what);
      BrowserWorld b;
      b.MakeArchiveOfEntries(40);
      b.MainScreen();
      VC& con = b.w.con;
      std::vector<platform::Cell> before, shown;
      int row_before = 0, col_before = 0;
      con.Scan(scan::kDown).Then([&] {
        before = b.Cells();
        row_before = con.CursorRow();
        col_before = con.CursorCol();
      });
      openers[o](con);
      con.Then([&] { shown = b.Cells(); });
      // What the list shows, while it shows.
      con.Then([&] {
        EXPECT_NE(con.RowUtf8(6).find("┤ Keys and mouse ├"), std::string::npos);
        EXPECT_NE(con.RowUtf8(23).find("┤ Any key or click closes this list ├"), std::string::npos);
        EXPECT_EQ(con.RowUtf8(7, 4, 74),
                  "{↑ ↓}       move the highlight bar (past the window's edge the list pages)");
        EXPECT_NE(con.Dump().find("{E} {Esc}   leave (also {q} and {F10})"), std::string::npos);
        EXPECT_EQ(con.CellAt(7, 5).fg, 4);  // the key in the menu's red, on cyan
        EXPECT_EQ(con.CellAt(7, 5).bg, 3);
        for (int row = 7; row <= 22; ++row) {  // every line inside the frame
          EXPECT_EQ(con.RowUtf8(row, 78, 2), " │") << row;
          EXPECT_EQ(con.RowUtf8(row, 2, 2), "│ ") << row;
        }
      });
      closer.close(con);
      con.Then([&] {
        EXPECT_TRUE(b.Cells() == before);
        EXPECT_EQ(con.CursorRow(), row_before);
        EXPECT_EQ(con.CursorCol(), col_before);
        EXPECT_EQ(b.p.index.current_entry, 2);
      });
      con.Type("n");
      EXPECT_EQ(b.Browse(), kReplaceResult);
      EXPECT_TRUE(shown != before);
      EXPECT_EQ(con.Pending(), 0u);
      EXPECT_TRUE(con.Tones().empty());
      EXPECT_FALSE(con.Mouse().ButtonDown(0));
    }
}

}  // namespace
}  // namespace sk::test
