// PKZIP and PKUNZIP with other programs at work on the same archive: one writer at
// a time, readers apart from writers, an archive changed under a writer's feet, a
// write-protected archive, and the temporary files of a killed writer.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>

#include "tools/tool_runner.h"

namespace sk::test {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// Member names of an archive as a set, so comparisons ignore the order of members. A name stored
// twice counts once, and the contents are not compared.
std::set<std::string> Names(const std::string& zip) {
  std::set<std::string> names;
  for (auto& [name, content] : ReadZip(zip)) names.insert(name);
  return names;
}

// Incompressible members, so that a rewrite takes many writes.
void MakeLargeArchive(const std::string& path, int members) {
  std::vector<std::pair<std::string, std::string>> content;
  // The fixed seed gives the same bytes on every run.
  unsigned seed = 4711;
  for (int i = 0; i < members; ++i) {
    std::string s(200000, '\0');
    for (char& c : s) {
      // Unsigned arithmetic wraps, which is what this generator relies on. Only the top byte is
      // used: the low bits of such a sequence repeat after a few steps (the lowest just
      // alternates) and would compress well.
      seed = seed * 1103515245u + 12345u;
      c = static_cast<char>(seed >> 24);
    }
    content.emplace_back("BIG" + std::to_string(i) + ".TIL", std::move(s));
  }
  WriteZip(path, content);
}

class ArchiveWriters : public ::testing::Test {
 protected:
  ToolOptions Here() const {
    ToolOptions opt;
    opt.cwd = dir.path;
    return opt;
  }
  // For tests that hold the lock until the tool has ended: waiting could not help there, so the
  // tool is told to give up at once.
  ToolOptions NoWait() const {
    ToolOptions opt = Here();
    opt.env.emplace_back("SELKORAN_LOCK_WAIT", "0");
    return opt;
  }
  // Makes the writer stop just before it renames its new archive into place. MakeFifo must have
  // run first, and ReleaseHook lets the writer go on.
  ToolOptions AtHook() const {
    ToolOptions opt = Here();
    opt.env.emplace_back("SK_TEST_HOOK_BEFORE_RENAME", Fifo());
    return opt;
  }
  std::string Fifo() const { return dir / "hook.fifo"; }
  // One FIFO serves a whole test, since mkfifo fails if the name exists. A failed ASSERT here
  // leaves only this helper, not the calling test.
  void MakeFifo() const { ASSERT_EQ(mkfifo(Fifo().c_str(), 0600), 0); }
  // Lets a writer stopped at the test hook go on.
  void ReleaseHook() const {
    // Opening a FIFO for writing blocks until the other end is open for reading, so this returns
    // only once the two sides have met. Closing it without writing gives the reader an end of
    // file.
    int fd = open(Fifo().c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    close(fd);
  }
  std::string Archive() const { return dir / "TESSTILE.ZIP"; }
  // Temporary files of the stand-ins left in the folder.
  std::vector<std::string> Temporaries() const {
    std::vector<std::string> left;
    // Searches inside the name, because PKZIP puts the archive's name in front
    // (TESSTILE.ZIP.pkzip-a1b2c3) while PKUNZIP's names start with the dot.
    for (const std::string& f : dir.Files())
      if (f.find(".pkzip-") != std::string::npos || f.find(".pkunzip-") != std::string::npos)
        left.push_back(f);
    return left;
  }
  // A second opinion from the host's own unzip. Without that program the check passes silently, so
  // tests also compare the names themselves.
  void ExpectWholeArchive() const {
    std::string unzip = HostProgram("unzip");
    if (unzip.empty()) return;
    ToolRun t = RunProgram(unzip, {"-tq", Archive()});
    EXPECT_EQ(t.exit_code, 0) << t.out;
  }
  TempDir dir;
};

TEST_F(ArchiveWriters, TwoWritersAtOnceBothLandOrOneSaysItFailed) {
  // Carried from round to round, as the archive is: after round 1 it only grows.
  std::set<std::string> expected;
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // round 0 starts without an archive: both writers would create it
    if (round == 1) {
      std::filesystem::remove(Archive());
      // About 4 MB, so that each rewrite lasts long enough for the two writers to overlap. Round
      // 0's members go with the old archive, hence the fresh expected set.
      MakeLargeArchive(Archive(), 20);
      expected = Names(Archive());
    }
    const std::string one = "ONE" + std::to_string(round) + ".TIL",
                      two = "TWO" + std::to_string(round) + ".TIL";
    dir.Write(one, std::string(50000, 'a'));
    dir.Write(two, std::string(50000, 'b'));
    // Both are started before either is waited for; otherwise they would run one after the other.
    StartedTool a = StartTool("PKZIP.EXE", {"-A", "TESSTILE", one}, Here());
    StartedTool b = StartTool("PKZIP.EXE", {"-A", "TESSTILE", two}, Here());
    ToolRun ra = Finish(a), rb = Finish(b);
    for (auto [run, member] : {std::pair{&ra, one}, std::pair{&rb, two}}) {
      if (run->exit_code == 0) {
        expected.insert(member);
      } else {
        EXPECT_EQ(run->exit_code, 5) << run->out;
        EXPECT_THAT(run->out, HasSubstr("in use")) << run->out;
      }
    }
    // Equality works both ways. If both report success but the second rewrote a copy made before
    // the first finished, ONE is missing; if a writer reports failure yet its member landed, there
    // is a name too many.
    EXPECT_EQ(Names(Archive()), expected);
  }
  ExpectWholeArchive();
  EXPECT_THAT(Temporaries(), IsEmpty());
}

TEST_F(ArchiveWriters, ALockHeldElsewhereKeepsWritersOutAndReadersOutOfAWrite) {
  WriteZip(Archive(), {{"FOO.TIL", "foo"}, {"BAR.TIL", "bar"}});
  dir.Write("NEW.TIL", "new");
  std::filesystem::create_directory(dir / "out");
  const std::string before = dir.Read("TESSTILE.ZIP");
  struct Case {
    int held;  // LOCK_EX: another writer; LOCK_SH: a reader
    const char* exe;
    std::vector<std::string> args;
    int status;
  };
  // A shared lock stops PKZIP but lets PKUNZIP through; an exclusive one stops both. A refused
  // PKZIP exits with 5, a refused PKUNZIP with 4.
  const Case cases[] = {
      {LOCK_EX, "PKZIP.EXE", {"-A", "TESSTILE", "NEW.TIL"}, 5},
      {LOCK_EX, "PKZIP.EXE", {"-D", "TESSTILE", "FOO.TIL"}, 5},
      {LOCK_EX, "PKZIP.EXE", {"-D", "TESSTILE", "*.*"}, 5},
      {LOCK_EX, "PKUNZIP.EXE", {"-V", "TESSTILE"}, 4},
      {LOCK_EX, "PKUNZIP.EXE", {"..\\TESSTILE", "FOO.TIL"}, 4},
      {LOCK_SH, "PKZIP.EXE", {"-A", "TESSTILE", "NEW.TIL"}, 5},
      {LOCK_SH, "PKUNZIP.EXE", {"-V", "TESSTILE"}, 0},
      {LOCK_SH, "PKUNZIP.EXE", {"..\\TESSTILE", "FOO.TIL"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.held == LOCK_EX ? "held for writing: " : "held for reading: ") +
                 c.exe + " " + c.args[0]);
    // A descriptor opened for reading is enough for either kind of flock. O_CLOEXEC keeps it out
    // of the tool started below, which would otherwise share the lock.
    int fd = open(Archive().c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, c.held), 0);
    ToolOptions opt = NoWait();
    // Arguments that start with ".." are the extractions: they run inside "out", so the extracted
    // file lands there and not beside the archive.
    if (c.args[0].rfind("..", 0) == 0) opt.cwd = dir / "out";
    ToolRun r = RunTool(c.exe, c.args, opt);
    close(fd);
    EXPECT_EQ(r.exit_code, c.status) << r.out;
    if (c.status != 0) {
      EXPECT_THAT(r.out, HasSubstr("TESSTILE.ZIP is in use by another program")) << r.out;
    }
    EXPECT_TRUE(dir.Read("TESSTILE.ZIP") == before);
    EXPECT_THAT(Temporaries(), IsEmpty());
  }
  EXPECT_EQ(dir.Files("out"),
            std::vector<std::string>{"FOO.TIL"});  // by the readers beside a reader
}

