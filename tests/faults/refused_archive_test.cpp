// An archive on a full or a read-only disk refuses the option editor's changes:
// PKZIP cannot rewrite it and the old archive stays whole. The editor sees that
// in the archive listing: a saved argument file stays in the current directory
// (the edit is not lost), the tile set's mark stays as it was, and the message
// box says what did not happen. The way on is the one after any save or clear.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive/commands.h"
#include "faults/small_disk.h"
#include "flows/params_flow.h"

namespace sk::test {
namespace {

using platform::scan::kF7;
using platform::scan::kF9;

const std::vector<std::pair<std::string, std::string>> kMembers = {
    {"FOO.TIL", "foo"}, {"FOO.ARG", "-h -m -b5\r\n"}, {"BAR.TIL", "bar"}};

struct RefusedArchive : ParamsFlow {
  // The archive lives on a small disk of its own, which is then filled or made
  // read-only; the current directory (C:\) has room.
  bool Refuse(SmallDisk& disk, const std::string& folder, bool read_only) {
    world.MakeArchive(kMembers, folder);
    p.setup.tool_paths[Tool::kArchive] = "C:\\" + folder + "\\";
    archive = world.Read(folder + "/TESSTILE.ZIP");
    if (read_only) return disk.MakeReadOnly();
    disk.Fill();
    return true;
  }
  // Row 21 from column 38: the message box.
  std::string MessageBox() const { return At(21, 38, 35); }
  static std::string Boxed(const std::string& message) {
    std::string line = " " + message;
    line.resize(35, ' ');
    return line;
  }
  // The message box's tone, counted over the whole test.
  size_t MessageTones() const {
    size_t n = 0;
    for (int t : TonesHz()) n += t == 1000;
    return n;
  }
  std::string archive;
};

TEST_F(RefusedArchive, SaveKeepsTheEditedFileAndTheMark) {
  struct Case {
    const char* set;
    const char* verb;
    bool has_arg;       // the mark, before and after
    const char* saved;  // what the argument file holds
  };
  const Case cases[] = {
      {"FOO", "Updating", true, "-H -N -M -B5\r\n"},  // the archive keeps its older FOO.ARG
      {"BAR", "Adding", false, "-N\r\n"},             // the archive has no BAR.ARG
  };
  for (bool read_only : {false, true}) {
    const std::string folder = read_only ? "RO" : "FULL";
    SmallDisk disk(world.Host(folder), 16);
    MOUNT_OR_SKIP(disk);
    Tiles(kMembers);
    ASSERT_TRUE(Refuse(disk, folder, read_only));
    archive::StartLogging(p, true);
    for (const Case& c : cases) {
      SCOPED_TRACE(folder + " " + c.set);
      std::string log_at_prompt;
      con.Then([&] { log_at_prompt = world.Read("ZIP.LOG"); }).Type("e").Scan(kF9);
      const size_t tones = MessageTones();
      EXPECT_EQ(Visit(c.set), Entry::kMainScreen);
      const std::string shown = std::string(c.verb) + " " + c.set + ".ARG";
      EXPECT_EQ(At(11, 32, static_cast<int>(shown.size())), shown);
      EXPECT_EQ(MessageBox(), Boxed(std::string("Unable to save ") + c.set + ".ARG"));
      EXPECT_EQ(Cell(21, 39).fg, 14);
      EXPECT_EQ(Cell(21, 39).bg, 4);
      EXPECT_EQ(MessageTones(), tones + 1);
      EXPECT_TRUE(p.run.keep_index);
      EXPECT_EQ(p.index.tiles.At(EntryOf(c.set)).has_arg, c.has_arg);
      EXPECT_EQ(world.Read(folder + "/TESSTILE.ZIP"), archive);
      // The edit is kept where the editor wrote it.
      EXPECT_EQ(world.Read(std::string(c.set) + ".ARG"), c.saved);
      // PKZIP's answer reached the log as after every save; no work file stays.
      const std::string log = world.Read("ZIP.LOG");
      ASSERT_GT(log.size(), log_at_prompt.size());
      EXPECT_EQ(log.substr(0, log_at_prompt.size()), log_at_prompt);
      EXPECT_NE(log.find("PKZIP", log_at_prompt.size()), std::string::npos);
      EXPECT_EQ(world.Files(),
                (std::vector<std::string>{std::string(c.set) + ".ARG", "TESSTILE.ZIP", "ZIP.LOG"}));
      world.Run(std::string("DEL ") + c.set + ".ARG");
    }
    // The next visit reads the argument file of the archive: the older one.
    con.Esc();
    EXPECT_EQ(Visit("FOO"), Entry::kMainScreen);
    EXPECT_EQ(Values(), "1|.|.|.|.|1|.|5|.|.|.");
  }
}

TEST_F(RefusedArchive, ClearKeepsTheMarkWhileTheMemberStays) {
  for (bool read_only : {false, true}) {
    const std::string folder = read_only ? "RO" : "FULL";
    SmallDisk disk(world.Host(folder), 16);
    MOUNT_OR_SKIP(disk);
    Tiles(kMembers);
    ASSERT_TRUE(Refuse(disk, folder, read_only));
    SCOPED_TRACE(folder);
    con.Scan(kF7).Type("y");
    const size_t tones = MessageTones();
    EXPECT_EQ(Visit("FOO"), Entry::kMainScreen);
    EXPECT_EQ(At(20, 33, 16), "Deleting...Wait!");
    EXPECT_EQ(MessageBox(), Boxed("Unable to delete FOO.ARG"));
    EXPECT_EQ(MessageTones(), tones + 1);
    EXPECT_TRUE(p.run.keep_index);
    EXPECT_TRUE(p.index.tiles.At(EntryOf("FOO")).has_arg);
    EXPECT_EQ(world.Read(folder + "/TESSTILE.ZIP"), archive);
    EXPECT_EQ(world.Files(), std::vector<std::string>{"TESSTILE.ZIP"});
  }
}

// The same steps on an archive that takes the change: no message, the argument
// file goes into the archive and out of the current directory, and the listing
// that confirmed it leaves nothing behind.
TEST_F(RefusedArchive, ArchiveThatTakesTheChangeShowsNoMessage) {
  Tiles(kMembers);
  archive::StartLogging(p, true);
  con.Type("e").Scan(kF9);
  EXPECT_EQ(Visit("BAR"), Entry::kMainScreen);
  EXPECT_TRUE(p.index.tiles.At(EntryOf("BAR")).has_arg);
  EXPECT_EQ(MemberLine("BAR.ARG"), "-N");
  con.Scan(kF7).Type("y");
  EXPECT_EQ(Visit("FOO"), Entry::kMainScreen);
  EXPECT_FALSE(p.index.tiles.At(EntryOf("FOO")).has_arg);
  EXPECT_EQ(MemberLine("FOO.ARG"), "<none>");
  EXPECT_EQ(MessageTones(), 0u);
  EXPECT_EQ(world.Files(), (std::vector<std::string>{"TESSTILE.ZIP", "ZIP.LOG"}));
  // The confirming listing is the editor's own check, not an archive command:
  // the log holds no listing.
  EXPECT_EQ(world.Read("ZIP.LOG").find("CRC-32"), std::string::npos);
}

}  // namespace
}  // namespace sk::test
