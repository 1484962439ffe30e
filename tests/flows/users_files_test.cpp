// The user's own files in the work folder: files of a set's names wait aside while
// a play, the option editor or a removal works with the archive's copies, and come
// back however it ends, also when the manager was ended half way and starts again;
// the manager's own files are never taken for a set's files; a set whose members
// share a name is not removed.
#include <gtest/gtest.h>
#include <zip.h>

#include <map>
#include <string>
#include <vector>

#include "archive/commands.h"
#include "archive/index.h"
#include "flows/play_recorder.h"
#include "params/params.h"
#include "startup/main_loop.h"
#include "support/world.h"

namespace sk::test {
namespace {

using Files = std::map<std::string, std::string>;

Files Contents(World& w, const std::vector<std::string>& leave_out = {"TESSTILE.ZIP"}) {
  Files out;
  for (const std::string& f : w.Files())
    if (std::find(leave_out.begin(), leave_out.end(), f) == leave_out.end()) out[f] = w.Read(f);
  return out;
}

int EntryOf(const World& w, const std::string& name) {
  for (int n = 1; n <= w.prog->index.tiles.count; ++n)
    if (w.prog->index.tiles.At(n).name == name) return n;
  return 0;
}

// TESSTILE.ZIP of {stored name, content} members through libzip, which stores a
// name twice when asked to (as Python's zipfile does).
void WriteArchive(World& w, const std::vector<std::pair<std::string, std::string>>& members) {
  int err = 0;
  zip_t* za = zip_open(w.Host("TESSTILE.ZIP").c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  ASSERT_NE(za, nullptr);
  for (const auto& [name, content] : members) {
    zip_source_t* src = zip_source_buffer(za, content.data(), content.size(), 0);
    ASSERT_GE(zip_file_add(za, name.c_str(), src, ZIP_FL_ENC_RAW), 0) << zip_strerror(za);
  }
  ASSERT_EQ(zip_close(za), 0) << zip_strerror(za);
}

// Stores every member named `from` under `to` (of the same length) by changing the
// archive's bytes: a name stored twice, which libzip itself refuses to write.
void RenameStored(World& w, const std::string& from, const std::string& to) {
  std::string bytes = w.Read("TESSTILE.ZIP");
  for (size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + 1))
    bytes.replace(at, from.size(), to);
  w.Write("TESSTILE.ZIP", bytes);
}

// Member name -> content of the whole archive (through PKUNZIP into a scratch
// folder would change the folder; libzip reads it here).
Files ArchiveContents(World& w) {
  Files out;
  int err = 0;
  zip_t* za = zip_open(w.Host("TESSTILE.ZIP").c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
  EXPECT_NE(za, nullptr) << "libzip error " << err;
  if (!za) return out;
  for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
    zip_stat_t st;
    zip_stat_index(za, static_cast<zip_uint64_t>(i), 0, &st);
    std::string bytes(st.size, '\0');
    zip_file_t* f = zip_fopen_index(za, static_cast<zip_uint64_t>(i), 0);
    if (f) {
      zip_fread(f, bytes.data(), bytes.size());
      zip_fclose(f);
    }
    out[st.name] = bytes;
  }
  zip_discard(za);
  return out;
}

// Every test: the game's log in its own folder, never left set for the next.
class UsersFiles : public ::testing::Test {
 protected:
  void SetUp() override { setenv("TESSARIN_LOG", game_log.Host("game.log").c_str(), 1); }
  void TearDown() override { unsetenv("TESSARIN_LOG"); }
  World game_log;
};

// A play, the option editor left with Esc or saved, and a removal copied out: the
// user's own DRAGONS.TIL and DRAGONS.ARG are as they were afterwards, and the
// archive's copies were what the game and the editor saw.
TEST_F(UsersFiles, WaitAsideAndComeBackAfterEveryOperation) {
  struct Case {
    const char* what;
    Entry first;
    void (*keys)(World&);
    Files archive_after;  // empty: as before
    Files out_after;
  };
  const Case cases[] = {
      {"a play", Entry::kPlay, [](World&) {}, {}, {}},
      {"the option editor left with Esc",
       Entry::kSetupForParams,
       [](World& world) { world.con.Esc(); },
       {},
       {}},
      {"the option editor saved",
       Entry::kSetupForParams,
       [](World& world) { world.con.Type("f").Scan(67); },
       {{"DRAGONS.TIL", "dragon tiles"}, {"DRAGONS.ARG", "-E -M\r\n"}, {"KNIGHTS.TIL", "k"}},
       {}},
      {"a removal copied out",
       Entry::kMaintenance,
       [](World& world) { world.con.Type("Y").Type("C:\\OUT").Enter(); },
       {{"KNIGHTS.TIL", "k"}},
       {{"DRAGONS.ARG", "-E\r\n"}, {"DRAGONS.TIL", "dragon tiles"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World cw;
    cw.UseBundledTools();
    cw.prog->ui.mouse.Reset();
    params::LoadOptionTable(*cw.prog);
    cw.MakeDir("OUT");
    WriteArchive(
        cw, {{"DRAGONS.TIL", "dragon tiles"}, {"DRAGONS.ARG", "-E\r\n"}, {"KNIGHTS.TIL", "k"}});
    archive::LoadIndex(*cw.prog);
    const Files mine{{"DRAGONS.ARG", "my options\r\n"}, {"DRAGONS.TIL", "my tiles"}};
    for (const auto& [name, bytes] : mine) cw.Write(name, bytes);
    const Files archive_before = ArchiveContents(cw);
    cw.prog->run.current_tile_set = "DRAGONS";
    cw.prog->index.current_entry = EntryOf(cw, "DRAGONS");
    cw.prog->params.tile_name = "DRAGONS";
    cw.prog->maint.operation = MaintOperation::kRemove;
    c.keys(cw);
    startup::HandlerTable t = RecordingHandlers(cw);
    WatchEntry<Entry::kOptionEditor>(t);
    Rec().read = {"DRAGONS.TIL", "DRAGONS.ARG"};
    WatchEntry<Entry::kPlayRunGame>(t);
    startup::RunFrom(*cw.prog, c.first, t);
    EXPECT_EQ(cw.prog->run.exit_status, 0);
    EXPECT_EQ(Contents(cw, {"TESSTILE.ZIP", "OUT"}), mine);
    EXPECT_FALSE(cw.Exists("SELKORAN.JNL"));
    EXPECT_EQ(ArchiveContents(cw), c.archive_after.empty() ? archive_before : c.archive_after);
    for (const auto& [name, bytes] : c.out_after) EXPECT_EQ(cw.Read("OUT/" + name), bytes);
    // What the game saw: the archive's copies, not the user's.
    if (c.first == Entry::kPlay) {
      const Snapshot& game = Rec().seen[Entry::kPlayRunGame].at(0);
      EXPECT_EQ(game.contents.at("DRAGONS.TIL"), "dragon tiles");
      EXPECT_EQ(game.contents.at("DRAGONS.ARG"), "-E\r\n");
    }
    if (c.first == Entry::kSetupForParams) {
      EXPECT_TRUE(cw.prog->params.options[1].on) << "the editor read the archive's -E";
    }
  }
}

// A manager ended between the move aside and the put-back (here: the journal and
// the moved files as such a run leaves them) has them put back at its next start.
TEST_F(UsersFiles, AManagerEndedHalfWayHasThemPutBackAtTheNextStart) {
  struct Case {
    const char* what;
    Files before;  // the folder as the ended run left it
    const char* journal;
    Files after;
  };
  const Case cases[] = {
      {"ended during a play: the archive's copy goes, the user's comes back",
       {{"~SK00001.TIL", "my tiles"}, {"DRAGONS.TIL", "dragon tiles"}},
       "C ~SK00001.TIL DRAGONS.TIL\r\n",
       {{"DRAGONS.TIL", "my tiles"}}},
      {"ended during a removal: a file that may be a member's only copy stays",
       {{"~SK00001.TIL", "my tiles"}, {"DRAGONS.TIL", "dragon tiles"}, {"~SK00002.ARG", "mine"}},
       "K ~SK00001.TIL DRAGONS.TIL\r\nK ~SK00002.ARG DRAGONS.ARG\r\n",
       {{"~SK00001.TIL", "my tiles"}, {"DRAGONS.TIL", "dragon tiles"}, {"DRAGONS.ARG", "mine"}}},
      {"a journal naming files elsewhere moves nothing",
       {{"DRAGONS.TIL", "my tiles"}, {"ELSE.TIL", "else"}},
       "C ELSE.TIL DRAGONS.TIL\r\nC ~SK00001.TIL ..\\X.TIL\r\nK ..\\~SK00002.TIL A.TIL\r\n",
       {{"DRAGONS.TIL", "my tiles"}, {"ELSE.TIL", "else"}}},
      {"ended before the move: nothing to put back",
       {{"DRAGONS.TIL", "my tiles"}},
       "C ~SK00001.TIL DRAGONS.TIL\r\n",
       {{"DRAGONS.TIL", "my tiles"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World cw;
    cw.UseBundledTools();
    for (const auto& [name, bytes] : c.before) cw.Write(name, bytes);
    cw.Write("SELKORAN.JNL", c.journal);
    startup::HandlerTable t = RecordingHandlers(cw);
    t[static_cast<size_t>(Entry::kSetupFileReading)] = [](Program&) { return Entry::kProgramExit; };
    startup::RunFrom(*cw.prog, Entry::kStartUp, t);
    EXPECT_EQ(Contents(cw), c.after);
  }
}

// The files the manager works with are never a set's files: a set named TESSTILE
// or ZIP is removed without its name reaching the archive, the log or the listing.
TEST_F(UsersFiles, SetsNamedLikeTheManagersFilesLeaveThemAlone) {
  struct Case {
    const char* set;
    std::vector<std::pair<std::string, std::string>> members;
    Files archive_after;
  };
  const Case cases[] = {
      {"TESSTILE",
       {{"TESSTILE.TIL", "t"}, {"TESSTILE.ZIP", "an archive in the archive"}, {"KNIGHTS.TIL", "k"}},
       {{"TESSTILE.ZIP", "an archive in the archive"}, {"KNIGHTS.TIL", "k"}}},
      {"ZIP",
       {{"ZIP.TIL", "z"},
        {"ZIP.ARG", "-N\r\n"},
        {"ZIP.LOG", "a log in the archive"},
        {"KNIGHTS.TIL", "k"}},
       {{"ZIP.LOG", "a log in the archive"}, {"KNIGHTS.TIL", "k"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    World cw;
    cw.UseBundledTools();
    cw.prog->ui.mouse.Reset();
    cw.MakeDir("OUT");
    WriteArchive(cw, c.members);
    archive::LoadIndex(*cw.prog);
    archive::StartLogging(*cw.prog, true);
    const std::string log_start = cw.Read("ZIP.LOG");
    cw.prog->maint.operation = MaintOperation::kRemove;
    cw.prog->index.current_entry = EntryOf(cw, c.set);
    ASSERT_GT(cw.prog->index.current_entry, 0);
    cw.con.Type("Y").Type("C:\\OUT").Enter();
    startup::HandlerTable t = RecordingHandlers(cw);
    startup::RunFrom(*cw.prog, Entry::kMaintenance, t);
    ASSERT_TRUE(Rec().reached_browser);
    EXPECT_EQ(ArchiveContents(cw), c.archive_after);
    EXPECT_EQ(cw.Read("ZIP.LOG").substr(0, log_start.size()), log_start) << "the log was replaced";
    const std::string set = c.set;
    EXPECT_EQ(cw.Read("OUT/" + set + ".TIL"), c.members[0].second);
    EXPECT_FALSE(cw.Exists("OUT/ZIP.LOG"));
    EXPECT_FALSE(cw.Exists("OUT/TESSTILE.ZIP"));
    EXPECT_EQ(EntryOf(cw, c.set), 0);
  }
}

// Two members that extract to one file: the removal is refused and both stay; the
// play and the option editor read the same (first) member.
TEST_F(UsersFiles, TwinMembersAreNeverRemovedAndReadAlike) {
  const std::vector<std::vector<std::pair<std::string, std::string>>> archives = {
      {{"DRAGONS.TIL", "first"},
       {"DRAGONS.TIX", "second"},
       {"DRAGONS.ARG", "-E\r\n"},
       {"DRAGONS.ARX", "-M\r\n"}},
      {{"DRAGONS.TIL", "upper"},
       {"dragons.til", "lower"},
       {"DRAGONS.ARG", "-E\r\n"},
       {"dragons.arg", "-M\r\n"}},
  };
  for (const auto& members : archives) {
    SCOPED_TRACE(members[1].first);
    World cw;
    cw.UseBundledTools();
    cw.prog->ui.mouse.Reset();
    params::LoadOptionTable(*cw.prog);
    WriteArchive(cw, members);
    RenameStored(cw, "DRAGONS.TIX", "DRAGONS.TIL");  // a name stored twice
    RenameStored(cw, "DRAGONS.ARX", "DRAGONS.ARG");
    archive::LoadIndex(*cw.prog);
    cw.prog->maint.operation = MaintOperation::kRemove;
    cw.prog->index.current_entry = EntryOf(cw, "DRAGONS");
    ASSERT_GT(cw.prog->index.current_entry, 0);
    const size_t tones = cw.con.Tones().size();
    cw.con.Type("Y").Enter();
    startup::HandlerTable t = RecordingHandlers(cw);
    startup::RunFrom(*cw.prog, Entry::kMaintenance, t);
    ASSERT_TRUE(Rec().reached_browser);
    int unable = 0;
    for (size_t i = tones; i < cw.con.Tones().size(); ++i)
      unable += cw.con.Tones()[i].hz == 60 && cw.con.Tones()[i].ticks == 3;
    EXPECT_EQ(unable, 1) << "the Unable to find message";
    int err = 0;
    zip_t* za = zip_open(cw.Host("TESSTILE.ZIP").c_str(), ZIP_RDONLY, &err);
    ASSERT_NE(za, nullptr);
    EXPECT_EQ(zip_get_num_entries(za, 0), 4) << "every twin stays in the archive";
    zip_discard(za);
    EXPECT_EQ(Contents(cw), Files{}) << "nothing of the set stays here";

    // The play's argument line and the editor's options come from one member.
    cw.prog->run.current_tile_set = "DRAGONS";
    startup::HandlerTable play = RecordingHandlers(cw);
    Rec().read = {"DRAGONS.ARG"};
    WatchEntry<Entry::kPlayRunGame>(play);
    startup::RunFrom(*cw.prog, Entry::kPlay, play);
    const std::string played = Rec().seen[Entry::kPlayRunGame].at(0).contents.at("DRAGONS.ARG");
    cw.prog->params.tile_name = "DRAGONS";
    cw.con.Esc();
    startup::HandlerTable edit = RecordingHandlers(cw);
    WatchEntry<Entry::kOptionEditor>(edit);
    startup::RunFrom(*cw.prog, Entry::kSetupForParams, edit);
    const bool editor_e = cw.prog->params.options[1].on;
    const bool editor_m = cw.prog->params.options[5].on;
    EXPECT_EQ(editor_e, played == "-E\r\n");
    EXPECT_EQ(editor_m, played == "-M\r\n");
  }
}

}  // namespace
}  // namespace sk::test
