// What the archive stand-ins keep whatever the archive or the host does: a second
// member of a name already extracted, the bytes before the members and the comment,
// the archive's owner, group and links, source files that cannot be read, a link to
// no archive, and output that cannot be written.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>

#include "tools/tool_runner.h"

namespace sk::test {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// One member for WriteArchive. A third value of true locks it, so {"A.TIL", "a"} is readable and
// {"A.TIL", "a", true} needs a password.
struct Stored {
  std::string name, content;
  bool encrypted = false;
};

// An archive written through libzip, then with every `from` name turned into its
// `to` (same length): libzip refuses two members of one name, other writers don't.
void WriteArchive(const std::string& path, const std::vector<Stored>& members,
                  const std::vector<std::pair<std::string, std::string>>& renames = {}) {
  int err = 0;
  zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  // An ASSERT_ macro returns from the function it stands in, so this helper must return void. A
  // failure ends the helper, and the calling test goes on.
  ASSERT_NE(za, nullptr);
  for (const Stored& m : members) {
    // The last argument 0 leaves the buffer with the caller. libzip reads it during zip_close, so
    // `members` must live until then.
    zip_source_t* src = zip_source_buffer(za, m.content.data(), m.content.size(), 0);
    zip_int64_t idx = zip_file_add(za, m.name.c_str(), src, ZIP_FL_ENC_RAW);
    ASSERT_GE(idx, 0) << m.name;
    if (m.encrypted) {
      // The password is given here and to no tool run, so the tools meet a member they cannot
      // open.
      ASSERT_EQ(
          zip_file_set_encryption(za, static_cast<zip_uint64_t>(idx), ZIP_EM_TRAD_PKWARE, "secret"),
          0);
    }
  }
  // libzip writes the file on closing, so the renaming below has to come after it.
  ASSERT_EQ(zip_close(za), 0);
  if (renames.empty()) return;
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  for (const auto& [from, to] : renames) {
    ASSERT_EQ(from.size(), to.size());
    // A member's name stands before its data and again in the central directory, so every
    // occurrence is replaced. Equal lengths keep the offsets and length fields right, and the
    // checksum covers the content, not the name. `to` must differ from `from`, because the search
    // resumes at the same place. A content holding the name would be changed too.
    for (size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at))
      bytes.replace(at, from.size(), to);
  }
  // The unnamed stream is closed at the end of this statement, so the file is complete when the
  // helper returns.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Returns a text in brackets when the archive cannot be opened. A function with a result cannot
// use ASSERT_, and this way the caller's comparison fails and shows the error number.
std::string Comment(const std::string& path) {
  int err = 0;
  zip_t* za = zip_open(path.c_str(), ZIP_RDONLY, &err);
  if (!za) return "(cannot open: " + std::to_string(err) + ")";
  int len = 0;
  const char* c = zip_get_archive_comment(za, &len, ZIP_FL_ENC_RAW);
  std::string out = c ? std::string(c, static_cast<size_t>(len)) : "";
  // Frees the handle without writing anything back to the archive.
  zip_discard(za);
  return out;
}

// Sorted by name as stored. Two members of one name collapse into the later one, so this cannot
// show twins.
std::map<std::string, std::string> Members(const std::string& path) {
  std::map<std::string, std::string> m;
  for (auto& [k, v] : ReadZip(path)) m[k] = v;
  return m;
}

// Repeatable bytes that hardly compress: the same seed gives the same string. Unsigned arithmetic
// wraps, and the top byte is taken because the low bits of such a generator repeat soon. Seed 7
// becomes 3429651764 in 32 bits, whose top byte is 204.
std::string PseudoRandom(unsigned seed, size_t n) {
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 24);
  return s;
}

