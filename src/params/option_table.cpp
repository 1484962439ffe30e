// The option table, the colour names and the colour remap row as the program
// starts with them, and resetting the table to "nothing set".
#include <array>

#include "core/failure.h"
#include "core/sites.h"
#include "params/params.h"

namespace sk::params {

namespace {

struct BuiltInOption {
  const char* label;
  const char* sw;
};

constexpr std::array<BuiltInOption, 11> kOptions{{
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

constexpr std::array<const char*, 16> kColourNames{
    "Black", "Blue",       "Green",       "Cyan",       "Red",       "Magenta",
    "Brown", "White",      "Gray",        "Light Blue", "Light Green", "Light Cyan",
    "Light Red", "Light Magenta", "Yellow", "Bright White"};

// Game colours 2 and 8 look black in the game, 10 looks green.
constexpr std::array<int, 16> kRemap{0, 1, 0, 3, 4, 5, 6, 7, 0, 9, 2, 11, 12, 13, 14, 15};

}  // namespace

void LoadBuiltInTables(Program& p) {
  for (size_t i = 0; i < kOptions.size(); ++i) {
    p.options[i].label = kOptions[i].label;
    p.options[i].sw = kOptions[i].sw;
    p.options[i].value = "0";
  }
  for (size_t i = 0; i < kColourNames.size(); ++i) {
    std::string name = kColourNames[i];
    name.resize(16, '\xFA');  // padded with middle dots, cut to 16
    p.colour_names[i] = name;
  }
  p.colour_remap = kRemap;
}

void ResetOptions(Program& p) {
  SiteScope scope(p.site, kSiteResetOptions);
  for (auto& row : p.options) row.value = "0";
  p.options[kRowColour].sw.clear();
  p.background_colour = 0;
  p.mouse_colour = 0;
}

int RemapColour(const Program& p, int n) {
  if (n < 0 || n > 15) return 0;
  return p.colour_remap[static_cast<size_t>(n)];
}

}  // namespace sk::params
