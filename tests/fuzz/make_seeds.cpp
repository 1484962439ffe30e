// Writes the seed corpora of the fuzz targets: one folder per target under the
// folder given, each file one input. Listings come from the stand-in's own
// listing code, command lines from the index rebuild's own builder, archives
// from libzip; nothing is taken from outside the project.
#include <sys/stat.h>
#include <zip.h>

#include <array>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "archive/commands.h"
#include "archive/index.h"
#include "common/listing.h"

namespace fs = std::filesystem;

namespace {

// The folder is made on demand, so a target's first seed creates it. A seed of the same number
// from an earlier run is truncated, but higher numbers left by a longer run stay. Binary mode and
// the explicit length keep NUL bytes and CR LF pairs as they are, which the wildcard and archive
// seeds depend on.
void Put(const fs::path& dir, int n, const std::string& bytes) {
  fs::create_directories(dir);
  std::ofstream out(dir / ("seed" + std::to_string(n)), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Numbers follow the order of the list, starting at seed1, so inserting an input in the middle
// renumbers those after it.
void PutAll(const fs::path& dir, const std::vector<std::string>& inputs) {
  int n = 0;
  for (const std::string& s : inputs) Put(dir, ++n, s);
}

// std::tm counts years from 1900 and months from 0, so Local(1991, 3, 7) fills in 91, 2 and 7.
// Noon keeps the date away from midnight, where an hour of summer time could move it to the next
// or previous day.
std::time_t Local(int year, int month, int day) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = 12;
  // A negative value makes mktime work out for itself whether summer time applies on that date.
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

// Members differ in name and time alone; size, packed size, method and checksum are the same fixed
// values throughout. An empty list still gives the head and tail lines.
std::string Listing(const std::vector<std::pair<std::string, std::time_t>>& members) {
  std::vector<sk::tools::Member> ms;
  for (const auto& [name, when] : members) {
    sk::tools::Member m;
    m.name = name;
    m.size = 30000;
    m.packed = 12345;
    m.method = 8;
    m.crc = 0x1a2b3c4d;
    m.mtime = when;
    ms.push_back(m);
  }
  std::string text;
  for (const std::string& line : sk::tools::ListingHead("TESSTILE.ZIP")) text += line + "\r\n";
  for (const sk::tools::Member& m : ms) text += sk::tools::MemberLine(m) + "\r\n";
  // The tail is built from the whole member list, so it has to come after the loop that fills it.
  for (const std::string& line : sk::tools::ListingTail(ms)) text += line + "\r\n";
  return text;
}

// An archive built by libzip in `path`, read back as bytes.
struct Entry {
  std::string name;
  std::string content;
  bool stored = false;
  bool link = false;
  int year = 1991;
};

// Builds the archive on disk, since libzip writes it there at zip_close, and returns its bytes. An
// archive that cannot be opened or closed gives an empty string, which PutAll still writes as an
// empty seed.
std::string Archive(const fs::path& path, const std::vector<Entry>& entries) {
  fs::remove(path);
  int err = 0;
  zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (!za) return {};
  for (const Entry& e : entries) {
    zip_int64_t i;
    // A name ending in a slash becomes a folder entry, and its content is ignored. "sub/" takes
    // this way, "sub/IN.TIL" the other.
    if (!e.name.empty() && e.name.back() == '/') {
      i = zip_dir_add(za, e.name.c_str(), ZIP_FL_ENC_RAW);
    } else {
      // The last argument 0 tells libzip not to free the buffer. It reads the bytes as late as
      // zip_close, so the entries must stay alive and unchanged until then.
      zip_source_t* src = zip_source_buffer(za, e.content.data(), e.content.size(), 0);
      i = zip_file_add(za, e.name.c_str(), src, ZIP_FL_ENC_RAW | ZIP_FL_OVERWRITE);
    }
    // An entry libzip does not accept is left out, and the rest of the archive is still built.
    if (i < 0) continue;
    auto idx = static_cast<zip_uint64_t>(i);
    if (e.stored) zip_set_file_compression(za, idx, ZIP_CM_STORE, 0);
    // The Unix file mode sits in the upper 16 bits of the external attributes, hence the shift.
    // With the link type set there, the entry's content is read as the link's target.
    if (e.link)
      zip_file_set_external_attributes(za, idx, 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777u) << 16);
    zip_file_set_mtime(za, idx, Local(e.year, 6, 15), 0);
  }
  // libzip leaves no file behind for an archive without entries, so these bytes are put together
  // by hand: 4 of signature and 18 zeros make the 22-byte record.
  if (entries.empty()) {
    zip_discard(za);
    // An archive of no members: the end-of-directory record alone.
    std::string eocd("PK\x05\x06", 4);
    eocd.append(18, '\0');
    return eocd;
  }
  // The writing happens in zip_close. When it fails the handle is still open, and zip_discard
  // releases it without saving.
  if (zip_close(za) != 0) {
    zip_discard(za);
    return {};
  }
  // The bytes must be in memory before the file is removed below.
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  fs::remove(path);
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
    return 2;
  }
  const fs::path out = argv[1];

  // The years 1980 and 2107 are the two ends of what a DOS date can hold, a 7-bit count from 1980.
  // The third listing has names with a blank, a "<", an overlong extension and 44 characters; the
  // last has no members.
  PutAll(out / "listing", {Listing({{"DRAGONS.ARG", Local(1991, 3, 7)},
                                    {"DRAGONS.TIL", Local(1991, 3, 7)},
                                    {"FLOWERS.TIL", Local(2024, 12, 31)},
                                    {"TESSARIN.ARG", Local(1980, 1, 1)}}),
                           Listing({{"A.TIL", Local(1980, 1, 1)}, {"Z.TIL", Local(2107, 12, 31)}}),
                           Listing({{"BAD NAME.TIL", Local(1999, 9, 9)},
                                    {"X<Y.TIL", Local(1999, 9, 9)},
                                    {"NAME.TOOLONG", Local(1999, 9, 9)},
                                    {std::string(40, 'L') + ".TIL", Local(1999, 9, 9)}}),
                           Listing({})});

  // Line ends vary on purpose: CR LF, LF alone, the end-of-file byte 0x1a, and none at all.
  PutAll(out / "param_line",
         {" -h -m -b5 \r\n", "-B 12 -T20\r\n", "-C -D3\r\n", "-H -E\r\n", "-X -U FOO -N\r\n",
          "-B-T5\r\n", "-H -N -B12 -C1 -D14\r\n", "-LI -L\r\n", "-L\r\n-LI\r\n",
          "-FSTATS -C2.5 -D15\x1a", "-Y -M -E -T30 -FTESSARIN.STA\n", "\r\n", ""});

  // The reader expects five lines. The fourth input has two, which leads it into the short-file
  // path, while the third has one line too many.
  PutAll(out / "setup_file",
         {"Z:\\\r\n\r\nZ:\\\r\nZ:\\\r\nZ:\\\r\n", "c:\\games\\\nC:\\TILES\\\n\n\n\n\x1a",
          "  z:\\  \r\n  \r\nZ:\\\r\nZ:\\\r\nZ:\\\r\nextra line\r\n", "Z:\\\r\nZ:\\\r\n",
          "D:\\\r\nNUL\r\n..\\..\\\r\nLPT1:\r\nC:\\ODD NAME\\\r\n"});

  PutAll(out / "dos_resolve",
         {"TESSTILE.ZIP", "dragons.til", "Dragons.TIL", "c:\\games\\tiles\\X.ARG",
          "..\\..\\..\\games.txt", "D:deep\\tesstile.zip", "D:\\..\\..", "sub/deep/*.*", "GAMES\\",
          "NUL", "lpt1:", "C:\\Odd name\\a;b.c", "*.TIL", "cd..", "Z:\\PKZIP.EXE",
          "C:\\GAMES\\TILES\\..\\.\\TILES\\"});

  // The lengths are spelled out because a plain literal would end at its first NUL. "*.TIL", the
  // NUL and "dragons.til" make 5 + 1 + 11 = 17 bytes. The last input has no NUL, so the fuzz
  // target takes it as both pattern and name.
  PutAll(out / "wild_match",
         {std::string("*.TIL\0dragons.til", 17), std::string("NAME.*\0NAME", 11),
          std::string("NAME.*\0NAME.ARG", 15), std::string("?\0AB", 4),
          std::string("D?A*.T?\0DRAGONS.TIL", 19), std::string("*\0.hidden", 9), "TESSTILE.ZIP"});

  const sk::ToolTable paths{"Z:\\", "", "Z:\\", "C:\\UTIL\\", "Z:\\"};
  // The rebuild commands come from the real builder, so a change there reaches the first three
  // command_line seeds when the corpora are written anew.
  const sk::archive::RebuildCommands rc =
      sk::archive::MakeRebuildCommands(paths, "C:\\NEW\\", " > zip.out");
  PutAll(out / "command_line",
         {rc.add, rc.list, rc.sort, "cd\\GAMES", "CD..", "C:", "COPY ZIP.LOG+zip.out ZIP.LOG > nul",
          "DEL TS.LST", "Z:\\PKZIP -A TESSTILE *.TIL >> zip.out < nul", "TESSARIN -H -M -UDRAGONS",
          "", "   \t  > only"});

  // The four Archive calls share this one path. A braced list is evaluated from left to right, and
  // each call removes the file before it starts, so they do not disturb one another.
  const fs::path scratch = fs::temp_directory_path() / "selkoran-seed.zip";
  PutAll(out / "extract",
         {Archive(scratch, {{"DRAGONS.TIL", std::string(300, 'd'), false, false, 1991},
                            {"DRAGONS.ARG", "-H -M\r\n", true, false, 2024}}),
          Archive(scratch, {{"OLD.TIL", "1980", true, false, 1980},
                            {"NEW.TIL", "2107", false, false, 2107}}),
          Archive(scratch, {{"../UP.TIL", "up", true},
                            {"/ABS.TIL", "abs", true},
                            {"C:DRV.TIL", "drv", true},
                            {"sub/", ""},
                            {"sub/IN.TIL", "in", true},
                            {"LINK.TIL", "/etc/passwd", true, true},
                            {"lower.til", "lower", true},
                            {"CTRL\x01.TIL", "ctrl", true}}),
          Archive(scratch, {})});
  return 0;
}
