// The one rule for a text that goes into a command line as a single word.
#include "platform/shell/command_word.h"

#include <gtest/gtest.h>

namespace sk::shell {
namespace {

TEST(CommandWord, OneWordThatRedirectsNothing) {
  const struct {
    const char* text;
    const char* also_refused;
    bool fits;
  } cases[] = {
      {"C:\\GAMES\\", "", true},
      {"  C:\\GAMES\\  ", "", true},  // blanks at the ends are trimmed
      {"", "", true},                 // nothing at all splits nothing
      {"   ", "", true},
      {"C:\\MY DIR\\", "", false},   // a blank inside splits the word
      {"C:\\MY\tDIR\\", "", false},  // so does a tab, for the interpreter
      {"\tC:\\GAMES\\", "", false},  // which is no blank to trim
      {"A>B", "", false},
      {"A<B", "", false},
      {"A|B", "", false},
      {">", "", false},
      // each caller's own refusals come on top
      {"STATS-1", "", true},
      {"STATS-1", "-", false},
      {"C:\\*\\", "*?\"", false},
      {"C:\\\"X\"\\", "*?\"", false},
      {"C:\\GAMES\\", "*?\"", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FitsOneCommandWord(c.text, c.also_refused), c.fits)
        << '"' << c.text << "\" also refusing \"" << c.also_refused << '"';
}

}  // namespace
}  // namespace sk::shell