TEST_F(ArchiveWriters, AWriterWaitsForAHeldLockOnlyUpToItsBound) {
  WriteZip(Archive(), {{"FOO.TIL", "foo"}});
  dir.Write("NEW.TIL", "new");
  const std::string before = dir.Read("TESSTILE.ZIP");
  int fd = open(Archive().c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(flock(fd, LOCK_EX), 0);  // held until the writer has given up
  ToolOptions opt = Here();
  // Not 0, so that the writer does wait and says so before it gives up; both messages are expected
  // below.
  opt.env.emplace_back("SELKORAN_LOCK_WAIT", "1");
  ToolRun r = RunTool("PKZIP.EXE", {"-A", "TESSTILE", "NEW.TIL"}, opt);
  close(fd);
  EXPECT_EQ(r.exit_code, 5) << r.out;
  EXPECT_THAT(r.out, HasSubstr("Waiting for TESSTILE.ZIP: another program is using it"));
  EXPECT_THAT(r.out,
              HasSubstr("TESSTILE.ZIP is in use by another program (the archive was not changed)"));
  EXPECT_TRUE(dir.Read("TESSTILE.ZIP") == before);
}

TEST_F(ArchiveWriters, AWaitingWriterWorksOnTheArchiveThatReplacedTheOneItWaitedFor) {
  WriteZip(Archive(), {{"FOO.TIL", "foo"}});
  dir.Write("NEW.TIL", "new");
  int fd = open(Archive().c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(flock(fd, LOCK_EX), 0);
  StartedTool w = StartTool("PKZIP.EXE", {"-A", "TESSTILE", "NEW.TIL"}, Here());
  // The writer must already be waiting on the old file before that is replaced. Started later, it
  // would simply open the new archive and the test would prove nothing.
  ASSERT_TRUE(ReadUntil(w, "Waiting for TESSTILE.ZIP")) << w.out;
  // the writer before it ends by renaming its new archive over the locked one
  WriteZip(dir / "next.zip", {{"FOO.TIL", "foo"}, {"OTHER.TIL", "other"}});
  // The rename moves only the name. The descriptor and its lock stay with the old file, which no
  // longer has a name once this is done.
  ASSERT_EQ(rename((dir / "next.zip").c_str(), Archive().c_str()), 0);
  close(fd);
  ToolRun r = Finish(w);
  EXPECT_EQ(r.exit_code, 0) << r.out;
  // OTHER.TIL exists only in the replacement, so a writer that went on with the file it had waited
  // for would lose it here.
  EXPECT_EQ(Names(Archive()), (std::set<std::string>{"FOO.TIL", "NEW.TIL", "OTHER.TIL"}));
  ExpectWholeArchive();
}

TEST_F(ArchiveWriters, AnArchiveChangedWhileTheWriterWorkedIsLeftAsTheOtherProgramMadeIt) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    bool in_place;  // bytes written into the archive; otherwise another file renamed over it
  };
  const Case cases[] = {
      {"add, bytes written into it", {"-A", "TESSTILE", "NEW.TIL"}, true},
      {"add, replaced", {"-A", "TESSTILE", "NEW.TIL"}, false},
      {"delete, bytes written into it", {"-D", "TESSTILE", "FOO.TIL"}, true},
      {"delete all, replaced", {"-D", "TESSTILE", "*.*"}, false},
  };
  MakeFifo();
  dir.Write("NEW.TIL", "new");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts afresh, since the one before left the archive altered.
    WriteZip(Archive(), {{"FOO.TIL", "foo"}, {"BAR.TIL", "bar"}});
    StartedTool w = StartTool("PKZIP.EXE", c.args, AtHook());
    ASSERT_TRUE(ReadUntil(w, "(test hook: before the rename)")) << w.out;
    if (c.in_place) {
      // Appending keeps the same file and makes it 4 bytes longer, so a check of the file's
      // identity alone would miss it. The rename in the other branch puts a different file under
      // the name.
      int fd = open(Archive().c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
      ASSERT_GE(fd, 0);
      ASSERT_EQ(write(fd, "more", 4), 4);
      close(fd);
    } else {
      WriteZip(dir / "other.zip", {{"OTHER.TIL", "other"}});
      ASSERT_EQ(rename((dir / "other.zip").c_str(), Archive().c_str()), 0);
    }
    // Read after the foreign change and before the writer goes on: this is the state that must
    // survive.
    const std::string theirs = dir.Read("TESSTILE.ZIP");
    ReleaseHook();
    ToolRun r = Finish(w);
    EXPECT_EQ(r.exit_code, 5) << r.out;
    EXPECT_THAT(r.out, HasSubstr("TESSTILE.ZIP was changed by another program"));
    EXPECT_THAT(r.out, HasSubstr("PKZIP changed nothing"));
    // Nothing was added or deleted in the end, so the output must not claim it was.
    EXPECT_THAT(r.out, Not(HasSubstr("Adding:")));
    EXPECT_THAT(r.out, Not(HasSubstr("Deleting:")));
    EXPECT_TRUE(dir.Read("TESSTILE.ZIP") == theirs);
    EXPECT_THAT(Temporaries(), IsEmpty());
  }
}

