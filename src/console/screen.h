#pragma once
// Framed boxes, the title box, the key bar and their labels.
#include <array>
#include <string>
#include <string_view>

#include "console/ui.h"

namespace sk::console {

// Box styles: 0 blank, 1 single line, 2 double line.
void DrawBox(Ui& ui, int top, int left, int bottom, int right, int style, int background,
             int foreground);
void DrawTitleBox(Ui& ui);
std::string UnscrambleText();           // the 14 characters of row 4 of the title box
extern const char* const kVersionLine;  // 13 characters, row 3 of the title box
void DrawKeyLabel(Ui& ui, int column, std::string_view label);
// The words of the two sort orders: [0] "Name", [1] "Date".
inline constexpr std::array<const char*, 2> kSortWords{"Name", "Date"};
// The word of the F3 label, the order F3 switches to: sort word 2 ("Date") in name
// order (2), sort word 1 ("Name") in date order (1).
constexpr const char* SortKeyWord(int sort_order) { return kSortWords[sort_order == 1 ? 0 : 1]; }
std::string SortKeyLabel(std::string_view sort_word);  // "F3" + the dot + "Sort " + the word
// The F2-F5 labels; the F3 label names `sort_word`; "Log" only while logging.
void DrawKeyBar(Ui& ui, std::string_view sort_word, bool logging);

}  // namespace sk::console
