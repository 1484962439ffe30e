#pragma once
// Highlighted prompts and the message box.
#include <string_view>

#include "console/ui.h"

namespace sk::console {

void PrintHighlighted(Ui& ui, int highlight_colour, std::string_view text, int plain_colour);
void ShowMessage(Ui& ui, std::string_view message);  // row 21 from column 38
void ClearMessageLine(Ui& ui);                       // row 22, columns 4 to 77

}  // namespace sk::console
