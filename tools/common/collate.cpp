/*
 * Orders text lines by a key cut from each one, and splits DOS text into such lines. SortLines
 * takes both keys through SortKey at each comparison, as views into the lines, and KeyLess
 * compares them by Rank.
 */
#include "common/collate.h"

#include <algorithm>
#include <cctype>

namespace sk::tools {

namespace {

// Adding 1 to the other characters keeps rank 0 for "." alone, even against a NUL character.
unsigned Rank(char c) {
  auto u = static_cast<unsigned char>(c);
  if (c == '.') return 0;
  return 1u + static_cast<unsigned>(std::toupper(u));
}

}  // namespace

std::string_view SortKey(std::string_view line, size_t column) {
  size_t from = column > 0 ? column - 1 : 0;
  return from >= line.size() ? std::string_view{} : line.substr(from);
}

bool KeyLess(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    unsigned ra = Rank(a[i]), rb = Rank(b[i]);
    if (ra != rb) return ra < rb;
  }
  return a.size() < b.size();
}

void SortLines(std::vector<std::string>& lines, size_t column, bool reverse) {
  std::stable_sort(lines.begin(), lines.end(), [&](const std::string& x, const std::string& y) {
    std::string_view kx = SortKey(x, column), ky = SortKey(y, column);
    // Swapping the arguments instead of negating the result keeps equal keys equal, which the
    // stable order relies on.
    return reverse ? KeyLess(ky, kx) : KeyLess(kx, ky);
  });
}

std::vector<std::string> SplitDosText(std::string_view text) {
  size_t z = text.find('\x1a');
  if (z != std::string_view::npos) text = text.substr(0, z);
  std::vector<std::string> lines;
  size_t i = 0;
  // Text that ends in LF leaves i at the size, so "A\n" gives one line, not a second empty one.
  while (i < text.size()) {
    size_t nl = text.find('\n', i);
    size_t end = nl == std::string_view::npos ? text.size() : nl;
    std::string_view line = text.substr(i, end - i);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    if (nl == std::string_view::npos) break;
    i = nl + 1;
  }
  return lines;
}

}  // namespace sk::tools
