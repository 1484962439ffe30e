#include <gtest/gtest.h>

#include "console/ui.h"

namespace sk::console {
namespace {

TEST(ColourMap, ColourDisplayIsTheIdentityWithColouredAccents) {
  const ColourMap map = BuildColourMap(true);
  for (int i = 0; i < 32; ++i) EXPECT_EQ(map[i], i) << "entry " << i;
  EXPECT_EQ(map.accent1, 12);
  EXPECT_EQ(map.accent2, 14);
  EXPECT_EQ(map.accent3, 4);
}

TEST(ColourMap, MonochromeFoldsOntoFourColoursWithTheTwoOverrides) {
  // Folding: 1-8 black (7 stays white), 9-16 bright white, 17-24 blinking white,
  // 25-30 blinking bright white; then 3 becomes white and 12 black.
  const int expected[32] = {0,  0,  0,  7,  0,  0,  0,  7,  0,  15, 15, 15, 0,  15, 15, 15,
                            15, 23, 23, 23, 23, 23, 23, 23, 23, 31, 31, 31, 31, 31, 31, 31};
  const ColourMap map = BuildColourMap(false);
  for (int i = 0; i < 32; ++i) EXPECT_EQ(map[i], expected[i]) << "entry " << i;
  EXPECT_EQ(map.accent1, 7);
  EXPECT_EQ(map.accent2, 0);
  EXPECT_EQ(map.accent3, 7);
}

}  // namespace
}  // namespace sk::console
