// A read-only disk under the files the manager writes: the setup file, the
// option editor's files, the archive, a play's extraction and the operation log.
// A write that is refused ends in the fatal error box with error 70 (or, for the
// archive tools, leaves the archive as it was); nothing on the disk changes.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "archive/commands.h"
#include "faults/small_disk.h"
#include "flows/maintenance_flow.h"
#include "flows/params_flow.h"
#include "flows/play_recorder.h"
#include "flows/startup_probe.h"

namespace sk::test {
namespace {

using platform::scan::kF9;

// Byte contents of every file of a host folder.
std::map<std::string, std::string> Contents(const World& w, const std::string& dir) {
  std::map<std::string, std::string> out;
  for (const std::string& f : w.Files(dir)) out[f] = w.Read(dir + "/" + f);
  return out;
}

TEST(ReadOnlyDisk, SetupFileSaveEndsWithError70AndKeepsTheFile) {
  ProbeWorld pw;
  SmallDisk disk(pw.w.Host("RO"), 16);
  MOUNT_OR_SKIP(disk);
  const std::string old = "C:\\OLD\\\r\n\r\n\r\n\r\n\r\n";
  pw.w.Write("RO/SELKORAN.PRM", old);
  ASSERT_TRUE(disk.MakeReadOnly());
  pw.w.fs->ChangeDirectory("\\RO");
  std::string box;
  pw.con.Type("new").Enter().Scan(kF9).Then([&] { box = pw.con.RowUtf8(19, 7, 26); }).Key('x');
  pw.Run(Entry::kSetupForPaths);
  pw.w.fs->ChangeDirectory("\\");
  EXPECT_EQ(box, "Error:  70 , @ Line  6400 ");
  EXPECT_EQ(pw.prog.run.exit_status, 1);
  EXPECT_EQ(pw.w.Read("RO/SELKORAN.PRM"), old);
}

struct ReadOnlyEditor : ParamsFlow {
  ReadOnlyEditor() : disk(world.Host("RO"), 16) {}
  SmallDisk disk;
  std::string box;
};

TEST_F(ReadOnlyEditor, TessarinPrmSaveEndsWithError70AndKeepsTheFile) {
  MOUNT_OR_SKIP(disk);
  Tiles({{"FOO.TIL", "foo"}});
  world.Write("RO/TESSARIN.PRM", "-m\r\n");
  ASSERT_TRUE(disk.MakeReadOnly());
  world.fs->ChangeDirectory("\\RO");
  con.Type("2").Then([&] { EXPECT_EQ(Values(), ".|.|.|.|.|1|.|.|.|.|."); }).Type("e");
  con.Scan(kF9).Then([&] { box = At(19, 7, 26); }).Type("x");
  EXPECT_EQ(Visit("Tessarin"), Entry::kProgramExit);
  world.fs->ChangeDirectory("\\");
  EXPECT_EQ(box, "Error:  70 , @ Line  7300 ");
  EXPECT_EQ(world.Read("RO/TESSARIN.PRM"), "-m\r\n");
}

TEST_F(ReadOnlyEditor, ArgumentFileInAReadOnlyDirectory) {
  // The argument file cannot even be fetched: an argument file that could not be
  // read is no empty one, so the extractor's words are shown and the browser comes
  // back; nothing can be saved over the stored options.
  MOUNT_OR_SKIP(disk);
  Tiles({{"FOO.TIL", "foo"}, {"FOO.ARG", "-h -m -b5\r\n"}});
  const std::string archive = world.Read("TESSTILE.ZIP");
  p.setup.tool_paths[Tool::kArchive] = "C:\\";
  ASSERT_TRUE(disk.MakeReadOnly());
  world.fs->ChangeDirectory("\\RO");
  const size_t tones = con.Tones().size();
  EXPECT_EQ(Visit("FOO"), Entry::kMainScreen);
  world.fs->ChangeDirectory("\\");
  EXPECT_TRUE(p.run.keep_index);
  ASSERT_GT(con.Tones().size(), tones);
  EXPECT_EQ(con.Tones().back().hz, 440) << "the extractor's words";
  EXPECT_EQ(world.Read("TESSTILE.ZIP"), archive);
  EXPECT_EQ(MemberLine("FOO.ARG"), "-h -m -b5");
}

TEST_F(ReadOnlyEditor, ArchiveOnAReadOnlyDiskIsNotChangedBySaving) {
  MOUNT_OR_SKIP(disk);
  world.MakeArchive({{"FOO.TIL", "foo"}, {"FOO.ARG", "-h -m -b5\r\n"}}, "RO");
  Tiles({{"FOO.TIL", "foo"}, {"FOO.ARG", "-h -m -b5\r\n"}});
  world.Run("DEL TESSTILE.ZIP");
  p.setup.tool_paths[Tool::kArchive] = "C:\\RO\\";
  const auto before = Contents(world, "RO");
  ASSERT_TRUE(disk.MakeReadOnly());
  con.Type("e").Scan(kF9);
  EXPECT_EQ(Visit("FOO"), Entry::kMainScreen);
  EXPECT_EQ(Contents(world, "RO"), before);
  EXPECT_EQ(world.Read("FOO.ARG"), "-H -N -M -B5\r\n");  // the edit is kept
}

struct ReadOnlyArchive : MaintenanceFlow {
  ReadOnlyArchive() : MaintenanceFlow("A=FLOPPY"), disk(w.Host("FLOPPY"), 64) {}
  void SetUp() override {
    if (!disk.mounted()) GTEST_SKIP() << disk.why;
    w.UseBundledTools();
    w.prog->setup.tool_paths[Tool::kArchive] = "A:\\";
    w.prog->ui.mouse.Reset();
    w.MakeArchive(
        {{"DRAGONS.TIL", "dragon tiles"}, {"DRAGONS.ARG", "-E\r\n"}, {"KNIGHTS.TIL", "knights"}},
        "FLOPPY");
    Load();
    ASSERT_TRUE(disk.MakeReadOnly());
  }
  SmallDisk disk;
};

TEST_F(ReadOnlyArchive, MaintenanceLeavesTheArchiveAndTheIndexAsTheyWere) {
  const auto before = Contents(w, "FLOPPY");
  w.Write("NEW/NEW.TIL", "new tiles");
  for (MaintOperation op :
       {MaintOperation::kAppend, MaintOperation::kReplace, MaintOperation::kRemove}) {
    SCOPED_TRACE(op);
    const bool removal = op == MaintOperation::kRemove;
    w.con.Type("Y").Type(removal ? "" : "C:\\NEW").Enter();
    Run(op, removal ? EntryOf("KNIGHTS") : 1);
    ASSERT_TRUE(Rec().reached_browser);
    EXPECT_EQ(Contents(w, "FLOPPY"), before);
    EXPECT_EQ(IndexNames(), (std::vector<std::string>{"Tessarin", "DRAGONS", "KNIGHTS"}));
  }
}

TEST(ReadOnlyDisk, PlayInAReadOnlyDirectoryEndsWithTheExtractorsWords) {
  World w;
  SmallDisk disk(w.Host("RO"), 16);
  MOUNT_OR_SKIP(disk);
  w.UseBundledTools();
  w.prog->setup.tool_paths[Tool::kArchive] = "C:\\";
  w.MakeArchive({{"DRAGONS.TIL", "dragon tiles"}});
  ASSERT_TRUE(disk.MakeReadOnly());
  w.con.At(60000).Key('x');  // closes the fatal error box
  startup::HandlerTable t = RecordingHandlers(w);
  w.prog->run.current_tile_set = "DRAGONS";
  w.fs->ChangeDirectory("\\RO");
  startup::RunFrom(*w.prog, Entry::kPlay, t);
  w.fs->ChangeDirectory("\\");
  EXPECT_FALSE(Rec().reached_browser);
  EXPECT_EQ(w.prog->run.exit_status, 1);
  // Never "Unable to find" for a set the archive holds: the extractor's words, and
  // the write-protected disk's number.
  const std::string words = RowOf(Rec().at_exit, 22, 4, 74);
  EXPECT_NE(words.find("DRAGONS.TIL"), std::string::npos) << words;
  EXPECT_EQ(words.find("Unable to find"), std::string::npos) << words;
  EXPECT_EQ(RowOf(Rec().at_exit, 19, 7, 24), "Error:  70 , @ Line  90 ");
}

TEST(ReadOnlyDisk, LogStartedOnAReadOnlyDiskFailsWith70) {
  World w;
  SmallDisk disk(w.Host("RO"), 16);
  MOUNT_OR_SKIP(disk);
  w.Write("RO/ZIP.LOG", "yesterday's log\r\n");
  ASSERT_TRUE(disk.MakeReadOnly());
  w.fs->ChangeDirectory("\\RO");
  int error = 0;
  try {
    archive::StartLogging(*w.prog, true);
  } catch (const dos::DosError& e) {
    error = e.error();
  }
  w.fs->ChangeDirectory("\\");
  EXPECT_EQ(error, 70);
  EXPECT_EQ(w.Read("RO/ZIP.LOG"), "yesterday's log\r\n");
}

}  // namespace
}  // namespace sk::test
