#pragma once
// Parameter files: the option table, the parameter line, the selection screen,
// the option editor, the colour screen and the statistics command.
#include <string>
#include <string_view>

#include "core/program.h"

namespace sk::params {

// The built-in option table, colour names and colour remap row.
void LoadBuiltInTables(Program& p);
void ResetOptions(Program& p);  // site 16000

std::string SwitchValue(size_t position, std::string_view line);  // position 0-based
void ReadParameterLine(Program& p, std::string_view line);
std::string WriteParameterLine(const Program& p);

Entry ParamSelection(Program& p);
Entry OptionEditor(Program& p);  // site 7300

}  // namespace sk::params
