// Filling the in-memory tile index from the lines of TILE.TBL.
#include <string>

#include "archive/index.h"

namespace sk::archive {

namespace {

constexpr int kWindowLines = 15;

}  // namespace

std::string DisplayNumber(int n) {
  std::string digits = std::to_string(n);
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), ' ');
  return digits;
}

void SeedIndex(TileIndex& index, bool builtin_arg) {
  for (TileEntry& e : index.entries) e = TileEntry{};
  index.entries[0] = TileEntry{builtin_arg, DisplayNumber(1), "Tessarin", "999999"};
  index.count = 1;
  index.last_window = 0;
  index.sets_found = 0;
}

void AddTableLines(TileIndex& index, const std::vector<std::string>& table_lines) {
  int position = (index.count - 1) % kWindowLines + 1;  // within the last window
  for (const std::string& line : table_lines) {
    if (line.empty()) continue;
    // The name runs from column 2 up to the first "." (every line the rebuild
    // writes holds one); a line without a name is not a tile set.
    const size_t dot = line.find('.', 1);
    if (dot == std::string::npos || dot == 1) continue;
    std::string name = line.substr(1, dot - 1);
    if (name.find("TESSARIN") != std::string::npos) continue;
    ++index.sets_found;
    if (index.count >= kMaxEntries) continue;  // counted, so that the user is told
    ++index.count;
    if (++position > kWindowLines) {
      ++index.last_window;
      position = 1;
    }
    std::string date = line.size() > 14 ? line.substr(14, 6) : std::string();
    index.Mutable(index.count) =
        TileEntry{line[0] == '*', DisplayNumber(index.count), std::move(name), std::move(date)};
  }
}

std::string LeftOutNotice(const TileIndex& index) {
  const int listed = index.count - 1;
  if (index.sets_found <= listed) return {};
  return std::to_string(listed) + " of " + std::to_string(index.sets_found) +
         " tile sets are listed (the list holds " + std::to_string(kMaxEntries) + ")";
}

void FillIndex(TileIndex& index, bool builtin_arg, const std::vector<std::string>& table_lines) {
  SeedIndex(index, builtin_arg);
  AddTableLines(index, table_lines);
}

}  // namespace sk::archive