// Each test gets a new object and so a folder of its own. The tools run inside that folder and are
// given the bare name TESSTILE, while the checks read the same archive through its host path.
class ArchiveKeeping : public ::testing::Test {
 protected:
  // The starting options for a run. Tests that need a user, an input or a limit change their own
  // copy.
  ToolOptions Here() const {
    ToolOptions o;
    o.cwd = dir.path;
    return o;
  }
  ToolRun Run(const std::string& exe, const std::vector<std::string>& args) {
    return RunTool(exe, args, Here());
  }
  std::string Archive() const { return dir / "TESSTILE.ZIP"; }
  // Files of the folder that are not in `expected` (temporary files left, stray copies).
  std::vector<std::string> Others(const std::vector<std::string>& expected) const {
    std::vector<std::string> out;
    // A name in `expected` that is missing from the folder is not reported; tests that need it
    // there check it separately.
    for (const std::string& f : dir.Files())
      if (std::find(expected.begin(), expected.end(), f) == expected.end()) out.push_back(f);
    return out;
  }
  TempDir dir;
};

// --- two members, one file ---

struct TwinCase {
  const char* what;
  std::vector<Stored> members;
  // Needed for members of exactly one name. Case twins leave it empty, since libzip accepts names
  // that differ in case.
  std::vector<std::pair<std::string, std::string>> renames;
  std::vector<std::string> args;
  std::string on_disk;  // DRAGON.TIL afterwards
};

// Member names are extracted in upper case, so dragon.til and DRAGON.TIL lead to one file. -O
// replaces a file that was there before the run, not one this run has just written. A locked first
// member writes nothing, so its twin gets the name.
TEST_F(ArchiveKeeping, ASecondMemberOfAnExtractedFilesNameIsNotWritten) {
  const TwinCase cases[] = {
      {"the same name twice",
       {{"DRAGON.TIL", "first"}, {"DRAGOX.TIL", "second"}},
       {{"DRAGOX.TIL", "DRAGON.TIL"}},
       {"TESSTILE"},
       "first"},
      {"the same name twice, -O",
       {{"DRAGON.TIL", "first"}, {"DRAGOX.TIL", "second"}},
       {{"DRAGOX.TIL", "DRAGON.TIL"}},
       {"-O", "TESSTILE"},
       "first"},
      {"case twins, -O",
       {{"DRAGON.TIL", "first"}, {"dragon.til", "second"}},
       {},
       {"-O", "TESSTILE", "DRAGON.*"},
       "first"},
      {"case twins, the first encrypted",
       {{"DRAGON.TIL", "hidden", true}, {"dragon.til", "plain"}},
       {},
       {"-O", "TESSTILE"},
       "plain"},
  };
  for (const TwinCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this a file left by the case before would itself cause the skip in a run without -O,
    // and the twin would prove nothing.
    std::filesystem::remove(dir / "DRAGON.TIL");
    WriteArchive(Archive(), c.members, c.renames);
    ToolRun r = Run("PKUNZIP.EXE", c.args);
    EXPECT_EQ(r.exit_code, 1) << r.out;
    EXPECT_EQ(dir.Read("DRAGON.TIL"), c.on_disk);
    EXPECT_THAT(Others({"DRAGON.TIL", "TESSTILE.ZIP"}), IsEmpty());
    EXPECT_THAT(r.out, HasSubstr("Skipping: DRAGON.TIL ("));
    // A locked first member is skipped for another reason, so for that case the check above stops
    // at the opening bracket.
    if (!c.members[0].encrypted) {
      EXPECT_THAT(r.out, HasSubstr("Skipping: DRAGON.TIL (another member extracts to DRAGON.TIL)"));
    }
  }
}

// Replacing needs the member's name but not its content, so the missing password must not get in
// the way.
TEST_F(ArchiveKeeping, AnEncryptedMemberIsReplacedByTheFileAdded) {
  WriteArchive(Archive(), {{"DRAGON.TIL", "old and locked", true}, {"OTHER.TIL", "other"}});
  dir.Write("DRAGON.TIL", "new and open");
  ToolRun r = Run("PKZIP.EXE", {"-A", "TESSTILE", "DRAGON.TIL"});
  EXPECT_EQ(r.exit_code, 0) << r.out;
  // Comparing the whole map shows both that the new content is readable and that the neighbour
  // came through the rewrite.
  EXPECT_EQ(Members(Archive()), (std::map<std::string, std::string>{{"DRAGON.TIL", "new and open"},
                                                                    {"OTHER.TIL", "other"}}));
}

