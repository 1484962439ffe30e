// The archive listing, from the sorted listing file to the tile index in memory:
// TS.WRK read as text, parsed into the lines of TILE.TBL, written and read back,
// filled into the index and sorted both ways.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "archive/index.h"
#include "fuzz_world.h"
#include "platform/dos/dos_names.h"

namespace {

// Each input becomes TS.WRK and goes through parsing, the TILE.TBL round trip, the filling of the
// index and two sorts, with the result of each step checked before the next step uses it. The
// Program is made on the first input and reused, so its index is filled again on each run. A
// snapshot of the entries taken before the sorts is compared with one taken after them.
sk::fuzz::ProgramWorld& World() {
  static sk::fuzz::ProgramWorld w("listing");
  return w;
}

// Sorting the copies makes the result independent of the index's order while keeping duplicates,
// so two snapshots are equal only if no entry was lost, added or changed in name or date.
std::vector<std::string> Names(const sk::TileIndex& index) {
  std::vector<std::string> names;
  for (int n = 1; n <= index.count; ++n) names.push_back(index.At(n).name + "|" + index.At(n).date);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using sk::fuzz::Fail;
  auto& w = World();
  sk::Program& p = *w.prog;
  sk::fuzz::WriteFile(w.root + "/TS.WRK", data, size);

  const std::vector<std::string> listing = p.fs.ReadLines("TS.WRK");
  const sk::archive::ParsedListing parsed = sk::archive::ParseSortedListing(listing);
  for (const std::string& line : parsed.table_lines) {
    // The flag takes character 0 and the name field characters 1 to 13, which leaves six for the
    // rest.
    if (line.size() != 20) Fail("a TILE.TBL line is not 20 characters", line);
    if (line[0] != '*' && line[0] != ' ') Fail("the flag is neither * nor a blank", line);
    const std::string name = sk::dos::Trim(line.substr(1, 13));
    if (!sk::archive::UsableMemberName(name)) Fail("an unusable name reached the table", line);
  }

  {
    // The block ends the writer's life before the file is read back.
    sk::dos::TextWriter table(p.fs, "TILE.TBL");
    for (const std::string& line : parsed.table_lines) table.WriteLine(line);
    table.Commit();
  }
  const std::vector<std::string> table_lines = p.fs.ReadLines("TILE.TBL");
  p.fs.Delete("TILE.TBL");
  if (table_lines != parsed.table_lines) Fail("TILE.TBL did not read back as written");

  sk::archive::FillIndex(p.index.tiles, parsed.builtin_arg, table_lines);
  sk::TileIndex& index = p.index.tiles;
  if (index.count < 1 || index.count > sk::kMaxEntries) Fail("entry count out of range");
  // Windows hold 15 entries and count from 0: 15 entries give last window 0, 16 give 1.
  if (index.last_window != (index.count - 1) / 15) Fail("last window number out of step");
  if (index.At(1).name != "Tessarin") Fail("entry 1 is not the built-in tile set");
  for (int n = 2; n <= index.count; ++n) {
    const sk::TileEntry& e = index.At(n);
    if (e.name.empty() || e.name.find_first_of(" <>|\\/:*?\"") != std::string::npos)
      Fail("a tile set name unfit for a command line", e.name);
    if (e.name.find("TESSARIN") != std::string::npos) Fail("the built-in name was listed twice");
  }
  const std::vector<std::string> before = Names(index);

  sk::archive::SortEntries(index, sk::SortOrder::kByDate);
  // Entry 1 stays in place outside the order, so the first pair compared is 2 and 3. Keys must not
  // rise from one entry to the next; equal dates pass.
  for (int n = 3; n <= index.count; ++n)
    if (sk::archive::DateSortKey(index.At(n - 1).date) < sk::archive::DateSortKey(index.At(n).date))
      Fail("date order broken", index.At(n).date);
  sk::archive::SortEntries(index, sk::SortOrder::kByName);
  for (int n = 3; n <= index.count; ++n)
    if (index.At(n - 1).name > index.At(n).name) Fail("name order broken", index.At(n).name);
  if (index.At(1).name != "Tessarin") Fail("sorting moved the built-in tile set");
  // The number belongs to the position, not to the tile set, so it must be right again after
  // sorting.
  for (int n = 1; n <= index.count; ++n)
    if (index.At(n).number != sk::archive::DisplayNumber(n)) Fail("display number out of step");
  if (Names(index) != before) Fail("sorting lost or invented an entry");
  return 0;
}
