#pragma once
// Highlighted prompts and the message box.
#include <string_view>

#include "console/ui.h"

namespace sk::console {

void PrintHighlighted(Ui& ui, int highlight_colour, std::string_view text, int plain_colour);
void ShowMessage(Ui& ui, std::string_view message);  // row 21 from column 38
void ClearMessageLine(Ui& ui);                       // row 22, columns 4 to 77
// The warning for a parameter file whose first line is blank: a tone, then on row
// 22 from column 4, with the mouse cursor hidden, "{" + `braced` + "} file has no
// parameters on line one:  will use defaults!" (`braced` in entry 27, the rest in
// entry 15), and a pause of 5 seconds that a key ends early. The line stays.
void WarnNoParameters(Ui& ui, std::string_view braced);

}  // namespace sk::console