// --- the bytes before the members, and the comment ---

TEST_F(ArchiveKeeping, EveryRewriteKeepsTheBytesBeforeTheMembersAndTheComment) {
  const std::string zip = HostProgram("zip"), unzip = HostProgram("unzip");
  if (zip.empty() || unzip.empty()) GTEST_SKIP() << "Info-ZIP zip and unzip are needed";
  const std::string stub = PseudoRandom(7, 30000);
  const std::string comment = "Tile sets of the club";
  struct Case {
    const char* what;
    bool prefix;
    std::vector<std::string> args;
    std::vector<std::string> members;  // afterwards
  } cases[] = {
      {"delete one", true, {"-D", "TESSTILE", "B.TIL"}, {"A.ARG", "A.TIL"}},
      {"add one", true, {"-A", "TESSTILE", "NEW.TIL"}, {"A.ARG", "A.TIL", "B.TIL", "NEW.TIL"}},
      {"replace one", true, {"-A", "TESSTILE", "A.TIL"}, {"A.ARG", "A.TIL", "B.TIL"}},
      {"delete all", true, {"-D", "TESSTILE", "*.*"}, {}},
      {"delete all, no prefix", false, {"-D", "TESSTILE", "*.*"}, {}},
  };
  // B.TIL exists only under src, while the A.TIL and NEW.TIL of the upper folder are the files the
  // -A commands pick up.
  dir.Write("src/A.TIL", PseudoRandom(1, 5000));
  dir.Write("src/B.TIL", PseudoRandom(2, 5000));
  dir.Write("src/A.ARG", "-H -M");
  dir.Write("NEW.TIL", "new tiles");
  dir.Write("A.TIL", "replaced tiles");
  dir.Write("stub", stub);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // zip would update an archive that is already there, carrying members over from the case
    // before.
    std::filesystem::remove(dir / "plain.zip");
    ToolOptions in_src = Here();
    // Run inside src so that the members are stored without a folder in their names.
    in_src.cwd = dir / "src";
    ASSERT_EQ(RunProgram(zip, {"-q", "../plain.zip", "A.TIL", "B.TIL", "A.ARG"}, in_src).exit_code,
              0);
    ToolOptions with_comment = Here();
    // zip -z reads the comment from standard input. The newline ends the line and is not expected
    // in the stored comment.
    with_comment.input = comment + "\n";
    ASSERT_EQ(RunProgram(zip, {"-z", "plain.zip"}, with_comment).exit_code, 0);
    // Putting the stub in front moves the members by 30000 bytes, while the offsets inside still
    // count from the old start.
    dir.Write("TESSTILE.ZIP", (c.prefix ? stub : "") + dir.Read("plain.zip"));
    if (c.prefix) {
      // This is Info-ZIP's own -A, which corrects those offsets; it adds nothing, unlike -A of
      // PKZIP below.
      ASSERT_EQ(RunProgram(zip, {"-A", "TESSTILE.ZIP"}, Here()).exit_code, 0);
    }

    ToolRun r = Run("PKZIP.EXE", c.args);
    EXPECT_EQ(r.exit_code, 0) << r.out;
    const std::string after = dir.Read("TESSTILE.ZIP");
    if (c.prefix) {
      // Compared inside EXPECT_TRUE so that a failure does not print 30000 bytes of noise.
      EXPECT_TRUE(after.compare(0, stub.size(), stub) == 0) << "the prefix is gone";
    }
    EXPECT_EQ(Comment(Archive()), comment);
    std::vector<std::string> names;
    for (const auto& [name, content] : Members(Archive())) names.push_back(name);
    EXPECT_EQ(names, c.members);
    ToolRun test = RunProgram(unzip, {"-t", "TESSTILE.ZIP"}, Here());
    // unzip treats an empty archive as a warning, so this case goes by its message and not by its
    // exit code.
    if (c.members.empty()) {
      EXPECT_THAT(test.out, HasSubstr("zipfile is empty"));
    } else {
      EXPECT_EQ(test.exit_code, 0) << test.out;
    }
  }
}

