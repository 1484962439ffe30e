#pragma once
// A window smaller than the 80 x 25 grid: the notice shown instead of the grid,
// wrapped to the window, and the request that asks the terminal to grow.
#include <string>
#include <vector>

namespace sk::platform::term {

// The notice for a window of `cols` x `rows`, in lines of at most `cols`
// characters, broken at blanks where a line would be too long.
std::vector<std::string> TooSmallNotice(int cols, int rows);

// The xterm window-size request (CSI 8 ; rows ; cols t) for a window at least
// 80 x 25 and never smaller than it is; empty when the window is big enough.
std::string WindowSizeRequest(int cols, int rows);

}  // namespace sk::platform::term
