// Removing a tile set from archives other ZIP tools wrote: members in folders, names
// that are no DOS names, encrypted members, extra files of the set, an index that no
// longer matches the archive; and the user's own files of the set's names in the
// current directory. Through the real main loop, trap and archive tools.
#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "archive/commands.h"
#include "archive/index.h"
#include "flows/play_recorder.h"
#include "startup/main_loop.h"
#include "support/world.h"

namespace sk::test {
namespace {

using Files = std::map<std::string, std::string>;

struct Member {
  std::string name;  // stored as these bytes
  std::string content;
  bool encrypted = false;
};

// TESSTILE.ZIP of `members`, written through libzip.
void WriteArchive(World& w, const std::vector<Member>& members) {
  int err = 0;
  zip_t* za = zip_open(w.Host("TESSTILE.ZIP").c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  ASSERT_NE(za, nullptr) << "libzip error " << err;
  for (const Member& m : members) {
    zip_source_t* src = zip_source_buffer(za, m.content.data(), m.content.size(), 0);
    const zip_int64_t i = zip_file_add(za, m.name.c_str(), src, ZIP_FL_ENC_RAW);
    ASSERT_GE(i, 0) << m.name << ": " << zip_strerror(za);
    if (m.encrypted) {
      ASSERT_EQ(
          zip_file_set_encryption(za, static_cast<zip_uint64_t>(i), ZIP_EM_TRAD_PKWARE, "secret"),
          0)
          << zip_strerror(za);
    }
  }
  ASSERT_EQ(zip_close(za), 0) << zip_strerror(za);
}

// The stored member names, sorted; the archive must be whole.
std::vector<std::string> StoredNames(World& w) {
  int err = 0;
  zip_t* za = zip_open(w.Host("TESSTILE.ZIP").c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
  EXPECT_NE(za, nullptr) << "libzip error " << err;
  if (!za) return {};
  std::vector<std::string> names;
  for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i)
    names.emplace_back(zip_get_name(za, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW));
  zip_discard(za);
  std::sort(names.begin(), names.end());
  return names;
}

// Every file of a folder of the world with its bytes.
Files Contents(World& w, const std::string& dir, const std::vector<std::string>& leave_out = {}) {
  Files out;
  for (const std::string& f : w.Files(dir))
    if (std::find(leave_out.begin(), leave_out.end(), f) == leave_out.end())
      out[f] = w.Read(dir + "/" + f);
  return out;
}

int EntryOf(const World& w, const std::string& name) {
  for (int n = 1; n <= w.prog->index.tiles.count; ++n)
    if (w.prog->index.tiles.At(n).name == name) return n;
  return 0;
}

struct Case {
  const char* what;
  std::vector<Member> archive;
  Files here;         // the user's own files in the current directory
  const char* set;    // the tile set removed
  const char* typed;  // the path typed for the copy-out
  const char* taken;  // a member taken out of the archive after the index was loaded
  std::vector<std::string> archive_after;
  Files here_after;
  Files out_after;
  bool refused;
};

const Member kKnights{"KNIGHTS.TIL", "knights"};

const Case kCases[] = {
    {"a member in a folder is neither the set's file nor removed",
     {{"DRAGONS.TIL", "current"}, {"BACKUP/DRAGONS.TIL", "old"}, kKnights},
     {},
     "DRAGONS",
     "C:\\OUT",
     "",
     {"BACKUP/DRAGONS.TIL", "KNIGHTS.TIL"},
     {},
     {{"DRAGONS.TIL", "current"}},
     false},
    {"a member of no DOS name stays in the archive",
     {{"PLAIN.TIL", "plain"}, {"PLAIN.LONGEXT", "long"}, kKnights},
     {},
     "PLAIN",
     "",
     "",
     {"KNIGHTS.TIL", "PLAIN.LONGEXT"},
     {{"PLAIN.TIL", "plain"}},
     {},
     false},
    {"an extra file of the set is copied out with it",
     {{"EXTRA.TIL", "extra"}, {"EXTRA.TXT", "notes"}, {"EXTRA.ARG", "-E\r\n"}, kKnights},
     {},
     "EXTRA",
     "C:\\OUT",
     "",
     {"KNIGHTS.TIL"},
     {},
     {{"EXTRA.ARG", "-E\r\n"}, {"EXTRA.TIL", "extra"}, {"EXTRA.TXT", "notes"}},
     false},
    {"an encrypted extra member is not extracted, so not removed",
     {{"DRAGONS.TIL", "dragons"}, {"DRAGONS.DAT", "hidden", true}, kKnights},
     {{"DRAGONS.DAT", "mine"}},
     "DRAGONS",
     "C:\\OUT",
     "",
     {"DRAGONS.DAT", "KNIGHTS.TIL"},
     {{"DRAGONS.DAT", "mine"}},
     {{"DRAGONS.TIL", "dragons"}},
     false},
    {"an encrypted tile file: refused, the user's file of that name kept",
     {{"SECRET.TIL", "hidden", true}, {"SECRET.ARG", "-E\r\n"}, kKnights},
     {{"SECRET.TIL", "mine"}, {"SECRET.BAK", "my backup"}},
     "SECRET",
     "C:\\OUT",
     "",
     {"KNIGHTS.TIL", "SECRET.ARG", "SECRET.TIL"},
     {{"SECRET.BAK", "my backup"}, {"SECRET.TIL", "mine"}},
     {},
     true},
    {"the argument file left the archive after the listing: refused, nothing stays",
     {{"DRAGONS.TIL", "dragons"}, {"DRAGONS.ARG", "-E\r\n"}, kKnights},
     {{"DRAGONS.ARG", "-M\r\n"}},
     "DRAGONS",
     "",
     "DRAGONS.ARG",
     {"DRAGONS.TIL", "KNIGHTS.TIL"},
     {{"DRAGONS.ARG", "-M\r\n"}},
     {},
     true},
    {"into the current directory the set's files come and the user's stays by another name",
     {{"DRAGONS.TIL", "dragons"}, {"DRAGONS.ARG", "-E\r\n"}, kKnights},
     {{"DRAGONS.TIL", "mine"}, {"dragons.bak", "my backup"}},
     "DRAGONS",
     "",
     "",
     {"KNIGHTS.TIL"},
     {{"DRAGONS.ARG", "-E\r\n"},
      {"DRAGONS.TIL", "dragons"},
      {"dragons.bak", "my backup"},
      {"~SK00001.TIL", "mine"}},
     {},
     false},
    {"copied out, the set's files leave the user's own where they were",
     {{"DRAGONS.TIL", "dragons"}, {"DRAGONS.ARG", "-E\r\n"}, kKnights},
     {{"dragons.til", "mine"}, {"DRAGONS.ARG", "my options"}},
     "DRAGONS",
     "C:\\OUT",
     "",
     {"KNIGHTS.TIL"},
     {{"DRAGONS.ARG", "my options"}, {"dragons.til", "mine"}},
     {{"DRAGONS.ARG", "-E\r\n"}, {"DRAGONS.TIL", "dragons"}},
     false},
};

TEST(RemovalFlow, TakesOutOfTheArchiveOnlyWhatItGotOutAndKeepsTheUsersFiles) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    World w;
    w.UseBundledTools();
    w.prog->ui.mouse.Reset();
    w.MakeDir("OUT");
    WriteArchive(w, c.archive);
    archive::LoadIndex(*w.prog);
    const int entry = EntryOf(w, c.set);
    ASSERT_GT(entry, 0);
    if (*c.taken) w.Run(std::string("Z:\\PKZIP -D TESSTILE ") + c.taken + " > nul");
    for (const auto& [name, bytes] : c.here) w.Write(name, bytes);
    const size_t tones = w.con.Tones().size();

    startup::HandlerTable t = RecordingHandlers(w);
    w.prog->maint.operation = MaintOperation::kRemove;
    w.prog->index.current_entry = entry;
    w.con.Type("Y").Type(c.typed).Enter();
    startup::RunFrom(*w.prog, Entry::kMaintenance, t);

    ASSERT_TRUE(Rec().reached_browser);
    EXPECT_EQ(w.prog->run.exit_status, 0);
    EXPECT_EQ(StoredNames(w), c.archive_after);
    EXPECT_EQ(Contents(w, ".", {"TESSTILE.ZIP"}), c.here_after);
    EXPECT_EQ(Contents(w, "OUT"), c.out_after);
    bool unable = false;
    for (size_t i = tones; i < w.con.Tones().size(); ++i)
      unable |= w.con.Tones()[i].hz == 60 && w.con.Tones()[i].ticks == 3;
    EXPECT_EQ(unable, c.refused) << "the Unable to find message";
    EXPECT_EQ(EntryOf(w, c.set) > 0, c.refused) << "the reloaded index";
  }
}

// A failure that ends the program in the middle of the removal (here the log cannot
// take the extraction's output) still leaves the directory as it was.
TEST(RemovalFlow, AFatalFailureAfterTheExtractionPutsTheUsersFilesBack) {
  World w;
  w.UseBundledTools();
  w.prog->ui.mouse.Reset();
  WriteArchive(w, {{"DRAGONS.TIL", "dragons"}, {"DRAGONS.ARG", "-E\r\n"}, kKnights});
  archive::LoadIndex(*w.prog);
  const int entry = EntryOf(w, "DRAGONS");
  ASSERT_GT(entry, 0);
  archive::StartLogging(*w.prog, true);
  std::filesystem::remove(w.Host("ZIP.LOG"));
  w.MakeDir("ZIP.LOG");
  w.Write("DRAGONS.TIL", "mine");

  startup::HandlerTable t = RecordingHandlers(w);
  w.prog->maint.operation = MaintOperation::kRemove;
  w.prog->index.current_entry = entry;
  w.con.Type("Y").Enter().Key('x');  // the key ends the fatal error box
  startup::RunFrom(*w.prog, Entry::kMaintenance, t);

  EXPECT_FALSE(Rec().reached_browser);
  EXPECT_EQ(w.prog->run.exit_status, 1);
  EXPECT_EQ(StoredNames(w),
            (std::vector<std::string>{"DRAGONS.ARG", "DRAGONS.TIL", "KNIGHTS.TIL"}));
  EXPECT_EQ(Contents(w, ".", {"TESSTILE.ZIP", "zip.out"}), (Files{{"DRAGONS.TIL", "mine"}}));
}

}  // namespace
}  // namespace sk::test