// --- the archive's owner, group and other names ---

TEST_F(ArchiveKeeping, AHardLinkedArchiveIsRefusedAndKept) {
  // If a rewrite put a new file under one of the two names, the other would stay on the old
  // content and the names would part. The tool has to refuse instead.
  WriteArchive(Archive(), {{"FOO.TIL", "foo"}, {"BAR.TIL", "bar"}});
  ASSERT_EQ(link(Archive().c_str(), (dir / "BACKUP.ZIP").c_str()), 0);
  dir.Write("NEW.TIL", "new");
  const std::string before = dir.Read("TESSTILE.ZIP");
  // An add, a delete and a delete of everything. As a refusal changes nothing, one archive and one
  // `before` serve all three.
  const std::vector<std::string> commands[] = {
      {"-A", "TESSTILE", "NEW.TIL"}, {"-D", "TESSTILE", "FOO.TIL"}, {"-D", "TESSTILE", "*.*"}};
  for (const auto& args : commands) {
    SCOPED_TRACE(args[0] + " " + args[2]);
    ToolRun r = Run("PKZIP.EXE", args);
    EXPECT_EQ(r.exit_code, 5) << r.out;
    EXPECT_THAT(r.out, HasSubstr("TESSTILE.ZIP has 2 names (hard links)"));
    EXPECT_TRUE(dir.Read("TESSTILE.ZIP") == before);
    EXPECT_TRUE(dir.Read("BACKUP.ZIP") == before);
    EXPECT_THAT(Others({"BACKUP.ZIP", "NEW.TIL", "TESSTILE.ZIP"}), IsEmpty());
  }
}

TEST_F(ArchiveKeeping, ARewriteKeepsTheArchivesGroupAndOwner) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give files to other users";
  constexpr uid_t kOwner = 4243, kSecondUser = 4244;
  constexpr gid_t kShared = 4242;
  // The second user must be able to create a new file in this folder.
  ASSERT_EQ(chmod(dir.path.c_str(), 0777), 0);
  dir.Write("NEW.TIL", "new");
  dir.Write("MORE.TIL", "more");
  struct Case {
    const char* what;
    int uid;  // -1: root
    std::string file;
  } cases[] = {{"root rewrites another user's archive", -1, "NEW.TIL"},
               {"a second user of the group rewrites it", kSecondUser, "MORE.TIL"}};
  // Written once, before the loop: the second case rewrites the archive the first one left, with
  // its owner, group and mode.
  WriteArchive(Archive(), {{"FOO.TIL", "foo"}});
  ASSERT_EQ(chown(Archive().c_str(), kOwner, kShared), 0);
  ASSERT_EQ(chmod(Archive().c_str(), 0664), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ToolOptions opt = Here();
    if (c.uid >= 0) {
      opt.uid = c.uid;
      opt.gid = c.uid;  // a primary group of its own; the shared one beside it
      opt.groups = {kShared};
    }
    ToolRun r = RunTool("PKZIP.EXE", {"-A", "TESSTILE", c.file}, opt);
    // 125 is taken as the sign that the run could not change to the other user, which says nothing
    // about PKZIP.
    if (r.exit_code == 125) GTEST_SKIP() << "cannot run the programs as another user here";
    EXPECT_EQ(r.exit_code, 0) << r.out;
    struct stat st;
    ASSERT_EQ(stat(Archive().c_str(), &st), 0);
    EXPECT_EQ(st.st_gid, kShared);
    // The mask drops the file type bits, leaving the permissions to compare.
    EXPECT_EQ(st.st_mode & 07777, 0664u);
    // Only root may give a file to another user, so the owner is not checked after the second
    // user's rewrite.
    if (c.uid < 0) {
      EXPECT_EQ(st.st_uid, kOwner);
    }
    EXPECT_EQ(Members(Archive()).count(c.file), 1u);
  }
  // a writer outside the group cannot keep it: the archive stays as it was
  ASSERT_EQ(chmod(Archive().c_str(), 0666), 0);
  const std::string before = dir.Read("TESSTILE.ZIP");
  // Mode 0666 lets this user write the archive, so access is not what stops it. It is no member of
  // the shared group, and a process without privileges may give its files only to groups it
  // belongs to.
  ToolOptions outsider = Here();
  outsider.uid = outsider.gid = kSecondUser;
  outsider.split_stderr = true;
  ToolRun r = RunTool("PKZIP.EXE", {"-A", "TESSTILE", "NEW.TIL"}, outsider);
  EXPECT_EQ(r.exit_code, 5) << r.out << r.err;
  EXPECT_THAT(r.err, HasSubstr("Cannot write TESSTILE.ZIP: its group cannot be kept for the new "
                               "copy: Operation not permitted (the archive was not changed)"));
  EXPECT_TRUE(dir.Read("TESSTILE.ZIP") == before);
  EXPECT_THAT(Others({"MORE.TIL", "NEW.TIL", "TESSTILE.ZIP"}), IsEmpty());
}

