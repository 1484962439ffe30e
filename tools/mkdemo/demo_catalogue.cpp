#include "demo_catalogue.h"

#include <cstdint>
#include <cstdio>

namespace sk::mkdemo {

namespace {

struct Named {
  const char* name;
  const char* title;
  const char* arg;  // nullptr: no argument file
};

// A few with argument files of every kind: several options, colours, a board and a
// time, a statistics file, an empty first line (the game then uses its defaults)
// and a line naming a tile set of its own with -U (which the manager passes over).
constexpr Named kNamed[] = {
    {"ABACUS", "Beads of the Abacus", nullptr},
    {"ANIMALS", "Animals of the Field", "-M -B4"},
    {"ARROWS", "Arrows and Quivers", nullptr},
    {"BAMBOO", "Bamboo Grove", nullptr},
    {"BIRDS", "Birds of Passage", "-T30 -FBIRDS"},
    {"CASTLES", "Castles on the Hill", nullptr},
    {"CATS", "Cats at Rest", nullptr},
    {"CIRCLES", "Circles and Rings", nullptr},
    {"CLOCKS", "Clocks and Hours", nullptr},
    {"CORAL", "Coral Reef", nullptr},
    {"CRYSTALS", "Crystals", "-E -M"},
    {"DOMINO", "Domino Faces", nullptr},
    {"DRAGONS", "Dragons of the Four Winds", "-M -B12 -T20"},
    {"FANS", "Paper Fans", nullptr},
    {"FISH", "Fish of the Deep", nullptr},
    {"FLOWERS", "Flowers of the Year", "-N -Y"},
    {"GEMS", "Gems and Jewels", nullptr},
    {"GLYPHS", "Old Glyphs", nullptr},
    {"HORSES", "Horses Running", nullptr},
    {"KEYS", "Keys and Locks", nullptr},
    {"KITES", "Kites in the Wind", nullptr},
    {"KNIGHTS", "Knights and Squires", "-LI -M -Y"},
    {"LANTERNS", "Paper Lanterns", nullptr},
    {"LETTERS", "Letters A to Z", nullptr},
    {"MAPLE", "Maple Leaves", nullptr},
    {"MASKS", "Masks of the Theatre", nullptr},
    {"MOONS", "Phases of the Moon", nullptr},
    {"NUMBERS", "Numbers One to Nine", nullptr},
    {"OAK", "Oak and Acorn", nullptr},
    {"ORIGAMI", "Folded Paper", nullptr},
    {"PINES", "Pines in Snow", nullptr},
    {"PLANETS", "Planets and Stars", "-C4 -D15 -M"},
    {"RUNES", "Runes of the North", ""},
    {"SEASONS", "The Four Seasons", "-E -M -C1 -D14"},
    {"SHELLS", "Shells of the Shore", nullptr},
    {"SHIPS", "Ships at Sea", "-M -UCASTLES"},
    {"STARS", "Star Signs", nullptr},
    {"TEAPOTS", "Teapots", nullptr},
    {"TRAINS", "Steam Trains", nullptr},
    {"WINDS", "The Winds", "-H -B3"},
    {"ZODIAC", "Zodiac", "-L -N -B7"},
};

constexpr int kNamedCount = static_cast<int>(sizeof kNamed / sizeof kNamed[0]);

uint32_t Hash(const std::string& s) {
  uint32_t h = 2166136261u;
  for (unsigned char c : s) h = (h ^ c) * 16777619u;
  return h;
}

}  // namespace

int CatalogueSize() { return kNamedCount; }

std::vector<DemoSet> Catalogue(int count) {
  std::vector<DemoSet> sets;
  for (int i = 0; i < count; ++i) {
    DemoSet s;
    if (i < kNamedCount) {
      s.name = kNamed[i].name;
      s.title = kNamed[i].title;
      if (kNamed[i].arg) s.arg = kNamed[i].arg;
    } else {
      char name[16];
      std::snprintf(name, sizeof name, "TILE%04d", (i + 1) % 10000);
      s.name = name;
      s.title = "Numbered Set " + std::to_string(i + 1);
      if (i % 7 == 0) s.arg = "-M -B" + std::to_string(i % 50);
    }
    // Spread over 1990-1999, months and days stepping at different rates.
    s.year = 1990 + (i * 7) % 10;
    s.month = 1 + (i * 5) % 12;
    s.day = 1 + (i * 11) % 28;
    s.hour = 9 + i % 9;
    s.minute = (i * 13) % 60;
    sets.push_back(std::move(s));
  }
  return sets;
}

std::string TileSetFile(const DemoSet& set) {
  // 36 tiles, each a picture of 4 rows of 6 characters drawn from the name's hash.
  static constexpr char kInk[] = " .:+*o#=";
  std::string out =
      "TESSARIN TILE SET 1\r\nNAME " + set.name + "\r\nTITLE " + set.title + "\r\nTILES 36\r\n";
  uint32_t h = Hash(set.name);
  for (int tile = 1; tile <= 36; ++tile) {
    out += "TILE " + std::to_string(tile) + "\r\n";
    for (int row = 0; row < 4; ++row) {
      std::string line;
      for (int col = 0; col < 6; ++col) {
        h = h * 1103515245u + 12345u;
        line += kInk[(h >> 16) & 7];
      }
      // Mirror each row so the pictures look drawn rather than random.
      out += line + std::string(line.rbegin(), line.rend()) + "\r\n";
    }
  }
  out += "END\r\n";
  return out;
}

std::string ArgumentFile(const DemoSet& set) {
  return set.arg.value_or("") + "\r\nArguments for the tile set " + set.name + "\r\n";
}

}  // namespace sk::mkdemo
