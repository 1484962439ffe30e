#pragma once
// Parameter files: the option table, the parameter line, the selection screen,
// the option editor, the colour screen and the statistics command.
#include <string>
#include <string_view>

#include "core/program.h"

namespace sk::params {

// Rows of the option table (0-based indexes into Program::options).
inline constexpr size_t kRowBoard = 7;    // H "Play Board #", carries a value
inline constexpr size_t kRowTime = 8;     // I "Time (30 Max)", carries a value
inline constexpr size_t kRowColour = 9;   // J "Color", switch cell = colour switch text
inline constexpr size_t kRowStatFile = 10;  // K "Stat File", carries a value

// The built-in option table, colour names and colour remap row.
void LoadBuiltInTables(Program& p);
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

// The screen colour in which the colour screen shows game colour `n`. Numbers
// outside 0..15 have no entry and show as 0 (black).
int RemapColour(const Program& p, int n);

Entry ParamSelection(Program& p);
Entry OptionEditor(Program& p);  // site 7300

// The background and mouse colour screen; returns the background switch text,
// one space and the mouse switch text.
std::string ColourScreen(Program& p);

// The statistics command (F4 of the editor): kOptionEditor when backed out of,
// else kSetupScreen after the statistics program has run.
Entry StatisticsCommand(Program& p);  // site 7300

}  // namespace sk::params
