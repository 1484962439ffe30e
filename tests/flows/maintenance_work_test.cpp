// What append, replace and remove do to a real archive, the folders and the
// reloaded index, through the real main loop, trap and archive tools.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "archive/commands.h"
#include "flows/maintenance_flow.h"

namespace sk::test {
namespace {

using WorkFlow = MaintenanceFlow;

bool Has(const std::vector<std::string>& v, const std::string& s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}

// Enter on an empty path line means the current directory, so source_directory stays empty. Of the
// three files written here, NEW.TIL and NEW.ARG join the archive and NOTES.TXT is left out, which
// takes the archive from three members to five.
TEST_F(WorkFlow, AppendFromTheCurrentDirectory) {
  w.Write("NEW.TIL", "new tiles");
  w.Write("NEW.ARG", "-M\r\n");
  w.Write("NOTES.TXT", "not a tile file");
  w.con.Type("Y").Enter();
  Run(MaintOperation::kAppend, 1);

  ASSERT_TRUE(Rec().reached_browser);
  EXPECT_EQ(w.prog->index.source_directory, "");
  EXPECT_TRUE(w.prog->index.add_request);
  EXPECT_EQ(w.ArchiveMembers(), (std::vector<std::string>{"DRAGONS.ARG", "DRAGONS.TIL",
                                                          "KNIGHTS.TIL", "NEW.ARG", "NEW.TIL"}));
  // Entries count from 1 and EntryOf gives 0 for a name the index does not hold, so the test must
  // stop here before At(n) is used.
  const int n = EntryOf("NEW");
  ASSERT_GT(n, 0);
  EXPECT_TRUE(w.prog->index.tiles.At(n).has_arg);
  EXPECT_TRUE(w.Exists("NEW.TIL"));  // appending leaves the files where they are
  ExpectDialogBlank(Rec().at_browser);
}

// The typed path is trimmed, upper-cased and closed with a backslash before it is stored.
TEST_F(WorkFlow, AppendFromAFolderTypedInLowerCaseWithBlanksAround) {
  w.Write("ADD/EXTRA.TIL", "extra");
  w.Write("ADD/EXTRA.ARG", "-E\r\n");
  w.Write("ADD/README.TXT", "no");
  w.con.Type("Y").Type(" c:\\add ").Enter();
  Run(MaintOperation::kAppend, 1);

  ASSERT_TRUE(Rec().reached_browser);
  EXPECT_EQ(w.prog->index.source_directory, "C:\\ADD\\");
  // The echo keeps the path as it was typed, unlike the stored one: eight cells from column 38,
  // made of a blank, six characters and a blank. Column 39, checked below for its colour, is
  // therefore the "c".
  const Snapshot& work = Rec().seen[Entry::kMaintenanceWork].at(0);
  EXPECT_EQ(RowOf(work, 21, 38, 8), " c:\\add ");  // the echo of the typed path
  EXPECT_EQ(work.grid.At(21, 39).fg, 14);
  EXPECT_EQ(w.ArchiveMembers(), (std::vector<std::string>{"DRAGONS.ARG", "DRAGONS.TIL", "EXTRA.ARG",
                                                          "EXTRA.TIL", "KNIGHTS.TIL"}));
  EXPECT_GT(EntryOf("EXTRA"), 0);
}

// The archive loses its members but stays as a file. One entry is left in the index because the
// built-in set does not come from an archive member. The run starts on KNIGHTS, an entry that the
// reloaded index no longer has.
TEST_F(WorkFlow, ReplaceWithAFolderWithoutTileFilesLeavesOnlyTheBuiltInSet) {
  w.MakeDir("EMPTY");
  w.con.Type("Y").Type("C:\\EMPTY").Enter();
  Run(MaintOperation::kReplace, EntryOf("KNIGHTS"));

  ASSERT_TRUE(Rec().reached_browser);
  EXPECT_TRUE(w.ArchiveMembers().empty());
  EXPECT_TRUE(w.Exists("TESSTILE.ZIP"));
  EXPECT_EQ(w.prog->index.tiles.count, 1);
  EXPECT_EQ(IndexNames(), std::vector<std::string>{"Tessarin"});
}

// The path may also be typed with its closing backslash. Three members give two new entries,
// because TWO.ARG belongs to the TWO set and gets no entry of its own.
TEST_F(WorkFlow, ReplaceWithAFolderOfTileFiles) {
  w.Write("NEWSET/ONE.TIL", "1");
  w.Write("NEWSET/TWO.TIL", "2");
  w.Write("NEWSET/TWO.ARG", "-E\r\n");
  w.con.Type("Y").Type("C:\\NEWSET\\").Enter();
  Run(MaintOperation::kReplace, 1);
  ASSERT_TRUE(Rec().reached_browser);
  EXPECT_EQ(w.ArchiveMembers(), (std::vector<std::string>{"ONE.TIL", "TWO.ARG", "TWO.TIL"}));
  EXPECT_EQ(IndexNames(), (std::vector<std::string>{"Tessarin", "ONE", "TWO"}));
}

// With no folder given, the extracted files are the result, so they must still be in the current
// directory after both members have left the archive.
TEST_F(WorkFlow, RemoveIntoTheCurrentDirectory) {
  w.con.Type("Y").Enter();
  Run(MaintOperation::kRemove, EntryOf("DRAGONS"));

  ASSERT_TRUE(Rec().reached_browser);
  EXPECT_FALSE(w.prog->index.add_request);
  EXPECT_EQ(w.ArchiveMembers(), std::vector<std::string>{"KNIGHTS.TIL"});
  EXPECT_EQ(w.Read("DRAGONS.TIL"), "dragon tiles");
  EXPECT_EQ(w.Read("DRAGONS.ARG"), "-E\r\n");
  EXPECT_EQ(EntryOf("DRAGONS"), 0);
  EXPECT_GT(EntryOf("KNIGHTS"), 0);
  ExpectDialogBlank(Rec().at_browser);
}

// With a folder given, the set is extracted here, copied to the folder and then deleted here. The
// older OUT/DRAGONS.TIL has to be overwritten, and DRAGONS.BAK shows that the clean-up does not
// take everything that shares the set's name.
TEST_F(WorkFlow, RemoveAndCopyOutToAFolder) {
  w.Write("OUT/DRAGONS.TIL", "an older copy");
  w.Write("DRAGONS.BAK", "the user's own file");
  w.con.Type("Y").Type("C:\\OUT").Enter();
  Run(MaintOperation::kRemove, EntryOf("DRAGONS"));

  ASSERT_TRUE(Rec().reached_browser);
  EXPECT_EQ(w.ArchiveMembers(), std::vector<std::string>{"KNIGHTS.TIL"});
  EXPECT_EQ(w.Read("OUT/DRAGONS.TIL"), "dragon tiles");
  EXPECT_EQ(w.Read("OUT/DRAGONS.ARG"), "-E\r\n");
  EXPECT_FALSE(w.Exists("DRAGONS.TIL"));
  EXPECT_FALSE(w.Exists("DRAGONS.ARG"));
  EXPECT_EQ(w.Read("DRAGONS.BAK"), "the user's own file");
  EXPECT_EQ(EntryOf("DRAGONS"), 0);
}

// Both spellings name the directory the files are already in. Treating it as a separate folder
// would copy the files onto themselves and then delete them, losing the set, since it has also
// left the archive.
TEST_F(WorkFlow, RemoveToTheCurrentDirectoryByNameKeepsTheFiles) {
  for (const char* typed : {"C:\\", "c:\\.\\"}) {
    SCOPED_TRACE(typed);
    // The first pass takes DRAGONS out of the archive, so the second needs a new archive and a
    // reloaded index to have something to remove.
    w.MakeArchive({{"DRAGONS.TIL", "dragon tiles"}, {"DRAGONS.ARG", "-E\r\n"}});
    Load();
    w.con.Type("Y").Type(typed).Enter();
    Run(MaintOperation::kRemove, EntryOf("DRAGONS"));
    ASSERT_TRUE(Rec().reached_browser);
    EXPECT_EQ(w.Read("DRAGONS.TIL"), "dragon tiles");
    EXPECT_EQ(w.Read("DRAGONS.ARG"), "-E\r\n");
    EXPECT_FALSE(Has(w.ArchiveMembers(), "DRAGONS.TIL"));
  }
}

TEST_F(WorkFlow, FailedCopyKeepsThatFileHere) {
  // Copying a file to a path that is a folder could put it inside that folder and look like
  // success; the last check of this test rules that out.
  w.MakeDir("OUT/DRAGONS.TIL");  // a folder where the copy should go
  w.con.Type("Y").Type("C:\\OUT").Enter();
  Run(MaintOperation::kRemove, EntryOf("DRAGONS"));
  // The user is told that the copy failed (the words' tone and their pause).
  int told = 0;
  for (const auto& t : NewTones()) told += t.hz == 440;
  // One message for two files: DRAGONS.TIL fails and DRAGONS.ARG is copied. The files are judged
  // one by one, so only the copied one is deleted here. Both leave the archive, since the
  // extraction itself worked.
  EXPECT_EQ(told, 1);

  ASSERT_TRUE(Rec().reached_browser);
  EXPECT_EQ(w.ArchiveMembers(), std::vector<std::string>{"KNIGHTS.TIL"});
  EXPECT_EQ(w.Read("DRAGONS.TIL"), "dragon tiles");  // not copied, so not deleted
  EXPECT_FALSE(w.Exists("DRAGONS.ARG"));
  EXPECT_EQ(w.Read("OUT/DRAGONS.ARG"), "-E\r\n");
  EXPECT_TRUE(w.Files("OUT/DRAGONS.TIL").empty()) << "a copy went into the folder";
}

TEST_F(WorkFlow, LeftoverFilesDoNotPassForAnExtraction) {
  // Stale files of the set's name in the current directory, and an extractor that
  // cannot be found: the archive must stay whole, and the files stay as they were.
  w.Write("DRAGONS.TIL", "stale");
  w.Write("DRAGONS.ARG", "stale");
  w.prog->setup.tool_paths[Tool::kUnzip] = "C:\\NOTOOLS\\";
  w.con.Type("Y").Enter();
  Run(MaintOperation::kRemove, EntryOf("DRAGONS"));
  ASSERT_TRUE(Rec().reached_browser);
  EXPECT_EQ(w.ArchiveMembers(), kOriginal);
  EXPECT_EQ(w.Read("DRAGONS.TIL"), "stale");
  EXPECT_EQ(w.Read("DRAGONS.ARG"), "stale");
  // The full listing also shows that no work file or renamed copy stayed behind.
  EXPECT_EQ(w.Files(), (std::vector<std::string>{"DRAGONS.ARG", "DRAGONS.TIL", "TESSTILE.ZIP"}));
}

TEST_F(WorkFlow, FailedExtractionLeavesTheArchiveWhole) {
  struct Case {
    const char* name;
    const char* missing;
    // Runs after the index is loaded, so the index still lists DRAGONS with its argument file when
    // the tool or the member is already gone.
    void (*spoil)(World&);
    int hz;  // the tone of the message: 440 the program's words, 60 "Unable to find"
  };
  const Case cases[] = {
      {"the extractor is missing", "DRAGONS.TIL",
       [](World& world) { world.prog->setup.tool_paths[Tool::kUnzip] = "C:\\NOTOOLS\\"; }, 440},
      {"the argument file left the archive", "DRAGONS.ARG",
       [](World& world) { world.Run("Z:\\PKZIP -D TESSTILE DRAGONS.ARG > nul"); }, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A world of its own for each case, so a spoiled tool path or archive cannot reach the next
    // one.
    World cw;
    cw.UseBundledTools();
    cw.MakeArchive(
        {{"DRAGONS.TIL", "dragon tiles"}, {"DRAGONS.ARG", "-E\r\n"}, {"KNIGHTS.TIL", "k"}});
    archive::LoadIndex(*cw.prog);
    int entry = 0;
    for (int n = 1; n <= cw.prog->index.tiles.count; ++n)
      if (cw.prog->index.tiles.At(n).name == "DRAGONS") entry = n;
    ASSERT_GT(entry, 0);
    c.spoil(cw);
    // Taken after spoiling: in the second case DRAGONS.ARG is already gone, and a comparison with
    // the archive as first made would fail.
    const std::vector<std::string> spoiled = cw.ArchiveMembers();
    const size_t tones = cw.con.Tones().size();
    const int64_t start = cw.con.NowMs();

    startup::HandlerTable t = RecordingHandlers(cw);
    cw.prog->maint.operation = MaintOperation::kRemove;
    cw.prog->index.current_entry = entry;
    // The keys are only queued here and are read during RunFrom, so OUT can still be made after
    // them.
    cw.con.Type("Y").Type("C:\\OUT").Enter();
    cw.MakeDir("OUT");
    startup::RunFrom(*cw.prog, Entry::kMaintenance, t);

    ASSERT_TRUE(Rec().reached_browser);
    EXPECT_EQ(cw.prog->run.exit_status, 0);
    EXPECT_EQ(cw.ArchiveMembers(), spoiled) << "nothing may leave the archive";
    EXPECT_TRUE(Has(cw.ArchiveMembers(), "DRAGONS.TIL"));
    // Half a set counts as a failure too: in the second case DRAGONS.TIL could still be extracted,
    // yet it must not turn up in OUT.
    EXPECT_TRUE(cw.Files("OUT").empty());
    bool tone = false;
    for (size_t i = tones; i < cw.con.Tones().size(); ++i)
      tone |= cw.con.Tones()[i].hz == c.hz && cw.con.Tones()[i].ticks == 3;
    EXPECT_TRUE(tone) << "the message";
    EXPECT_GE(cw.con.NowMs() - start, 4000);
    // The message line is blank again when the browser comes back.
    EXPECT_EQ(RowOf(Rec().at_browser, 22, 4, 30), std::string(30, ' '));
  }
}

TEST_F(WorkFlow, EveryArchiveCommandIsLoggedWhenLoggingIsOn) {
  archive::StartLogging(*w.prog, true);
  // Measured after logging starts, so the growth checked below comes from the removal and not from
  // the opening lines.
  const size_t header = w.Read("ZIP.LOG").size();
  w.con.Type("Y").Enter();
  Run(MaintOperation::kRemove, EntryOf("DRAGONS"));
  ASSERT_TRUE(Rec().reached_browser);
  const std::string log = w.Read("ZIP.LOG");
  EXPECT_GT(log.size(), header);
  EXPECT_NE(log.find("DRAGONS.TIL"), std::string::npos);
  EXPECT_FALSE(w.Exists("zip.out"));
}

}  // namespace
}  // namespace sk::test