// --- source files that cannot be read ---

TEST_F(ArchiveKeeping, AnUnreadableSourceFileIsNamedAndNothingChanges) {
  // Root can change to another user and would itself read the file whatever its mode.
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run as a user who cannot read a file";
  ASSERT_EQ(chmod(dir.path.c_str(), 0777), 0);
  dir.Write("NEW.TIL", "new");
  dir.Write("NEW.ARG", "-H");
  ASSERT_EQ(chmod((dir / "NEW.ARG").c_str(), 0600), 0);  // root's: nobody cannot read it
  ToolOptions as_user = Here();
  as_user.uid = 65534;
  as_user.gid = 65534;
  for (bool archive_exists : {true, false}) {
    SCOPED_TRACE(archive_exists ? "into an archive" : "into a new archive");
    std::filesystem::remove(Archive());
    if (archive_exists) {
      // The stored "old" differs from the file's "new", so an add that took NEW.TIL before failing
      // on NEW.ARG would show.
      WriteArchive(Archive(), {{"NEW.TIL", "old"}});
      // With the archive writable for everyone, the unreadable source is what makes the run fail.
      ASSERT_EQ(chmod(Archive().c_str(), 0666), 0);
    }
    const std::string before = archive_exists ? dir.Read("TESSTILE.ZIP") : "";
    ToolRun r = RunTool("PKZIP.EXE", {"-A", "TESSTILE", "NEW.*"}, as_user);
    if (r.exit_code == 125) GTEST_SKIP() << "cannot run the programs as an unprivileged user here";
    EXPECT_EQ(r.exit_code, 5) << r.out;
    EXPECT_THAT(r.out, HasSubstr("Cannot read NEW.ARG: Permission denied (the archive was not "
                                 "changed)"));
    // In the second pass a failed add must not leave a new archive behind.
    EXPECT_EQ(dir.Exists("TESSTILE.ZIP"), archive_exists);
    if (archive_exists) {
      EXPECT_TRUE(dir.Read("TESSTILE.ZIP") == before);
    }
    EXPECT_THAT(Others({"NEW.ARG", "NEW.TIL", "TESSTILE.ZIP"}), IsEmpty());
  }
}

// --- a link to no archive ---

