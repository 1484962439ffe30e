// Archives nobody should have to read, made with libzip here: damaged, not a ZIP
// at all, far too many members, names far too long or holding every character a
// DOS name refuses, dates at both ends of the DOS range. The real PKUNZIP lists
// them, the real SORT sorts the listing and the index load reads it: the browser
// comes up with the tile sets that can be used, or, for an archive that cannot be
// read, the program ends with the lister's own words on the screen.
#include <gtest/gtest.h>
#include <zip.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "flows/play_recorder.h"
#include "startup/main_loop.h"
#include "support/world.h"

namespace sk::test {
namespace {

struct Member {
  std::string name;  // stored as these bytes
  std::string content = "tiles";
  int year = 1991, month = 3, day = 7;
};

// Writes TESSTILE.ZIP of `members` through libzip and returns its bytes.
std::string MakeZip(World& w, const std::vector<Member>& members) {
  const std::string path = w.Host("TESSTILE.ZIP");
  int err = 0;
  zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  EXPECT_NE(za, nullptr) << "libzip error " << err;
  if (!za) return {};
  for (const Member& m : members) {
    zip_source_t* src = zip_source_buffer(za, m.content.data(), m.content.size(), 0);
    zip_int64_t i = zip_file_add(za, m.name.c_str(), src, ZIP_FL_ENC_RAW);
    EXPECT_GE(i, 0) << m.name << ": " << zip_strerror(za);
    if (i < 0) {
      zip_source_free(src);
      continue;
    }
    const auto date = static_cast<zip_uint16_t>(((m.year - 1980) << 9) | (m.month << 5) | m.day);
    const auto time = static_cast<zip_uint16_t>((12 << 11) | (30 << 5));
    EXPECT_EQ(zip_file_set_dostime(za, static_cast<zip_uint64_t>(i), time, date, 0), 0);
  }
  EXPECT_EQ(zip_close(za), 0) << zip_strerror(za);
  return w.Read("TESSTILE.ZIP");
}

class BadArchive : public ::testing::Test {
 protected:
  void SetUp() override {
    w.UseBundledTools();
    w.prog->ui.mouse.Reset();
  }
  // The main screen: the index rebuilt and loaded, up to the browser.
  void LoadIndex() {
    startup::HandlerTable t = RecordingHandlers(w);
    startup::RunFrom(*w.prog, Entry::kMainScreen, t);
    ASSERT_TRUE(Rec().reached_browser) << RowOf(Rec().at_exit, 19) << "\n"
                                       << RowOf(Rec().at_exit, 22);
    EXPECT_EQ(w.prog->run.exit_status, 0);
    // The rebuild's work files are gone again.
    for (const char* f : {"TS.LST", "TS.WRK", "TILE.TBL"}) EXPECT_FALSE(w.Exists(f)) << f;
  }
  // The main screen on an archive that cannot be read: the lister's words on the
  // message line, the fatal box, a failed exit, and the words in the ending.
  void LoadIndexFails(Entry from = Entry::kMainScreen) {
    w.con.At(60000).Key('x');  // for the fatal box, after the words have been shown
    startup::HandlerTable t = RecordingHandlers(w);
    startup::RunFrom(*w.prog, from, t);
    ASSERT_FALSE(Rec().reached_browser);
    EXPECT_EQ(w.prog->run.exit_status, 1);
    const std::string words = RowOf(Rec().at_exit, 22, 4, 74);
    EXPECT_NE(words.find("TESSTILE.ZIP"), std::string::npos) << words;
    EXPECT_NE(RowOf(Rec().at_exit, 19).find("Error: "), std::string::npos);
    EXPECT_NE(w.prog->trap.ending_cause.find(words.substr(0, words.find_last_not_of(' ') + 1)),
              std::string::npos)
        << w.prog->trap.ending_cause;
    for (const char* f : {"TS.WRK", "TILE.TBL"}) EXPECT_FALSE(w.Exists(f)) << f;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (int n = 1; n <= w.prog->index.tiles.count; ++n)
      names.push_back(w.prog->index.tiles.At(n).name);
    return names;
  }
  World w;
};

TEST_F(BadArchive, DamagedOrForeignFilesEndWithTheListersWords) {
  World scratch;
  const std::string whole =
      MakeZip(scratch, {{"DRAGONS.TIL"}, {"DRAGONS.ARG", "-E\r\n"}, {"KNIGHTS.TIL"}});
  ASSERT_GT(whole.size(), 100u);
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"cut in half", whole.substr(0, whole.size() / 2)},
      {"end record cut off", whole.substr(0, whole.size() - 10)},
      {"only the first bytes", whole.substr(0, 4)},
      {"a text file", "This is not an archive.\r\nDRAGONS.TIL\r\n"},
      {"zeros", std::string(4096, '\0')},
      {"a directory record pointing past the end",
       std::string("PK\x05\x06\0\0\0\0\x01\0\x01\0\x40\0\0\0\xff\xff\xff\x0f\0\0", 22)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    w.Write("TESSTILE.ZIP", c.bytes);
    LoadIndexFails();
    EXPECT_EQ(w.Read("TESSTILE.ZIP"), c.bytes) << "reading changed the archive";
  }
  // An empty file is an archive without members.
  w.Write("TESSTILE.ZIP", "");
  w.prog->run.exit_status = 0;
  LoadIndex();
  EXPECT_EQ(Names(), std::vector<std::string>{"Tessarin"});
}

TEST_F(BadArchive, AppendLeavesADamagedArchiveAsItIsAndNewReplacesIt) {
  World scratch;
  const std::string whole = MakeZip(scratch, {{"DRAGONS.TIL"}, {"KNIGHTS.TIL"}});
  const std::string damaged = whole.substr(0, whole.size() - 10);
  w.Write("NEW/NEW.TIL", "new tiles");
  w.Write("TESSTILE.ZIP", damaged);
  w.con.Type("Y").Type("C:\\NEW").Enter();
  w.prog->maint.operation = MaintOperation::kAppend;
  w.prog->index.current_entry = 1;
  LoadIndexFails(Entry::kMaintenance);
  EXPECT_EQ(w.Read("TESSTILE.ZIP"), damaged) << "the damaged archive was changed";
  // "N" makes a new archive of the directory's files, whatever the old one was.
  w.prog->run.exit_status = 0;
  w.con.Type("Y").Type("C:\\NEW").Enter();
  w.prog->maint.operation = MaintOperation::kReplace;
  startup::HandlerTable t = RecordingHandlers(w);
  startup::RunFrom(*w.prog, Entry::kMaintenance, t);
  ASSERT_TRUE(Rec().reached_browser);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Tessarin", "NEW"}));
  EXPECT_EQ(w.ArchiveMembers(), std::vector<std::string>{"NEW.TIL"});
}

// A lister that loses a member line and still says all went well: the listing
// holds fewer members than its total line, and no index of it is shown.
TEST_F(BadArchive, AShortListingIsAFailure) {
  MakeZip(w, {{"DRAGONS.TIL"}, {"KNIGHTS.TIL"}, {"ZEBRAS.TIL"}});
  w.Write("CUT/PKUNZIP.EXE",
          "#!/bin/sh\n\"$SK_REAL_PKUNZIP\" \"$@\" | grep -v KNIGHTS.TIL\nexit 0\n");
  std::filesystem::permissions(w.Host("CUT/PKUNZIP.EXE"), std::filesystem::perms::owner_all);
  setenv("SK_REAL_PKUNZIP", (w.zdrive + "/PKUNZIP.EXE").c_str(), 1);
  w.prog->setup.tool_paths[Tool::kUnzip] = "C:\\CUT\\";
  LoadIndexFails();
  unsetenv("SK_REAL_PKUNZIP");
  EXPECT_NE(w.prog->trap.ending_cause.find("holds 2 of 3 members"), std::string::npos)
      << w.prog->trap.ending_cause;
}

TEST_F(BadArchive, FiveThousandMembersFillTheIndexToItsLimit) {
  std::vector<Member> members;
  for (int i = 0; i < 5000; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "T%04d.TIL", i);
    members.push_back({name, "t"});
  }
  MakeZip(w, members);
  LoadIndex();
  ASSERT_EQ(w.prog->index.tiles.count, kMaxEntries);
  EXPECT_EQ(w.prog->index.tiles.At(2).name, "T0000");
  EXPECT_EQ(w.prog->index.tiles.At(kMaxEntries).name, "T0398");
  EXPECT_EQ(w.prog->index.tiles.last_window, (kMaxEntries - 1) / 15);
}