TEST_F(ArchiveWriters, AKilledWritersTemporaryFileIsRemovedByTheNextWriter) {
  MakeLargeArchive(Archive(), 10);
  const std::set<std::string> before = Names(Archive());
  MakeFifo();
  dir.Write("ONE.TIL", "one");
  dir.Write("TWO.TIL", "two");
  StartedTool w = StartTool("PKZIP.EXE", {"-A", "TESSTILE", "ONE.TIL"}, AtHook());
  ASSERT_TRUE(ReadUntil(w, "(test hook: before the rename)")) << w.out;
  // SIGKILL cannot be caught, so the writer gets no chance to clean up after itself.
  ASSERT_EQ(kill(w.pid, SIGKILL), 0);
  EXPECT_EQ(Finish(w).signal, SIGKILL);
  ASSERT_EQ(Temporaries().size(), 1u);  // the whole new copy, orphaned
  EXPECT_EQ(Names(Archive()), before);

  // Runs without the hook, or it would stop at the FIFO as well.
  ToolRun r = RunTool("PKZIP.EXE", {"-A", "TESSTILE", "TWO.TIL"}, Here());
  EXPECT_EQ(r.exit_code, 0) << r.out;
  EXPECT_THAT(Temporaries(), IsEmpty());
  std::set<std::string> expected = before;
  // ONE.TIL stays out: the orphaned copy holding it is thrown away, not put to use.
  expected.insert("TWO.TIL");
  EXPECT_EQ(Names(Archive()), expected);
  ExpectWholeArchive();
}

