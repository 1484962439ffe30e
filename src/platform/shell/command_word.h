#pragma once
// The one rule for text that goes into a DOS command line as a single word.
#include <string_view>

namespace sk::shell {

// Whether `text` can stand in a command line as one word that redirects nothing:
// once the blanks at its ends are trimmed, it holds no blank or tab (either ends a
// word), none of < > | (redirection and pipe), and none of `also_refused`, which
// each caller fills with what its own use cannot take.
bool FitsOneCommandWord(std::string_view text, std::string_view also_refused = {});

}  // namespace sk::shell