TEST_F(ArchiveKeeping, ALinkToNoArchiveIsArchiveNotFound) {
  const std::string target = dir / "gone/TILES.ZIP";
  // Neither the file nor its folder "gone" exists, so the link itself is there but leads nowhere.
  ASSERT_EQ(symlink(target.c_str(), Archive().c_str()), 0);
  dir.Write("NEW.TIL", "new");
  const std::string timeout = HostProgram("timeout");
  ASSERT_FALSE(timeout.empty());
  const std::vector<std::string> commands[] = {{"PKZIP.EXE", "-A", "TESSTILE", "NEW.TIL"},
                                               {"PKZIP.EXE", "-D", "TESSTILE", "NEW.TIL"},
                                               {"PKUNZIP.EXE", "-V", "TESSTILE"},
                                               {"PKUNZIP.EXE", "TESSTILE"}};
  for (const auto& command : commands) {
    SCOPED_TRACE(command[0] + " " + command[1]);
    // timeout ends a run that hangs after 20 seconds, which then fails the check for exit code 3.
    // The list becomes "20", the program's host path, then the command's words after the first.
    std::vector<std::string> args{"20", ZDrive(command[0])};
    args.insert(args.end(), command.begin() + 1, command.end());
    ToolRun r = RunProgram(timeout, args, Here());
    EXPECT_EQ(r.exit_code, 3) << r.out;
    EXPECT_THAT(r.out, HasSubstr("Archive not found: TESSTILE.ZIP (a link to " + target +
                                 ", which does not exist)"));
    // Writing through the link would create the file it points to.
    EXPECT_FALSE(std::filesystem::exists(target));
  }
}

// --- output that cannot be written ---

