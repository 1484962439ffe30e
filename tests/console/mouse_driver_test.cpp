/*
 * Drives MouseDriver against a virtual console and compares its public fields with the state of
 * the simulated mouse. Reset comes first in each test, since it finds out whether a driver is
 * present and clears the cursor flag. Show and Hide then act through that flag, while Place,
 * Status and PressInfo deal with positions and buttons. Several tests repeat the steps with no
 * driver installed, where the calls must leave the state as it was.
 */
#include <gtest/gtest.h>

#include "console/ui.h"
#include "support/virtual_console.h"

namespace sk::console {
namespace {

using platform::VirtualConsole;

TEST(MouseDriver, ResetFindsTheDriverOrItsAbsence) {
  for (bool installed : {true, false}) {
    VirtualConsole con;
    con.SetMouseInstalled(installed);
    MouseDriver mouse(con);
    mouse.Reset();
    EXPECT_EQ(mouse.present, installed);
    EXPECT_FALSE(mouse.cursor_visible);
  }
}

TEST(MouseDriver, ShowAndHideNeverNestBeyondOneLevel) {
  VirtualConsole con;
  MouseDriver mouse(con);
  mouse.Reset();
  // Two Hides in a row must be undone by the single Show below. A driver that counts nested hides
  // would need two, so the layer may pass a call on only when the visible state changes.
  mouse.Hide();
  mouse.Hide();
  mouse.Show();
  EXPECT_TRUE(mouse.cursor_visible);
  EXPECT_TRUE(con.Mouse().CursorShown());
  mouse.Show();
  mouse.Show();
  mouse.Hide();
  EXPECT_FALSE(mouse.cursor_visible);
  EXPECT_FALSE(con.Mouse().CursorShown());
}

TEST(MouseDriver, WithoutADriverShowAndHideChangeNothing) {
  VirtualConsole con;
  con.SetMouseInstalled(false);
  MouseDriver mouse(con);
  mouse.Reset();
  mouse.Show();
  EXPECT_FALSE(mouse.cursor_visible);
  // Set by hand to something Hide would normally clear; that it stays true shows Hide did nothing.
  mouse.cursor_visible = true;
  mouse.Hide();
  EXPECT_TRUE(mouse.cursor_visible);
}

TEST(MouseDriver, ResetAgainLetsTheCursorBeShownAgain) {
  // After a re-initialisation the driver's cursor is hidden; the layer must know.
  VirtualConsole con;
  MouseDriver mouse(con);
  mouse.Reset();
  mouse.Show();
  mouse.Reset();
  EXPECT_FALSE(con.Mouse().CursorShown());
  mouse.Show();
  EXPECT_TRUE(con.Mouse().CursorShown());
}

TEST(MouseDriver, PlaceTakesTheVerticalFirstAndPixelsBecomeCells) {
  struct Case {
    int y, x, row, column;
  };
  // A cell is 8 by 8 pixels and cells count from 1, so y 16 gives 16 / 8 + 1 = row 3 and x 80
  // gives column 11. An x of 640 would give column 81 and is held at 80.
  const Case cases[] = {{192, 640, 25, 80}, {192, 632, 25, 80}, {0, 0, 1, 1},
                        {16, 80, 3, 11},    {80, 16, 11, 3},    {199, 639, 25, 80}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "y " << c.y << " x " << c.x);
    VirtualConsole con;
    MouseDriver mouse(con);
    mouse.Reset();
    mouse.Place(c.y, c.x);
    // Place only moves the cursor; the row and column fields are read after Status has fetched
    // them.
    mouse.Status();
    EXPECT_EQ(mouse.row, c.row);
    EXPECT_EQ(mouse.column, c.column);
    EXPECT_EQ(mouse.buttons, 0);
  }
}

TEST(MouseDriver, InitialisePlacesTheCursorBottomRightOnlyWithADriver) {
  for (bool installed : {true, false}) {
    SCOPED_TRACE(installed);
    VirtualConsole con;
    con.SetMouseInstalled(installed);
    MouseDriver mouse(con);
    mouse.Reset();
    // Starts away from the bottom right corner, so that the move made by Initialise can be seen.
    mouse.Place(16, 80);
    mouse.Show();
    // Kept from before the call, because without a driver the position must not change.
    const int row = con.Mouse().Row(), col = con.Mouse().Col();
    mouse.Initialise();
    EXPECT_EQ(mouse.present, installed);
    EXPECT_FALSE(mouse.cursor_visible);
    EXPECT_EQ(con.Mouse().Row(), installed ? 25 : row);
    EXPECT_EQ(con.Mouse().Col(), installed ? 80 : col);
  }
}

TEST(MouseDriver, StatusAndPressInfoReportButtonsCountsAndPositions) {
  VirtualConsole con;
  MouseDriver mouse(con);
  mouse.Reset();
  con.Mouse().Press(1, 7, 20);
  con.Mouse().Press(0, 9, 30);
  mouse.Status();
  // Button 0 counts as 1 and button 1 as 2, so both down give 3, and 2 is left once button 0 is
  // released.
  EXPECT_EQ(mouse.buttons, 3);
  EXPECT_EQ(mouse.row, 9);
  EXPECT_EQ(mouse.column, 30);
  con.Mouse().Release(0, 9, 30);
  // Moves the cursor away, so that 7, 20 below can only be the stored place of the press.
  con.Mouse().Move(3, 3);
  mouse.PressInfo(1);
  EXPECT_EQ(mouse.buttons, 2);
  EXPECT_EQ(mouse.press_count, 1);
  EXPECT_EQ(mouse.row, 7);  // where that button was last pressed
  EXPECT_EQ(mouse.column, 20);
  mouse.PressInfo(1);
  EXPECT_EQ(mouse.press_count, 0);  // reading resets the counter
}

TEST(MouseDriver, ClearCountersForgetsEarlierPresses) {
  VirtualConsole con;
  MouseDriver mouse(con);
  mouse.Reset();
  con.Mouse().Press(0, 5, 5);
  con.Mouse().Release(0, 5, 5);
  // This button stays down while the counters are cleared; its press is forgotten all the same.
  con.Mouse().Press(1, 5, 5);
  mouse.ClearCounters();
  mouse.PressInfo(0);
  EXPECT_EQ(mouse.press_count, 0);
  mouse.PressInfo(1);
  EXPECT_EQ(mouse.press_count, 0);
  con.Mouse().Press(0, 6, 6);
  mouse.PressInfo(0);
  EXPECT_EQ(mouse.press_count, 1);
}

}  // namespace
}  // namespace sk::console
