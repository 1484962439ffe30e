// A full disk under every place the manager writes the user's files: the option
// editor's TESSARIN.PRM and argument file, the archive during maintenance and
// during a save, a play whose extraction fills the disk, and the operation log.
// Each runs on a real tmpfs of a few KiB: nothing the user had may be lost and no
// half-written or temporary file may stay behind.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "archive/commands.h"
#include "faults/small_disk.h"
#include "flows/maintenance_flow.h"
#include "flows/params_flow.h"
#include "flows/play_recorder.h"

namespace sk::test {
namespace {

using platform::scan::kF9;

// Every member of an archive extracted into a fresh folder (PKUNZIP checks each
// against its CRC): name -> content; a member that does not come out is missing.
std::map<std::string, std::string> Extracted(World& w, const std::string& dos_zip) {
  const std::string peek = "peek-" + std::to_string(w.con.NowMs());
  std::filesystem::remove_all(w.Host(peek));
  w.MakeDir(peek);
  const std::string cwd = w.fs->CurrentDirectory('C');
  w.fs->ChangeDirectory("C:\\" + peek);
  w.Run("Z:\\PKUNZIP -o " + dos_zip + " > nul");
  w.fs->ChangeDirectory(cwd);
  std::map<std::string, std::string> out;
  for (const std::string& f : w.Files(peek)) out[f] = w.Read(peek + "/" + f);
  std::filesystem::remove_all(w.Host(peek));
  return out;
}

// --- the option editor: TESSARIN.PRM and an argument file --------------------------

struct SaveOntoFullDisk : ParamsFlow {
  SaveOntoFullDisk() : disk(world.Host("DISK"), 16) {}
  // The last of the editor's keys, then the key that closes the fatal error box.
  void SaveAndCloseBox() {
    con.Scan(kF9).Then([&] { box = At(19, 7, 26); }).Type("x");
  }
  SmallDisk disk;
  std::string box;
};

TEST_F(SaveOntoFullDisk, TessarinPrmKeepsTheOldFile) {
  MOUNT_OR_SKIP(disk);
  Tiles({{"FOO.TIL", "foo"}});
  const std::string old = "-m\r\nsecond line\r\n";
  world.Write("DISK/TESSARIN.PRM", old);
  world.fs->ChangeDirectory("\\DISK");
  disk.Fill();
  con.Type("2").Type("e");
  SaveAndCloseBox();
  EXPECT_EQ(Visit("Tessarin"), Entry::kProgramExit);
  EXPECT_EQ(box, "Error:  61 , @ Line  7300 ");
  EXPECT_EQ(p.run.exit_status, 1);
  EXPECT_EQ(world.Read("DISK/TESSARIN.PRM"), old);
  EXPECT_EQ(disk.Names(), std::vector<std::string>{"TESSARIN.PRM"});
}

TEST_F(SaveOntoFullDisk, ArgumentFileKeepsTheMemberInTheArchive) {
  MOUNT_OR_SKIP(disk);
  Tiles({{"FOO.TIL", "foo"}, {"FOO.ARG", "-h -m -b5\r\n"}});
  const std::string archive = world.Read("TESSTILE.ZIP");
  p.setup.tool_paths[Tool::kArchive] = "C:\\";  // the archive stays on the roomy disk
  world.fs->ChangeDirectory("\\DISK");
  // The argument file is fetched while there is room; the disk fills before F9.
  con.Then([&] { disk.Fill(); }).Type("e");
  SaveAndCloseBox();
  EXPECT_EQ(Visit("FOO"), Entry::kProgramExit);
  EXPECT_EQ(box, "Error:  61 , @ Line  7300 ");
  EXPECT_EQ(p.run.exit_status, 1);
  EXPECT_TRUE(disk.Names().empty());
  world.fs->ChangeDirectory("\\");
  EXPECT_EQ(world.Read("TESSTILE.ZIP"), archive);
  EXPECT_EQ(MemberLine("FOO.ARG"), "-h -m -b5");
}

TEST_F(SaveOntoFullDisk, ArchiveOnAFullDiskKeepsEveryMember) {
  MOUNT_OR_SKIP(disk);
  world.MakeArchive(
      {{"FOO.TIL", "foo"}, {"FOO.ARG", "-h -m -b5\r\n"}, {"BAR.TIL", std::string(2000, 'b')}},
      "DISK");
  Tiles({{"FOO.TIL", "foo"}, {"FOO.ARG", "-h -m -b5\r\n"}, {"BAR.TIL", "bar"}});  // the index
  world.Run("DEL TESSTILE.ZIP");
  p.setup.tool_paths[Tool::kArchive] = "C:\\DISK\\";
  const std::string archive = world.Read("DISK/TESSTILE.ZIP");
  disk.Fill();
  struct Case {
    const char* set;
    const char* keys;
    const char* saved;  // the edit, kept in the current directory
  };
  for (const Case& c : {Case{"FOO", "e", "-H -N -M -B5\r\n"}, Case{"BAR", "e", "-N\r\n"}}) {
    SCOPED_TRACE(c.set);
    con.Type(c.keys).Scan(kF9);
    EXPECT_EQ(Visit(c.set), Entry::kMainScreen);
    EXPECT_EQ(world.Read("DISK/TESSTILE.ZIP"), archive);
    EXPECT_EQ(disk.Names(), std::vector<std::string>{"TESSTILE.ZIP"});
    EXPECT_EQ(world.Read(std::string(c.set) + ".ARG"), c.saved);
  }
  const auto members = Extracted(world, "C:\\DISK\\TESSTILE.ZIP");
  EXPECT_EQ(members.size(), 3u);
  EXPECT_EQ(members.at("FOO.ARG"), "-h -m -b5\r\n");
  EXPECT_EQ(members.at("BAR.TIL"), std::string(2000, 'b'));
}

// --- archive maintenance with the archive on a full disk ---------------------------

struct MaintenanceOntoFullDisk : MaintenanceFlow {
  MaintenanceOntoFullDisk() : MaintenanceFlow("A=FLOPPY"), disk(w.Host("FLOPPY"), 16) {}
  void SetUp() override {
    if (!disk.mounted()) GTEST_SKIP() << disk.why;
    w.UseBundledTools();
    w.prog->setup.tool_paths[Tool::kArchive] = "A:\\";
    w.prog->ui.mouse.Reset();
    w.MakeArchive(
        {{"DRAGONS.TIL", "dragon tiles"}, {"DRAGONS.ARG", "-E\r\n"}, {"KNIGHTS.TIL", "knights"}},
        "FLOPPY");
    Load();
    archive = w.Read("FLOPPY/TESSTILE.ZIP");
    disk.Fill();
  }
  SmallDisk disk;
  std::string archive;
};

TEST_F(MaintenanceOntoFullDisk, OldArchiveStaysWholeAndTheIndexShowsIt) {
  struct Case {
    MaintOperation operation;
    const char* typed;  // the source directory
    const char* entry;
  };
  w.Write("NEW/NEW.TIL", "new tiles");
  w.Write("NEW/NEW.ARG", "-M\r\n");
  for (const Case& c : {Case{MaintOperation::kAppend, "C:\\NEW", "Tessarin"},
                        Case{MaintOperation::kReplace, "C:\\NEW", "Tessarin"},
                        Case{MaintOperation::kRemove, "C:\\OUT", "DRAGONS"}}) {
    SCOPED_TRACE(c.operation);
    w.MakeDir("OUT");
    w.con.Type("Y").Type(c.typed).Enter();
    Run(c.operation, std::string(c.entry) == "Tessarin" ? 1 : EntryOf(c.entry));
    ASSERT_TRUE(Rec().reached_browser);
    EXPECT_EQ(w.prog->run.exit_status, 0);
    EXPECT_EQ(w.Read("FLOPPY/TESSTILE.ZIP"), archive);
    EXPECT_EQ(disk.Names(), std::vector<std::string>{"TESSTILE.ZIP"});
    EXPECT_EQ(IndexNames(), (std::vector<std::string>{"Tessarin", "DRAGONS", "KNIGHTS"}));
    const auto members = Extracted(w, "A:\\TESSTILE.ZIP");
    EXPECT_EQ(members.size(), 3u);
    EXPECT_EQ(members.count("DRAGONS.TIL") ? members.at("DRAGONS.TIL") : "", "dragon tiles");
  }
  // The removal could not take the set out of the archive: it stopped there, with
  // no copy-out, and the extracted copies of what the archive still holds are gone.
  EXPECT_FALSE(w.Exists("OUT/DRAGONS.TIL"));
  EXPECT_FALSE(w.Exists("OUT/DRAGONS.ARG"));
  EXPECT_FALSE(w.Exists("DRAGONS.TIL"));
  EXPECT_FALSE(w.Exists("DRAGONS.ARG"));
}

// --- a play whose extraction fills the disk ----------------------------------------

struct PlayOntoFullDisk : ::testing::Test {
  PlayOntoFullDisk() : disk(w.Host("DISK"), 16) {}
  void SetUp() override {
    if (!disk.mounted()) GTEST_SKIP() << disk.why;
    w.UseBundledTools();
    w.prog->setup.tool_paths[Tool::kArchive] = "C:\\";
    setenv("TESSARIN_LOG", w.Host("game.log").c_str(), 1);
  }
  void TearDown() override { unsetenv("TESSARIN_LOG"); }
  void Play(const std::string& name) {
    w.con.At(60000).Key('x');  // closes a fatal error box
    startup::HandlerTable t = RecordingHandlers(w);
    w.prog->run.current_tile_set = name;
    w.fs->ChangeDirectory("\\DISK");
    startup::RunFrom(*w.prog, Entry::kPlay, t);
    w.fs->ChangeDirectory("\\");
  }
  World w;
  SmallDisk disk;
};

// The extractor's own words on the message line, then the fatal box with the disk
// full error: never "Unable to find" for a set that is in the archive.
void ExpectDiskFullEnding() {
  EXPECT_FALSE(Rec().reached_browser);
  const std::string words = RowOf(Rec().at_exit, 22, 4, 74);
  EXPECT_EQ(words.find("Unable to find"), std::string::npos) << words;
  EXPECT_NE(words.find_first_not_of(' '), std::string::npos);
  EXPECT_EQ(RowOf(Rec().at_exit, 19, 7, 24), "Error:  61 , @ Line  90 ") << words;
}

TEST_F(PlayOntoFullDisk, TileFileThatDoesNotFitEndsWithTheExtractorsWords) {
  w.MakeArchive({{"BIG.TIL", std::string(40000, 'x')}, {"BIG.ARG", "-E\r\n"}});
  const std::string archive = w.Read("TESSTILE.ZIP");
  Play("BIG");
  ExpectDiskFullEnding();
  EXPECT_EQ(w.prog->run.exit_status, 1);
  EXPECT_FALSE(w.Exists("game.log")) << "the game ran without its tile set";
  // No part of the tile file stays: neither under its name nor as a temporary file;
  // nor does the argument file that did fit.
  for (const std::string& n : disk.Names()) {
    EXPECT_NE(n, "BIG.TIL");
    EXPECT_NE(n[0], '.') << n;
  }
  EXPECT_TRUE(disk.Names().empty()) << testing::PrintToString(disk.Names());
  EXPECT_EQ(w.Read("TESSTILE.ZIP"), archive);
}

TEST_F(PlayOntoFullDisk, ArgumentFileThatDoesNotFitEndsWithTheExtractorsWords) {
  // The argument file needs two pages, the tile file one; one is free.
  w.MakeArchive(
      {{"SMALL.TIL", std::string(3000, 's')}, {"SMALL.ARG", "-E\r\n" + std::string(6000, '#')}});
  w.prog->setup.prm_line = "-M";
  w.prog->setup.prm_active = true;
  w.prog->setup.active_param_line = "-M";
  disk.Fill();
  disk.Free(4096);
  Play("SMALL");
  ExpectDiskFullEnding();
  EXPECT_EQ(w.prog->run.exit_status, 1);
  EXPECT_FALSE(w.Exists("game.log")) << "the game ran without its options";
  EXPECT_TRUE(disk.Names().empty()) << testing::PrintToString(disk.Names());
}

// --- the operation log --------------------------------------------------------------

struct LogOntoFullDisk : ::testing::Test {
  LogOntoFullDisk() : disk(w.Host("DISK"), 16) {}
  World w;
  SmallDisk disk;
};

TEST_F(LogOntoFullDisk, AppendThatDoesNotFitEndsWithTheBoxAndKeepsTheLog) {
  MOUNT_OR_SKIP(disk);
  w.UseBundledTools();
  w.prog->setup.tool_paths[Tool::kArchive] = "C:\\";
  w.MakeArchive({{"DRAGONS.TIL", std::string(100, 'd')}, {"KNIGHTS.TIL", "k"}});
  w.fs->ChangeDirectory("\\DISK");
  archive::StartLogging(*w.prog, true);
  // A log grown to a whole page: the next line needs a page of its own.
  const std::string grown = w.Read("DISK/ZIP.LOG");
  w.fs->Append("ZIP.LOG", std::string(4096 - grown.size(), '.'));
  const std::string old_log = w.Read("DISK/ZIP.LOG");
  disk.Fill();
  disk.Free(4096);  // room for the listing, none for the log to grow
  startup::HandlerTable t = RecordingHandlers(w);
  w.con.Type("x");  // closes the fatal error box
  startup::RunFrom(*w.prog, Entry::kMainScreen, t);
  w.fs->ChangeDirectory("\\");
  EXPECT_FALSE(Rec().reached_browser);
  EXPECT_EQ(w.prog->run.exit_status, 1);
  EXPECT_EQ(RowOf(Rec().at_exit, 19, 7, 26), "Error:  61 , @ Line  8099 ");
  EXPECT_EQ(w.Read("DISK/ZIP.LOG"), old_log);
}

TEST_F(LogOntoFullDisk, AppendThatFitsOnlyInPartAddsNothing) {
  // The log's last page has room for the start of the output, not for all of it:
  // the log keeps exactly what it held, not a cut-off piece of the output.
  MOUNT_OR_SKIP(disk);
  w.Write("DISK/ZIP.LOG", "old log\r\n");
  w.Write("DISK/zip.out", std::string(6000, 'z'));
  disk.Fill();
  w.fs->ChangeDirectory("\\DISK");
  w.prog->log.enabled = true;
  int error = 0;
  try {
    archive::LogAppend(*w.prog, "zip.out");
  } catch (const dos::DosError& e) {
    error = e.error();
  }
  w.fs->ChangeDirectory("\\");
  EXPECT_EQ(error, 61);
  EXPECT_EQ(w.prog->site, 8099);
  EXPECT_EQ(w.Read("DISK/ZIP.LOG"), "old log\r\n");
}

TEST_F(LogOntoFullDisk, IndexLoadOnAFullDiskEndsWithWhy) {
  // The listing cannot be written: no index of it is shown as if the archive were
  // empty; the program ends saying why, the archive is as it was, and no work
  // file stays behind.
  MOUNT_OR_SKIP(disk);
  w.UseBundledTools();
  w.prog->setup.tool_paths[Tool::kArchive] = "C:\\";
  w.MakeArchive({{"DRAGONS.TIL", "d"}, {"KNIGHTS.TIL", "k"}});
  const std::string archive = w.Read("TESSTILE.ZIP");
  w.fs->ChangeDirectory("\\DISK");
  disk.Fill();
  startup::HandlerTable t = RecordingHandlers(w);
  w.con.At(60000).Key('x');  // closes the fatal error box
  startup::RunFrom(*w.prog, Entry::kMainScreen, t);
  w.fs->ChangeDirectory("\\");
  ASSERT_FALSE(Rec().reached_browser);
  EXPECT_EQ(w.prog->run.exit_status, 1);
  EXPECT_NE(RowOf(Rec().at_exit, 22, 4, 74).find_first_not_of(' '), std::string::npos);
  EXPECT_NE(RowOf(Rec().at_exit, 19).find("Error: "), std::string::npos);
  EXPECT_EQ(w.Read("TESSTILE.ZIP"), archive);
  EXPECT_TRUE(disk.Names().empty()) << testing::PrintToString(disk.Names());
}

TEST_F(LogOntoFullDisk, LogStartedOnAFullDiskKeepsTheOldLog) {
  MOUNT_OR_SKIP(disk);
  w.Write("DISK/ZIP.LOG", "yesterday's log\r\n");
  w.fs->ChangeDirectory("\\DISK");
  disk.Fill();
  EXPECT_THROW(
      {
        try {
          archive::StartLogging(*w.prog, true);
        } catch (const dos::DosError& e) {
          EXPECT_EQ(e.error(), 61);
          throw;
        }
      },
      dos::DosError);
  w.fs->ChangeDirectory("\\");
  EXPECT_EQ(w.Read("DISK/ZIP.LOG"), "yesterday's log\r\n");
  EXPECT_EQ(disk.Names(), std::vector<std::string>{"ZIP.LOG"});
}

}  // namespace
}  // namespace sk::test
