// The option table as the program starts with it, resetting it to "nothing set",
// and the colour names.
#include <array>

#include "core/failure.h"
#include "core/sites.h"
#include "params/params.h"

namespace sk::params {

namespace {

constexpr std::array<const char*, 16> kColourNames{
    "Black",     "Blue",          "Green",  "Cyan",        "Red",         "Magenta",
    "Brown",     "White",         "Gray",   "Light Blue",  "Light Green", "Light Cyan",
    "Light Red", "Light Magenta", "Yellow", "Bright White"};

}  // namespace

void LoadOptionTable(Program& p) {
  for (size_t i = 0; i < kOptions.size(); ++i) {
    p.params.options[i].sw = kOptions[i].sw;
    TurnOff(p.params.options[i]);
  }
}

std::string ColourName(int n) {
  if (n < 0 || n > 15) return std::string(16, '\xFA');
  std::string name = kColourNames[static_cast<size_t>(n)];
  name.resize(16, '\xFA');  // padded with middle dots, cut to 16
  return name;
}

void ResetOptions(Program& p) {
  SiteScope scope(p.site, kSiteResetOptions);
  for (auto& row : p.params.options) TurnOff(row);
  p.params.options[kRowColour].sw.clear();
  p.params.background_colour = 0;
  p.params.mouse_colour = 0;
}

}  // namespace sk::params
