#pragma once
// A tile archive made through the stand-in PKZIP with chosen member dates, the
// index loaded from it through the real rebuild, and helpers to read the browser
// window off the virtual screen.
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "archive/index.h"
#include "browser/browse.h"
#include "console/screen.h"
#include "support/browse_result_print.h"
#include "support/world.h"

namespace sk::test {

struct TileSet {
  std::string name;  // base name, upper case
  std::string yymmdd = "910307";
  bool with_arg = false;
};

// Sets the host file's modification time to noon of a YYMMDD date (years 80-99
// are 19xx, 00-79 20xx), local time, as the archiver stores it.
inline void SetFileDate(const std::string& host_path, const std::string& yymmdd) {
  const int yy = std::stoi(yymmdd.substr(0, 2));
  std::tm tm{};
  tm.tm_year = (yy >= 80 ? 1900 + yy : 2000 + yy) - 1900;
  tm.tm_mon = std::stoi(yymmdd.substr(2, 2)) - 1;
  tm.tm_mday = std::stoi(yymmdd.substr(4, 2));
  tm.tm_hour = 12;
  tm.tm_isdst = -1;
  const std::time_t t = std::mktime(&tm);
  struct timespec times[2] = {{t, 0}, {t, 0}};
  utimensat(AT_FDCWD, host_path.c_str(), times, 0);
}

// Names in name order with a spread of initials (none starts with C, Q or Z).
inline std::vector<std::string> WordNames() {
  return {"ALPHA", "AMBER",  "ARROW",  "BEACH", "BIRCH",  "BLAZE", "DELTA", "DUNES",
          "EMBER", "FABLE",  "FROST",  "GLADE", "GROVE",  "HAVEN", "IVORY", "JADE",
          "KOALA", "LOTUS",  "MAPLE",  "MESA",  "NOVA",   "OASIS", "ONYX",  "PEARL",
          "PRISM", "RAVEN",  "RIVER",  "SAGE",  "SLATE",  "STONE", "TIDE",  "TULIP",
          "UMBER", "VELVET", "WILLOW", "XENON", "YARROW", "YODEL", "YUCCA"};
}

// Writes a ZIP archive of stored (uncompressed) members by hand, so that a test
// can hold member names the stand-in PKZIP would refuse to add.
struct RawMember {
  std::string name;
  std::string data;
  int year = 1991, month = 3, day = 7;
};

inline uint32_t Crc32(const std::string& data) {
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char byte : data) {
    crc ^= byte;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

inline void WriteStoredZip(const std::string& host_path, const std::vector<RawMember>& members) {
  std::string out, central;
  auto put16 = [](std::string& s, uint32_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
  };
  auto put32 = [&](std::string& s, uint32_t v) {
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
  };
  for (const RawMember& m : members) {
    const uint32_t crc = Crc32(m.data);
    const auto size = static_cast<uint32_t>(m.data.size());
    const auto date = static_cast<uint32_t>(((m.year - 1980) << 9) | (m.month << 5) | m.day);
    const uint32_t time = 12u << 11;
    const auto offset = static_cast<uint32_t>(out.size());
    const auto name_len = static_cast<uint32_t>(m.name.size());
    put32(out, 0x04034b50);
    for (uint32_t v : {20u, 0u, 0u, time, date}) put16(out, v);
    for (uint32_t v : {crc, size, size}) put32(out, v);
    put16(out, name_len);
    put16(out, 0);
    out += m.name + m.data;
    put32(central, 0x02014b50);
    for (uint32_t v : {20u, 20u, 0u, 0u, time, date}) put16(central, v);
    for (uint32_t v : {crc, size, size}) put32(central, v);
    for (uint32_t v : {name_len, 0u, 0u, 0u, 0u}) put16(central, v);
    put32(central, 0);
    put32(central, offset);
    central += m.name;
  }
  const auto central_offset = static_cast<uint32_t>(out.size());
  out += central;
  put32(out, 0x06054b50);
  const auto count = static_cast<uint32_t>(members.size());
  for (uint32_t v : {0u, 0u, count, count}) put16(out, v);
  put32(out, static_cast<uint32_t>(central.size()));
  put32(out, central_offset);
  put16(out, 0);
  std::ofstream(host_path, std::ios::binary) << out;
}

class BrowserWorld {
 public:
  BrowserWorld() : p(*w.prog) {
    w.UseBundledTools();
    p.ui.mouse.Reset();
  }

  // Builds TESSTILE.ZIP in the current directory from the sets (and `extra`
  // members, written with the default date) through the stand-in PKZIP.
  void MakeArchive(const std::vector<TileSet>& sets, const std::vector<std::string>& extra = {}) {
    const std::string stage = "stage";
    std::filesystem::remove_all(w.Host(stage));
    w.MakeDir(stage);
    for (const TileSet& s : sets) {
      w.Write(stage + "/" + s.name + ".TIL", "tiles of " + s.name + "\r\n");
      SetFileDate(w.Host(stage + "/" + s.name + ".TIL"), s.yymmdd);
      if (s.with_arg) {
        w.Write(stage + "/" + s.name + ".ARG", "-B1\r\n");
        SetFileDate(w.Host(stage + "/" + s.name + ".ARG"), s.yymmdd);
      }
    }
    for (const std::string& name : extra) w.Write(stage + "/" + name, "extra\r\n");
    w.Run("Z:\\PKZIP -A TESSTILE " + stage + "\\*.* > nul");
    std::filesystem::remove_all(w.Host(stage));
  }

  // An archive of `entries` - 1 sets, so that the index holds `entries` entries.
  void MakeArchiveOfEntries(int entries) {
    std::vector<TileSet> sets;
    const std::vector<std::string> words = WordNames();
    for (int i = 0; i < entries - 1; ++i) {
      TileSet s;
      if (i < static_cast<int>(words.size())) {
        s.name = words[static_cast<size_t>(i)];
      } else {
        char name[16];
        std::snprintf(name, sizeof name, "ZZ%04d", i);
        s.name = name;
      }
      sets.push_back(s);
    }
    MakeArchive(sets);
  }

  // What the main screen does before the browser: title box, key bar, progress
  // box, then the index load.
  void MainScreen() {
    console::DrawTitleBox(p.ui);
    console::DrawKeyBar(p.ui, SortKeyWord(p.index.sort_order), p.log.enabled);
    console::DrawBox(p.ui, 19, 35, 22, 75, console::kSingleBox, p.ui.cmap[kRed],
                     p.ui.cmap[kLightGrey]);
    archive::LoadIndex(p);
  }

  BrowseResult Browse() { return browser::BrowseTiles(p); }

  // --- the screen ---
  std::vector<platform::Cell> Cells() const {
    std::vector<platform::Cell> cells;
    for (int r = 1; r <= platform::kRows; ++r)
      for (int c = 1; c <= platform::kCols; ++c) cells.push_back(At(r, c));
    return cells;
  }
  std::string ListRow(int line) const { return w.con.RowUtf8(line + 7, 11, 18); }
  std::string Text(int row, int col, int len) const { return w.con.RowUtf8(row, col, len); }
  const platform::Cell& At(int row, int col) const { return w.con.CellAt(row, col); }
  bool Highlighted(int line) const {
    const platform::Cell& c = At(line + 7, 11);
    return c.fg == p.ui.cmap.accent2 && c.bg == p.ui.cmap.accent3;
  }
  // The highlighted list line, 0 when there is none.
  int HighlightedLine() const {
    int found = 0;
    for (int l = 1; l <= 15; ++l)
      if (Highlighted(l)) found = found == 0 ? l : -1;
    return found;
  }
  std::string Marker() const { return Text(22, 29, 1); }

  World w;
  Program& p;
};

}  // namespace sk::test
