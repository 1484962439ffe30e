#pragma once
// The game's command line in words. Switches start with "-" (or "/"), in any case,
// and may follow each other without blanks ("-H-M"); -B, -T, -C, -D, -F and -U
// carry their value directly after the letter (-B12, -UDRAGONS). -U takes the rest
// of its word, so "-H-USCI-FI" is -H and the tile set SCI-FI.
#include <string>
#include <string_view>
#include <vector>

namespace sk::tools {

struct GameOption {
  std::string word;     // the switch as given, upper case ("-B12")
  std::string meaning;  // in words ("Play board #12")
};

struct GameRequest {
  std::vector<GameOption> options;
  std::string tile_set;  // from the last -U; empty for the game's own tile set
};

GameRequest ReadGameOptions(const std::vector<std::string>& words);

// The statistics file a name given to SCORVEX stands for: the name in upper case,
// with ".STA" added when its last component has no extension ("TESSTATS" is
// TESSTATS.STA, "SCORES.TXT" stays as it is).
std::string StatisticsFileName(std::string_view name);

// "Blue", "Light Red", ... for the PC colour numbers 0-15; empty otherwise.
std::string PcColourName(int number);

}  // namespace sk::tools