TEST_F(ArchiveWriters, OrphanedTemporaryFilesGoAndOnesInUseStay) {
  WriteZip(Archive(), {{"FOO.TIL", "foo"}});
  dir.Write("NEW.TIL", "new");
  struct Case {
    const char* exe;
    std::vector<std::string> args;
    // The orphan has no lock on it and the one in use is locked below. The unrelated one is
    // unlocked too, but its name belongs to another archive or does not have the usual
    // six-character ending.
    std::string orphan, in_use, unrelated;
  };
  const Case cases[] = {
      {"PKZIP.EXE",
       {"-A", "TESSTILE", "NEW.TIL"},
       "TESSTILE.ZIP.pkzip-a1b2c3",
       "TESSTILE.ZIP.pkzip-d4e5f6",
       "OTHER.ZIP.pkzip-a1b2c3"},
      {"PKUNZIP.EXE",
       {"-O", "TESSTILE", "FOO.TIL"},
       ".pkunzip-a1b2c3",
       ".pkunzip-d4e5f6",
       ".pkunzip-long-name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exe);
    for (const std::string& f : {c.orphan, c.in_use, c.unrelated}) dir.Write(f, "left");
    int fd = open((dir / c.in_use).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX), 0);  // as its writer holds it
    ToolRun r = RunTool(c.exe, c.args, Here());
    close(fd);
    EXPECT_EQ(r.exit_code, 0) << r.out;
    EXPECT_FALSE(dir.Exists(c.orphan));
    EXPECT_TRUE(dir.Exists(c.in_use));
    EXPECT_TRUE(dir.Exists(c.unrelated));
    // The orphan needs no removal here, as the tool is expected to have taken it.
    for (const std::string& f : {c.in_use, c.unrelated}) std::filesystem::remove(dir / f);
  }
}

