// The text of a list line, and the letter search walk.
#include <string>

#include "browser/browse.h"
#include "platform/dos/dos_names.h"

namespace sk::browser {

namespace {

std::string RightAlign(const std::string& text, size_t width) {
  if (text.size() >= width) return text.substr(text.size() - width);
  return std::string(width - text.size(), ' ') + text;
}

}  // namespace

bool HasName(const TileEntry& entry) {
  return entry.name.find_first_not_of(' ') != std::string::npos;
}

std::string ListLine(const TileEntry& entry) {
  if (!entry.has_arg && entry.number.empty() && entry.name.empty()) return std::string(18, ' ');
  const char flag = entry.has_arg ? '*' : ' ';
  return std::string(" ") + flag + " " + RightAlign(entry.number, 3) + "  " +
         dos::Fit(entry.name, 8) + "  ";
}

Position FindLetter(const TileIndex& index, int letter) {
  Position remembered;
  for (int i = 1; i <= index.count; ++i) {
    const std::string& name = index.At(i).name;
    const int first = name.empty() ? 0 : static_cast<unsigned char>(name[0]);
    const Position here{(i - 1) / kWindowLines, (i - 1) % kWindowLines + 1};
    if (i == 1 || first < letter) remembered = here;
    // The game's own set never answers for its initial ("T"); the archive's sets do.
    if (i > 1 && first == letter) return here;
  }
  return remembered;
}

}  // namespace sk::browser
