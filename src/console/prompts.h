#pragma once
// Highlighted prompts and the message box.
#include <string_view>

#include "console/ui.h"

namespace sk::console {

void PrintHighlighted(Ui& ui, int highlight_colour, std::string_view text, int plain_colour);
void ShowMessage(Ui& ui, std::string_view message);  // row 21 from column 38
void ClearMessageLine(Ui& ui);                       // row 22, columns 4 to 77
// A notice on the message line (row 22 from column 4, entry 15 on entry 0) for
// kNoticeSeconds, which a key ends early (the key stays waiting); then the screen
// is exactly as it was before.
inline constexpr double kNoticeSeconds = 4;
void ShowNotice(Ui& ui, std::string_view text);
// "Unable to find: " (entry 15 on entry 0, after a tone) and the name (entry 27 on
// entry 0) on row 22 from column 4, the rest of the row up to column 77 blanked,
// then a pause of 4 seconds that a key ends early. The message and its colours
// stay, and the mouse cursor is left as it is: callers hide it first.
void ShowUnableToFind(Ui& ui, std::string_view name);
// The same with "Access denied: ": the file is there but may not be read.
void ShowAccessDenied(Ui& ui, std::string_view name);
// The warning for a parameter file whose first line is blank: a tone, then on row
// 22 from column 4, with the mouse cursor hidden, "{" + `braced` + "} file has no
// parameters on line one:  will use defaults!" (`braced` in entry 27, the rest in
// entry 15), and a pause of 5 seconds that a key ends early. The line stays.
void WarnNoParameters(Ui& ui, std::string_view braced);
// A program's own words about a failure: a tone (440 Hz, 3 ticks), then the text (cut to the 74
// columns) in entry 14 on entry 0 on row 22 from column 4, with the mouse cursor
// hidden, and a pause of 4 seconds that a key ends early. The line stays.
void ShowToolWords(Ui& ui, std::string_view words);

}  // namespace sk::console