TEST_F(ArchiveKeeping, OutputThatCannotBeWrittenFailsOnlyWhereItIsTheWork) {
  // Each write to /dev/full fails with "No space left on device", so it plays a full disk without
  // filling one.
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  // more members and lines than one output buffer holds
  std::vector<Stored> many;
  for (int i = 0; i < 120; ++i)
    many.push_back({"SET" + std::to_string(i) + ".TIL", "tiles " + std::to_string(i)});
  WriteArchive(Archive(), many);
  dir.Write("NEW.TIL", "new");
  std::string unsorted;
  // 7919 and 2000 share no factor, so each number from 0 to 1999 comes once, out of order: 0,
  // 1919, 1838 and so on. "line " takes five columns, so /+6 sorts from the number.
  for (int i = 0; i < 2000; ++i) unsorted += "line " + std::to_string((i * 7919) % 2000) + "\r\n";
  struct Case {
    const char* what;
    std::string exe;
    std::vector<std::string> args;
    std::string input;
    // 5 where the output is the result asked for, 0 where it is a report on work done in files.
    int status;
    std::string said;  // on stderr
  } cases[] = {
      {"the listing",
       "PKUNZIP.EXE",
       {"-V", "TESSTILE"},
       "",
       5,
       "Cannot write the listing: No space left on device"},
      {"the sorted lines",
       "SORT.EXE",
       {"/+6"},
       unsorted,
       5,
       "Cannot write the sorted lines: No space left on device"},
      {"the report of an add",
       "PKZIP.EXE",
       {"-A", "TESSTILE", "NEW.TIL"},
       "",
       0,
       "PKZIP: its report could not be written"},
      {"the report of an extraction",
       "PKUNZIP.EXE",
       {"TESSTILE", "SET7.TIL"},
       "",
       0,
       "PKUNZIP: its report could not be written"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ToolOptions opt = Here();
    opt.stdout_path = "/dev/full";
    // Standard output is lost here, so the message has to be caught on a stream of its own.
    opt.split_stderr = true;
    opt.input = c.input;
    ToolRun r = RunTool(c.exe, c.args, opt);
    EXPECT_EQ(r.exit_code, c.status) << r.err;
    EXPECT_THAT(r.err, HasSubstr(c.said));
  }
  // The exit code 0 was earned: the add and the extraction took place although their reports were
  // lost.
  EXPECT_EQ(Members(Archive()).count("NEW.TIL"), 1u);
  EXPECT_EQ(dir.Read("SET7.TIL"), "tiles 7");
}

// --- the first error line: what the manager shows of a failure ---

TEST_F(ArchiveKeeping, TheFirstLineOnStandardErrorSaysWhatWentWrong) {
  const std::string big = PseudoRandom(3, 200000);
  struct Case {
    const char* what;
    // Runs after the folder is emptied, so each case starts from just the files it makes.
    std::function<void()> setup;
    std::string exe;
    std::vector<std::string> args;
    int status;
    std::string first;  // the first line of standard error
  } cases[] = {
      {"no archive",
       [] {},
       "PKUNZIP.EXE",
       {"-V", "TESSTILE"},
       3,
       "Archive not found: TESSTILE.ZIP"},
      {"a damaged archive",
       [&] { dir.Write("TESSTILE.ZIP", "no zip at all"); },
       "PKZIP.EXE",
       {"-D", "TESSTILE", "A.TIL"},
       4,
       "TESSTILE.ZIP is not a ZIP archive, or it is damaged (Not a zip archive)"},
      {"a busy archive, writing",
       [&] {
         WriteArchive(Archive(), {{"A.TIL", "a"}});
       },
       "PKZIP.EXE",
       {"-D", "TESSTILE", "A.TIL"},
       5,
       "TESSTILE.ZIP is in use by another program (the archive was not changed)"},
      {"a busy archive, listing",
       [&] {
         // The same lock gives 4 here and 5 in the case above, where the archive was to be
         // changed.
         WriteArchive(Archive(), {{"A.TIL", "a"}});
       },
       "PKUNZIP.EXE",
       {"-V", "TESSTILE"},
       4,
       "TESSTILE.ZIP is in use by another program"},
      {"a member that does not fit",
       [&] {
         WriteArchive(Archive(), {{"BIG.TIL", big}});
       },
       "PKUNZIP.EXE",
       {"TESSTILE"},
       5,
       "Not extracted: BIG.TIL (File too large)"},
      {"twin members",
       [&] {
         WriteArchive(Archive(), {{"DRAGON.TIL", "first"}, {"dragon.til", "second"}});
       },
       "PKUNZIP.EXE",
       {"TESSTILE"},
       1,
       "Skipping: DRAGON.TIL (another member extracts to DRAGON.TIL)"},
      {"a switch SORT does not know", [] {}, "SORT.EXE", {"/X"}, 2, "Invalid switch - /X"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& f : dir.Files()) std::filesystem::remove(dir / f);
    c.setup();
    ToolOptions opt = Here();
    opt.split_stderr = true;
    opt.env = {{"SELKORAN_LOCK_WAIT", "0"}};
    // Applies to the tool, not to the setup in this process. BIG.TIL with its 200000 bytes is the
    // one file here that passes it.
    opt.file_size_limit = 100000;
    // With the signal ignored, a write past the limit returns an error the tool can report instead
    // of ending it.
    opt.ignore_sigxfsz = true;
    int held = -1;
    // The word "busy" in a case's name is what turns the lock on, so renaming a case can change
    // what it tests.
    if (std::string(c.what).find("busy") != std::string::npos) {
      // Must follow the setup, which creates the file. flock grants an exclusive lock on a
      // descriptor opened for reading too.
      held = open(Archive().c_str(), O_RDONLY);
      ASSERT_EQ(flock(held, LOCK_EX), 0);
    }
    ToolRun r = RunTool(c.exe, c.args, opt);
    // Closing gives up the lock, so it waits until the tool has ended.
    if (held >= 0) close(held);
    EXPECT_EQ(r.exit_code, c.status) << r.out << r.err;
    const std::vector<std::string> said = Lines(r.err);
    // Stops the test before said[0] is read from an empty list.
    ASSERT_FALSE(said.empty()) << r.out;
    EXPECT_EQ(said[0], c.first);
  }
}

}  // namespace
}  // namespace sk::test