TEST_F(BadArchive, NamesNoDosNameCanHoldAreLeftOut) {
  std::vector<Member> members = {{"GOOD.TIL"}, {"GOOD.ARG", "-E\r\n"}};
  const std::string long_base(196, 'L');
  for (const char* ext : {".TIL", ".ARG"}) members.push_back({long_base + ext});
  members.push_back({"ABCDEFGHI.TIL"});  // base of nine
  members.push_back({"SUB/INNER.TIL"});  // a folder
  members.push_back({"..\\UP.TIL"});     // a way out
  members.push_back({"TWO.DOTS.TIL"});
  members.push_back({".TIL"});  // no base
  for (char c : std::string("*?\\/:<>|\"+,;=[] "))
    members.push_back({std::string("A") + c + "B.TIL"});
  for (int c : {1, 9, 10, 13, 26, 27, 127, 0x80, 0xE9, 0xFF})
    members.push_back({std::string("C") + static_cast<char>(c) + "D.TIL"});
  MakeZip(w, members);
  LoadIndex();
  EXPECT_EQ(Names(), (std::vector<std::string>{"Tessarin", "GOOD"}));
  EXPECT_TRUE(w.prog->index.tiles.At(2).has_arg);
}

TEST_F(BadArchive, DatesAtBothEndsOfTheDosRange) {
  MakeZip(w, {{"OLDEST.TIL", "1980", 1980, 1, 1},
              {"NEWEST.TIL", "2107", 2107, 12, 31},
              {"MIDDLE.TIL", "1999", 1999, 12, 31}});
  LoadIndex();
  ASSERT_EQ(Names(), (std::vector<std::string>{"Tessarin", "MIDDLE", "NEWEST", "OLDEST"}));
  EXPECT_EQ(w.prog->index.tiles.At(2).date, "991231");
  EXPECT_EQ(w.prog->index.tiles.At(3).date, "071231");
  EXPECT_EQ(w.prog->index.tiles.At(4).date, "800101");
}

