#pragma once
// Framed boxes, the title box, the key bar and their labels.
#include <string>
#include <string_view>

#include "console/ui.h"

namespace sk::console {

// A blank box is the background colour only: no frame, nothing inside.
enum BoxStyle { kBlankBox, kSingleBox, kDoubleBox };

void DrawBox(Ui& ui, int top, int left, int bottom, int right, BoxStyle style, int background,
             int foreground);
void DrawTitleBox(Ui& ui);
std::string UnscrambleText();           // the 14 characters of row 4 of the title box
extern const char* const kVersionLine;  // 13 characters, row 3 of the title box
void DrawKeyLabel(Ui& ui, int column, std::string_view label);
std::string SortKeyLabel(std::string_view sort_word);  // "F3" + the dot + "Sort " + the word
// The F2-F5 labels; the F3 label names `sort_word`; "Log" only while logging.
void DrawKeyBar(Ui& ui, std::string_view sort_word, bool logging);

}  // namespace sk::console
