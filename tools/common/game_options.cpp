/*
 * Turns the words of a game command line into a list of switches with their meanings, for display.
 * ReadGameOptions cuts each word into switches and hands them to Describe, which also passes a
 * tile set name back through its reference argument. Unknown switches and bad values throw
 * nothing: they stay in the list with a text that says so.
 */
#include "common/game_options.h"

#include <cctype>

#include "platform/dos/dos_names.h"

namespace sk::tools {

namespace {

// A colour value in words: "1 (Blue)", or why it is not one.
std::string ColourValue(const std::string& v) {
  if (v.empty()) return "not given";
  // The limit of two characters keeps std::stoi within range. "12" becomes "12 (Light Red)", while
  // "16" passes as digits but has no name and so gets the message.
  bool digits = v.size() <= 2;
  for (char c : v) digits = digits && std::isdigit(static_cast<unsigned char>(c));
  std::string name = digits ? PcColourName(std::stoi(v)) : "";
  if (name.empty()) return v + " (not a colour number 0-15)";
  return v + " (" + name + ")";
}

std::string Given(const std::string& v) { return v.empty() ? "not given" : v; }

GameOption Describe(const std::string& sw, std::string& tile_set) {
  // sw is upper case and starts with "-"
  std::string key = sw.substr(1);
  // Switches without a value must match the whole key, so "-M5" is no mouse switch and ends as
  // unknown. "LI" and "L" cannot be confused for the same reason.
  if (key == "H") return {sw, "Hercules display"};
  if (key == "E") return {sw, "EGA display"};
  if (key == "LI") return {sw, "Laptop display"};
  if (key == "L") return {sw, "Mono EGA display"};
  if (key == "N") return {sw, "No title screen"};
  if (key == "M") return {sw, "Use mouse"};
  if (key == "Y") return {sw, "No Y/N prompt"};
  if (key.empty()) return {sw, "Unknown option"};
  std::string v = dos::Trim(key.substr(1));
  switch (key[0]) {
    case 'B':
      return {sw, "Play board #" + Given(v)};
    case 'T':
      return {sw, "Time limit: " + Given(v) + " (30 max)"};
    case 'C':
      return {sw, "Background colour: " + ColourValue(v)};
    case 'D':
      return {sw, "Mouse colour: " + ColourValue(v)};
    case 'F':
      return {sw, "Statistics file: " + Given(v)};
    case 'U':
      // The last -U wins, even a bare one, which empties the name set by an earlier one.
      tile_set = v;
      return {sw, "Tile set: " + Given(v)};
    default:
      return {sw, "Unknown option"};
  }
}

}  // namespace

std::string PcColourName(int number) {
  // clang-format off
  static const char* const kNames[16] = {"Black",      "Blue",        "Green",      "Cyan",
                                         "Red",        "Magenta",     "Brown",      "White",
                                         "Grey",       "Light Blue",  "Light Green", "Light Cyan",
                                         "Light Red",  "Light Magenta", "Yellow",   "Bright White"};
  // clang-format on
  return number >= 0 && number < 16 ? kNames[number] : "";
}

GameRequest ReadGameOptions(const std::vector<std::string>& words) {
  GameRequest req;
  for (const std::string& word : words) {
    if (word.empty()) continue;
    std::string upper = dos::ToUpper(word);
    if (upper[0] == '/') upper[0] = '-';
    if (upper[0] != '-') {
      // The word is listed here as typed, not in upper case.
      req.options.push_back({word, "Not an option"});
      continue;
    }
    // one switch per "-"; -U takes the rest of the word, as a tile set name may hold "-"
    size_t i = 0;
    while (i < upper.size()) {
      // The search starts at i + 1 to pass over the switch's own "-". In "-B12-M" it finds 4,
      // which gives "-B12", and the next round starts at 4 and takes "-M" to the end.
      size_t next = upper.compare(i, 2, "-U") == 0 ? std::string::npos : upper.find('-', i + 1);
      std::string sw = upper.substr(i, next == std::string::npos ? std::string::npos : next - i);
      req.options.push_back(Describe(sw, req.tile_set));
      if (next == std::string::npos) break;
      i = next;
    }
  }
  return req;
}

std::string StatisticsFileName(std::string_view name) {
  std::string dos_name = dos::ToUpper(name);
  // Only the last component is searched, so a dot in a folder name does not count as an extension.
  // The view into dos_name is done with before the append, which may move the text.
  if (dos::LastComponent(dos_name).find('.') == std::string_view::npos) dos_name += ".STA";
  return dos_name;
}

}  // namespace sk::tools
