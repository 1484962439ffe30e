// The program's own command line: whole-word switches in either case, the help and
// version words, and every other word refused.
#include "startup/command_words.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace sk::startup {
namespace {

using Action = CommandWords::Action;
using Words = std::vector<std::string_view>;

struct Case {
  Words words;
  Action action;
  // The refused word for a kRefuse row and the switch line for a kRun row; kHelp and kVersion rows
  // compare the action alone.
  const char* refused_or_switches;
};

TEST(CommandWords, WholeWordSwitchesHelpVersionAndRefusals) {
  // Order matters between words: `--version` before `--bogus` is expected to give kVersion, but
  // `--bogus` before `--help` is refused, with `--bogus` as the word reported. Two switch words
  // come back in upper case with one blank between them, so /M and /z give "/M /Z", while /Z/m
  // stays one word.
  const Case cases[] = {
      {{}, Action::kRun, ""},
      {{"/z"}, Action::kRun, "/Z"},
      {{"/M", "/z"}, Action::kRun, "/M /Z"},
      {{"/Z/m"}, Action::kRun, "/Z/M"},
      {{"--help"}, Action::kHelp, ""},
      {{"-h"}, Action::kHelp, ""},
      {{"/?"}, Action::kHelp, ""},
      {{"/Z", "--version"}, Action::kVersion, ""},
      {{"--version", "--bogus"}, Action::kVersion, ""},
      {{"--bogus"}, Action::kRefuse, "--bogus"},
      {{"/Z", "--bogus", "--help"}, Action::kRefuse, "--bogus"},
      {{"/ZM"}, Action::kRefuse, "/ZM"},
      {{"/home/u/zips/tiles"}, Action::kRefuse, "/home/u/zips/tiles"},
      {{"x/zy"}, Action::kRefuse, "x/zy"},
      {{"/Z/"}, Action::kRefuse, "/Z/"},
      {{"/"}, Action::kRefuse, "/"},
      {{""}, Action::kRefuse, ""},
      {{"-help"}, Action::kRefuse, "-help"},
      {{"--HELP"}, Action::kRefuse, "--HELP"},
      {{"-v"}, Action::kRefuse, "-v"},
  };
  for (const auto& c : cases) {
    std::string label;
    // The brackets tell no words, an empty label, from one empty word, shown as [].
    for (std::string_view w : c.words) label += "[" + std::string(w) + "]";
    const CommandWords got = ReadCommandWords(c.words);
    EXPECT_EQ(got.action, c.action) << label;
    if (c.action == Action::kRefuse) {
      EXPECT_EQ(got.refused, c.refused_or_switches) << label;
    } else if (c.action == Action::kRun) {
      EXPECT_EQ(got.switches, c.refused_or_switches) << label;
    }
  }
}

TEST(CommandWords, ASwitchIsAWholeWordOfTheSwitchLine) {
  struct Line {
    const char* line;
    bool z, m;
  };
  // A letter counts when a slash stands before it and a blank, another slash or the end follows:
  // "/Z/M" has both, but the Z in "/ZM" and "C:/ZIPS" runs on into another letter.
  const Line lines[] = {
      {"", false, false},     {"/Z", true, false},   {"/M", false, true},
      {"/M /Z", true, true},  {"/Z/M", true, true},  {"/ZM", false, false},
      {"X/ZY", false, false}, {"/ Z", false, false}, {"C:/ZIPS /M", false, true},
  };
  for (const auto& l : lines) {
    EXPECT_EQ(HasSwitch(l.line, 'Z'), l.z) << l.line;
    EXPECT_EQ(HasSwitch(l.line, 'M'), l.m) << l.line;
  }
}

}  // namespace
}  // namespace sk::startup