TEST_F(BadArchive, PlayFromADamagedArchiveEndsWithTheExtractorsWords) {
  World scratch;
  const std::string whole = MakeZip(scratch, {{"DRAGONS.TIL", std::string(5000, 'd')}});
  w.Write("TESSTILE.ZIP", whole.substr(0, whole.size() - 30));
  w.con.At(60000).Key('x');  // closes the fatal error box
  startup::HandlerTable t = RecordingHandlers(w);
  w.prog->run.current_tile_set = "DRAGONS";
  startup::RunFrom(*w.prog, Entry::kPlay, t);
  EXPECT_FALSE(Rec().reached_browser);
  EXPECT_EQ(w.prog->run.exit_status, 1);
  EXPECT_NE(RowOf(Rec().at_exit, 22, 4, 74).find("TESSTILE.ZIP"), std::string::npos)
      << RowOf(Rec().at_exit, 22);
  EXPECT_NE(RowOf(Rec().at_exit, 19).find("Error: "), std::string::npos);
  EXPECT_EQ(w.Files(), std::vector<std::string>{"TESSTILE.ZIP"});
}

TEST_F(BadArchive, MemberWithABrokenChecksumIsNotExtracted) {
  const std::string content(3000, 'q');
  std::string bytes = MakeZip(w, {{"DRAGONS.TIL", content}});
  // Stored data would be found as is; deflated data is changed in its middle so
  // that it still inflates but to other bytes, or not at all.
  const size_t at = bytes.find("DRAGONS.TIL") + 11 + 8;
  ASSERT_LT(at, bytes.size());
  bytes[at] = static_cast<char>(bytes[at] ^ 0x55);
  w.Write("TESSTILE.ZIP", bytes);
  w.con.At(60000).Key('x');  // closes the fatal error box
  startup::HandlerTable t = RecordingHandlers(w);
  w.prog->run.current_tile_set = "DRAGONS";
  startup::RunFrom(*w.prog, Entry::kPlay, t);
  EXPECT_EQ(w.prog->run.exit_status, 1);
  EXPECT_EQ(w.Files(), std::vector<std::string>{"TESSTILE.ZIP"}) << "a damaged member was written";
}

}  // namespace
}  // namespace sk::test
