// The notice of a window too small for the grid, and the request to grow.
#include <gtest/gtest.h>

#include "platform/term/small_window.h"

namespace {

using sk::platform::term::TooSmallNotice;
using sk::platform::term::WindowSizeRequest;

// Undoes the wrapping with one space per break, so the result matches the unwrapped sentence only
// if each break replaced exactly one space.
std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const auto& l : lines) all += (all.empty() ? "" : " ") + l;
  return all;
}

TEST(SmallWindow, NoticeNamesTheSizeAndTheWayOutWrappedToTheWindow) {
  const auto whole = [](int cols) {
    return "SELKORAN needs a window of at least 80 x 25; this one is " + std::to_string(cols) +
           " x 24. Make the window larger to go on, or press Esc to end SELKORAN.";
  };
  // The first line stops at 74 characters because a space and "window" would make it 81.
  EXPECT_EQ(TooSmallNotice(80, 24),
            (std::vector<std::string>{
                "SELKORAN needs a window of at least 80 x 25; this one is 80 x 24. Make the",
                "window larger to go on, or press Esc to end SELKORAN."}));
  // Nine columns just hold the longest word, "SELKORAN." with its full stop, so no width here
  // forces a cut.
  for (int cols : {80, 40, 20, 9}) {
    SCOPED_TRACE(cols);
    const auto lines = TooSmallNotice(cols, 24);
    for (const auto& l : lines) {
      EXPECT_LE(l.size(), static_cast<size_t>(cols));
      EXPECT_FALSE(l.empty());
      EXPECT_NE(l.front(), ' ');
    }
    EXPECT_EQ(Joined(lines), whole(cols));
  }
  // A word longer than the window is cut, nothing is lost.
  std::string cut;
  // Pieces are appended without spaces, since Joined would put one inside a cut word. Finding
  // "Esc", near the end of the text, also shows that the notice is not shortened to the 3 rows.
  for (const auto& l : TooSmallNotice(4, 3)) {
    EXPECT_LE(l.size(), 4u);
    cut += l;
  }
  EXPECT_NE(cut.find("SELKORAN"), std::string::npos);
  EXPECT_NE(cut.find("Esc"), std::string::npos);
}

// Each dimension is raised separately: 60 x 50 keeps its 50 rows and asks for 80 columns. The
// sequence gives rows before columns, and is empty when both suffice.
TEST(SmallWindow, RequestGrowsToTheGridAndNeverShrinks) {
  struct Case {
    int cols, rows;
    std::string request;
  } cases[] = {
      {80, 24, "\x1b[8;25;80t"},
      {70, 20, "\x1b[8;25;80t"},
      {120, 24, "\x1b[8;25;120t"},
      {60, 50, "\x1b[8;50;80t"},
      {80, 25, ""},
      {200, 60, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cols << " x " << c.rows);
    EXPECT_EQ(WindowSizeRequest(c.cols, c.rows), c.request);
  }
}

}  // namespace
