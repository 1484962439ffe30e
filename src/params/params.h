#pragma once
// Parameter files: the option table, the parameter line, the selection screen,
// the option editor, the colour screen and the statistics command.
#include <array>
#include <string>
#include <string_view>

#include "core/program.h"

namespace sk::params {

// Rows of the option table (0-based indexes into ParamsState::options and kOptions).
inline constexpr size_t kRowBoard = 7;      // H "Play Board #", carries a value
inline constexpr size_t kRowTime = 8;       // I "Time (30 Max)", carries a value
inline constexpr size_t kRowColour = 9;     // J "Color", switch cell = colour switch text
inline constexpr size_t kRowStatFile = 10;  // K "Stat File", carries a value

// The option table's rows A-K: the label the editor shows and the switch the
// parameter line carries (row J's switch cell is filled in at run time).
struct BuiltInOption {
  const char* label;
  const char* sw;
};
inline constexpr std::array<BuiltInOption, 11> kOptions{{
    {"Hercules", "-H"},
    {"EGA", "-E"},
    {"Mono EGA", "-L"},
    {"Laptop", "-LI"},
    {"No Title", "-N"},
    {"Use Mouse", "-M"},
    {"No Y/N Prompt", "-Y"},
    {"Play Board #", "-B"},
    {"Time (30 Max)", "-T"},
    {"Color", ""},
    {"Stat File", "-F"},
}};
static_assert(kOptions.size() == std::tuple_size_v<decltype(ParamsState::options)>);

// Every switch cell from the built-in table, nothing set.
// ".ARG" or ".PRM" (empty while unset): what the tile set's name takes.
constexpr const char* Extension(ParamFileKind kind) {
  return kind == ParamFileKind::kArg ? ".ARG" : kind == ParamFileKind::kPrm ? ".PRM" : "";
}

void LoadOptionTable(Program& p);
// An option off, and so without a value.
inline void TurnOff(OptionRow& row) {
  row.on = false;
  row.value.clear();
}
// The value read for a row that takes one turns it on; nothing, or a value of
// "0", leaves it off.
inline void SetValue(OptionRow& row, const std::string& value) {
  if (value.empty() || value == "0") return;
  row.on = true;
  row.value = value;
}
void ResetOptions(Program& p);  // site 16000

std::string SwitchValue(size_t position, std::string_view line);  // position 0-based
void ReadParameterLine(Program& p, std::string_view line);
std::string WriteParameterLine(const Program& p);

// Where a switch counts as present in an upper-cased line (0-based), or npos.
// "-L" (Mono EGA) is not found inside "-LI" (Laptop): an "-L" followed by "I"
// belongs to the Laptop switch.
size_t FindSwitch(std::string_view line, std::string_view sw);

// Not empty after trimming, one optional leading "-", then only digits (at least one).
bool IsIntegerText(std::string_view text);
// The value of an integer text, saturated to the int range.
int IntegerValue(std::string_view text);
// The decimal number a text begins with, rounded (0 when it begins with none),
// saturated to the int range.
int LeadingNumber(std::string_view text);

// The screen colour in which the colour screen shows game colour `n`: game
// colours 2 and 8 look black in the game, 10 looks green. Numbers outside 0..15
// have no entry and show as 0 (black).
inline constexpr std::array<int, 16> kColourRemap{0, 1, 0, 3,  4,  5,  6,  7,
                                                  0, 9, 2, 11, 12, 13, 14, 15};
constexpr int RemapColour(int n) {
  return n < 0 || n > 15 ? 0 : kColourRemap[static_cast<size_t>(n)];
}

// The name of screen colour `n` (0-15) as the colour screen lists it: padded with
// middle dots to 16 characters (16 dots for a number outside 0..15).
std::string ColourName(int n);

Entry ParamSelection(Program& p);
Entry OptionEditor(Program& p);  // site 7300

// The background and mouse colour screen; returns the background switch text,
// one space and the mouse switch text.
std::string ColourScreen(Program& p);

// The statistics command (F4 of the editor): kOptionEditor when backed out of,
// else kSetupScreen after the statistics program has run.
Entry StatisticsCommand(Program& p);  // site 7300

}  // namespace sk::params