TEST_F(ArchiveWriters, AFailedFirstAddLeavesNoArchiveBehind) {
  std::string random(300000, '\0');
  unsigned seed = 99;
  // Random bytes barely shrink, so the archive of these 300000 bytes is sure to pass the 100000
  // limit set below.
  for (char& c : random) c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 24);
  dir.Write("HUGE.TIL", random);
  ToolOptions opt = Here();
  opt.file_size_limit = 100000;
  // Writing past the limit raises SIGXFSZ, which by default kills the process. When it is ignored
  // the write fails with an error instead, and the tool lives to clean up and report.
  opt.ignore_sigxfsz = true;
  ToolRun r = RunTool("PKZIP.EXE", {"-A", "TESSTILE", "HUGE.TIL"}, opt);
  EXPECT_EQ(r.exit_code, 5) << r.out;
  EXPECT_EQ(dir.Files(), std::vector<std::string>{"HUGE.TIL"});
}

TEST_F(ArchiveWriters, AWriteProtectedArchiveIsRefusedAndKept) {
  WriteZip(Archive(), {{"FOO.TIL", "foo"}, {"BAR.TIL", "bar"}});
  dir.Write("NEW.TIL", "new");
  ASSERT_EQ(chmod(Archive().c_str(), 0444), 0);
  // the folder lets the user make and rename files: only the archive is protected
  ASSERT_EQ(chmod(dir.path.c_str(), 0777), 0);
  ToolOptions as_user = Here();
  if (geteuid() == 0) {
    as_user.uid = 65534;  // nobody: root may write any file
    as_user.gid = 65534;
  }
  const std::string before = dir.Read("TESSTILE.ZIP");
  // Reading needs no write permission, so this must succeed. It also shows whether the tools can
  // be run as that user at all, before any refusal is taken to mean something.
  ToolRun probe = RunTool("PKUNZIP.EXE", {"-V", "TESSTILE"}, as_user);
  if (probe.exit_code == 125)
    GTEST_SKIP() << "cannot run the programs as an unprivileged user here";
  ASSERT_EQ(probe.exit_code, 0) << probe.out;
  const std::vector<std::string> commands[] = {
      {"-A", "TESSTILE", "NEW.TIL"}, {"-D", "TESSTILE", "FOO.TIL"}, {"-D", "TESSTILE", "*.*"}};
  for (const auto& args : commands) {
    SCOPED_TRACE(args[0] + " " + args[2]);
    ToolRun r = RunTool("PKZIP.EXE", args, as_user);
    EXPECT_EQ(r.exit_code, 5) << r.out;
    // Renaming over a file or removing it needs write permission on the folder, not on the file.
    // The system would let all three commands through, so the refusal has to come from PKZIP
    // itself.
    EXPECT_THAT(r.out, HasSubstr("Access denied: TESSTILE.ZIP"));
    EXPECT_TRUE(dir.Read("TESSTILE.ZIP") == before);
    EXPECT_THAT(Temporaries(), IsEmpty());
  }
}

}  // namespace
}  // namespace sk::test
