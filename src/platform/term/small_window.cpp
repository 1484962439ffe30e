/*
 * Wraps one message greedily to the window's width, and requests a size that raises only the
 * dimensions that fall short.
 */
#include "platform/term/small_window.h"

#include <algorithm>

#include "platform/screen/text_grid.h"

namespace sk::platform::term {

std::vector<std::string> TooSmallNotice(int cols, int rows) {
  const std::string msg = "SELKORAN needs a window of at least 80 x 25; this one is " +
                          std::to_string(cols) + " x " + std::to_string(rows) +
                          ". Make the window larger to go on, or press Esc to end SELKORAN.";
  std::vector<std::string> lines;
  // At least 1, so each pass takes a character and the loop ends.
  const size_t width = static_cast<size_t>(std::max(cols, 1));
  size_t at = 0;
  while (at < msg.size()) {
    size_t take = msg.size() - at;
    if (take > width) {
      // The search includes the blank just past the line, so at width 8 "SELKORAN" fits whole.
      const size_t blank = msg.rfind(' ', at + width);
      take = blank != std::string::npos && blank > at ? blank - at : width;
    }
    lines.push_back(msg.substr(at, take));
    at += take;
    while (at < msg.size() && msg[at] == ' ') ++at;
  }
  return lines;
}

std::string WindowSizeRequest(int cols, int rows) {
  if (cols >= kCols && rows >= kRows) return {};
  // A 100 x 20 window keeps its 100 columns and asks for 25 rows.
  return "\033[8;" + std::to_string(std::max(rows, kRows)) + ";" +
         std::to_string(std::max(cols, kCols)) + "t";
}

}  // namespace sk::platform::term
