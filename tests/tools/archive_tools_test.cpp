// PKZIP and PKUNZIP through their real executables on temporary folders.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "tools/tool_runner.h"

namespace sk::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// Contents by stored name, for comparing a whole archive at once. Twins of one name would merge
// here; ZipNames keeps them apart.
std::map<std::string, std::string> ZipMap(const std::string& path) {
  std::map<std::string, std::string> m;
  for (auto& [k, v] : ReadZip(path)) m[k] = v;
  return m;
}

// Names in the case they are stored in, sorted so that the order of members in the archive does
// not matter to a test.
std::vector<std::string> ZipNames(const std::string& path) {
  std::vector<std::string> names;
  for (auto& [k, v] : ReadZip(path)) names.push_back(k);
  std::sort(names.begin(), names.end());
  return names;
}

// Member names the way the manager reads them: columns 61-90 of lines holding ".TIL" or ".ARG".
std::vector<std::string> ListedMembers(const std::string& listing) {
  std::vector<std::string> names;
  for (const std::string& line : Lines(listing)) {
    // Column 61 is index 60, so a shorter line has no name field, and substr would throw on one
    // shorter than 60.
    if (line.size() < 61) continue;
    std::string name = line.substr(60, 30);
    // A blank field is cleared whole here, since a search that finds nothing gives npos; the next
    // line then works on an empty string.
    name.erase(0, name.find_first_not_of(' '));
    name.erase(name.find_last_not_of(' ') + 1);
    if (name.find(".TIL") != std::string::npos || name.find(".ARG") != std::string::npos)
      names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Builds text whose pieces differ by the length reached so far, so a lost or moved part shows up
// in a comparison. Content("a", 5) grows to "a0;a3;" and is cut to "a0;a3".
std::string Content(const std::string& seed, size_t n) {
  std::string s;
  while (s.size() < n) s += seed + std::to_string(s.size()) + ";";
  s.resize(n);
  return s;
}

// Runs both programs in a new temporary folder for each test. The checks read the archive back
// through libzip or through PKUNZIP's own listing.
class ArchiveTools : public ::testing::Test {
 protected:
  // A working directory of "." counts as not set and becomes the test folder, so a test that gives
  // just a limit or a drive map still runs there. Any other directory is kept.
  ToolRun Zip(std::vector<std::string> args, ToolOptions opt = {}) {
    if (opt.cwd == ".") opt.cwd = dir.path;
    return RunTool("PKZIP.EXE", args, opt);
  }
  ToolRun Unzip(std::vector<std::string> args, ToolOptions opt = {}) {
    if (opt.cwd == ".") opt.cwd = dir.path;
    return RunTool("PKUNZIP.EXE", args, opt);
  }
  std::string Archive() const { return dir / "TESSTILE.ZIP"; }
  TempDir dir;
};

TEST_F(ArchiveTools, AddsFilesByWildcardUnderUpperCaseNamesWithoutFolders) {
  dir.Write("tiles/dragons.til", "dragon tiles");
  dir.Write("tiles/Dragons.Arg", "-H -M");
  dir.Write("tiles/notes.txt", "not a tile");
  // The folder is "tiles" on the host, so the match has to ignore case in the path as well as in
  // the file name. The next run uses a small option letter and a forward slash.
  ToolRun r = Zip({"-A", "TESSTILE", "TILES\\*.TIL"});
  EXPECT_EQ(r.exit_code, 0) << r.out;
  r = Zip({"-a", "tesstile", "tiles/*.arg"});
  EXPECT_EQ(r.exit_code, 0) << r.out;
  EXPECT_THAT(r.out, HasSubstr("Adding: DRAGONS.ARG"));
  // The second run kept the first one's member, and notes.txt matched neither pattern.
  EXPECT_EQ(ZipMap(Archive()), (std::map<std::string, std::string>{
                                   {"DRAGONS.ARG", "-H -M"}, {"DRAGONS.TIL", "dragon tiles"}}));
  // The report uses DOS line ends.
  EXPECT_THAT(r.out, HasSubstr("\r\n"));
}

TEST_F(ArchiveTools, ReplacesAMemberAddedUnderAnotherCase) {
  dir.Write("a/DRAGONS.TIL", "old content");
  ASSERT_EQ(Zip({"-A", "TESSTILE", "A\\DRAGONS.TIL"}).exit_code, 0);
  dir.Write("b/dragons.til", "new content, longer than before");
  ToolRun r = Zip({"-A", "TESSTILE", "b\\dragons.til"});
  EXPECT_EQ(r.exit_code, 0) << r.out;
  // "Updating" and not "Adding" shows that the old member was recognised under its other case.
  EXPECT_THAT(r.out, HasSubstr("Updating: DRAGONS.TIL"));
  EXPECT_EQ(
      ZipMap(Archive()),
      (std::map<std::string, std::string>{{"DRAGONS.TIL", "new content, longer than before"}}));
}

TEST_F(ArchiveTools, ReplacingAForeignLowerCaseMemberStoresItInUpperCase) {
  WriteZip(Archive(), {{"dragons.til", "old"}, {"other.til", "keep"}});
  dir.Write("src/DRAGONS.TIL", "new");
  ASSERT_EQ(Zip({"-A", "TESSTILE", "src\\DRAGONS.TIL"}).exit_code, 0);
  // Only the member replaced takes its new name; its neighbour keeps the lower case it came with.
  EXPECT_EQ(ZipMap(Archive()),
            (std::map<std::string, std::string>{{"DRAGONS.TIL", "new"}, {"other.til", "keep"}}));
}

TEST_F(ArchiveTools, DeletesByWildcardIgnoringCase) {
  WriteZip(Archive(), {{"FOO.TIL", "1"}, {"FOO.ARG", "2"}, {"FOOBAR.TIL", "3"}, {"BAR.TIL", "4"}});
  // The name part before the dot must match whole, so foo.* leaves FOOBAR.TIL alone.
  ToolRun r = Zip({"-d", "TESSTILE", "foo.*"});
  EXPECT_EQ(r.exit_code, 0) << r.out;
  EXPECT_THAT(ZipNames(Archive()), ElementsAre("BAR.TIL", "FOOBAR.TIL"));
  // A pattern that matches nothing gives 1 and leaves the archive as it was. Giving the extension
  // leads to the same archive.
  r = Zip({"-D", "TESSTILE.ZIP", "nothere.arg"});
  EXPECT_EQ(r.exit_code, 1) << r.out;
  EXPECT_THAT(r.out, HasSubstr("No members match"));
  EXPECT_THAT(ZipNames(Archive()), ElementsAre("BAR.TIL", "FOOBAR.TIL"));
}

TEST_F(ArchiveTools, DeletingEveryMemberLeavesAValidEmptyArchive) {
  WriteZip(Archive(), {{"FOO.TIL", "1"}, {"FOO.ARG", "2"}});
  ToolRun r = Zip({"-D", "TESSTILE", "*.*"});
  EXPECT_EQ(r.exit_code, 0) << r.out;
  // libzip by default removes the file when the last member goes, so an empty archive on disk
  // takes extra work in the tool.
  ASSERT_TRUE(dir.Exists("TESSTILE.ZIP"));
  EXPECT_THAT(ZipNames(Archive()), IsEmpty());
  r = Unzip({"-V", "TESSTILE"});
  EXPECT_EQ(r.exit_code, 0) << r.out;
  EXPECT_THAT(ListedMembers(r.out), IsEmpty());
  EXPECT_THAT(r.out, HasSubstr("0 files"));
  // and it can be added to again
  dir.Write("NEW.TIL", "x");
  EXPECT_EQ(Zip({"-A", "TESSTILE", "NEW.TIL"}).exit_code, 0);
  EXPECT_THAT(ZipNames(Archive()), ElementsAre("NEW.TIL"));
}

TEST_F(ArchiveTools, ListingKeepsTheColumnsTheManagerReads) {
  dir.Write("src/dragons.til", Content("dragon", 30000));
  dir.Write("src/dragons.arg", "-B12 -T20");
  // Set before the add, because the archive takes over the file's time at that moment.
  SetLocalTime(dir / "src/dragons.til", 1991, 3, 7, 14, 5);
  SetLocalTime(dir / "src/dragons.arg", 2004, 11, 30, 23, 59);
  ASSERT_EQ(Zip({"-A", "TESSTILE", "src\\*.*"}).exit_code, 0);
  ToolRun r = Unzip({"-V", "TESSTILE"});
  ASSERT_EQ(r.exit_code, 0) << r.out;
  std::map<std::string, std::string> by_name;
  for (const std::string& line : Lines(r.out)) {
    // The search starts at index 60, so a name elsewhere in the line does not count. The length
    // test keeps the substr calls below inside the line.
    if (line.size() >= 61 && line.find(".TIL", 60) != std::string::npos) by_name["TIL"] = line;
    if (line.size() >= 61 && line.find(".ARG", 60) != std::string::npos) by_name["ARG"] = line;
  }
  // Checked first because operator[] below would quietly create an empty line for a missing name.
  ASSERT_EQ(by_name.size(), 2u) << r.out;
  const std::string& til = by_name["TIL"];
  // The date stands in columns 31 to 38 as month, day and two-digit year: 7 March 1991 reads
  // 03-07-91.
  EXPECT_EQ(til.substr(30, 2), "03");
  EXPECT_EQ(til.substr(33, 2), "07");
  EXPECT_EQ(til.substr(36, 2), "91");
  // No length is given, so this also checks that nothing follows the name on its line.
  EXPECT_EQ(til.substr(60), "DRAGONS.TIL");
  const std::string& arg = by_name["ARG"];
  EXPECT_EQ(arg.substr(30, 8), "11-30-04");
  EXPECT_EQ(arg.substr(60), "DRAGONS.ARG");
  EXPECT_THAT(til.substr(0, 7), HasSubstr("30000"));
}

TEST_F(ArchiveTools, NoOtherListingLineHoldsATileOrArgumentNameInTheNameColumns) {
  // a long archive name that itself ends in ".TIL" must not leak into columns 61-90
  std::string folder = "a-rather-long-folder-name-for-tile-archives-kept-here";
  // The folder name has 53 characters. Even printed from column 1, folder, backslash and
  // ARCHIVE.TIL would put ".TIL" in columns 62 to 65, inside the name field.
  std::filesystem::create_directory(dir / folder);
  WriteZip(dir / (folder + "/ARCHIVE.TIL"),
           {{"ONE.TIL", "1"}, {"ONE.ARG", "2"}, {"lower.til", "3"}});
  ToolRun r = Unzip({"-V", folder + "\\ARCHIVE.TIL"});
  ASSERT_EQ(r.exit_code, 0) << r.out;
  int member_lines = 0;
  for (const std::string& line : Lines(r.out)) {
    std::string cols = line.size() >= 61 ? line.substr(60, 30) : "";
    bool names_member =
        cols.find(".TIL") != std::string::npos || cols.find(".ARG") != std::string::npos;
    // Decides by the date's form and never looks at the name, so the two tests on a line are
    // independent of each other.
    bool is_member = line.size() > 60 && std::isdigit(static_cast<unsigned char>(line[30])) &&
                     std::isdigit(static_cast<unsigned char>(line[33])) && line[32] == '-';
    // Works both ways: a member line must show a name, and no other line may.
    EXPECT_EQ(names_member, is_member) << "line: [" << line << "]";
    member_lines += is_member;
  }
  EXPECT_EQ(member_lines, 3);
  EXPECT_THAT(ListedMembers(r.out), ElementsAre("LOWER.TIL", "ONE.ARG", "ONE.TIL"));
}

TEST_F(ArchiveTools, ListingOfSelectedMembersOnly) {
  WriteZip(Archive(), {{"FOO.TIL", "1"}, {"FOO.ARG", "2"}, {"BAR.TIL", "3"}});
  ToolRun r = Unzip({"-v", "TESSTILE", "foo.*"});
  EXPECT_EQ(r.exit_code, 0) << r.out;
  EXPECT_THAT(ListedMembers(r.out), ElementsAre("FOO.ARG", "FOO.TIL"));
}

TEST_F(ArchiveTools, ExtractsKeepingExistingFilesUnlessToldToOverwrite) {
  dir.Write("src/FOO.TIL", "tiles v1");
  dir.Write("src/FOO.ARG", "-H");
  SetLocalTime(dir / "src/FOO.TIL", 1991, 3, 7, 14, 5);
  ASSERT_EQ(Zip({"-A", "TESSTILE", "src\\FOO.*"}).exit_code, 0);
  std::filesystem::create_directory(dir / "work");
  // The host could hold foo.arg and FOO.ARG side by side, but DOS names ignore case, so this file
  // has to count as the existing one.
  dir.Write("work/foo.arg", "user's own");

  ToolOptions in_work;
  in_work.cwd = dir / "work";
  ToolRun r = Unzip({"..\\TESSTILE", "FOO.*"}, in_work);
  EXPECT_EQ(r.exit_code, 1) << r.out;  // one file kept
  // One kept file does not stop the run; the other member is still extracted.
  EXPECT_THAT(r.out, HasSubstr("Extracting: FOO.TIL"));
  EXPECT_THAT(r.out, HasSubstr("Skipping: FOO.ARG"));
  EXPECT_EQ(dir.Read("work/FOO.TIL"), "tiles v1");
  EXPECT_EQ(dir.Read("work/foo.arg"), "user's own");
  struct stat st;
  ASSERT_EQ(stat((dir / "work/FOO.TIL").c_str(), &st), 0);
  std::tm tm{};
  localtime_r(&st.st_mtime, &tm);
  // tm_year counts from 1900 and tm_mon from 0, so 91 and 2 mean March 1991, the time of the file
  // that was added.
  EXPECT_EQ(tm.tm_year, 91);
  EXPECT_EQ(tm.tm_mon, 2);
  EXPECT_EQ(tm.tm_mday, 7);

  r = Unzip({"-O", "..\\TESSTILE", "FOO.*"}, in_work);
  EXPECT_EQ(r.exit_code, 0) << r.out;
  // the existing case variant is replaced, never a second file beside it
  EXPECT_THAT(dir.Files("work"), ElementsAre("FOO.TIL", "foo.arg"));
  // The content is the archive's, while the file keeps the name it already had.
  EXPECT_EQ(dir.Read("work/foo.arg"), "-H");
}

TEST_F(ArchiveTools, ExtractsOneNamedMemberWithLowerCaseOptionAndName) {
  WriteZip(Archive(), {{"FOO.TIL", "t"}, {"FOO.ARG", "a"}, {"BAR.ARG", "b"}});
  // Just the named member appears: FOO.TIL and BAR.ARG stay in the archive.
  ToolRun r = Unzip({"-o", "TESSTILE.ZIP", "FOO.arg"});
  EXPECT_EQ(r.exit_code, 0) << r.out;
  EXPECT_THAT(dir.Files(), ElementsAre("FOO.ARG", "TESSTILE.ZIP"));
}

TEST_F(ArchiveTools, NeverWritesOutsideTheCurrentDirectory) {
  WriteZip(Archive(),
           {{"../EVIL.TIL", "evil"},
            {"/ABS.TIL", "absolute"},
            {"sub/../../UP.TIL", "up"},
            {"C:DRIVE.TIL", "drive"},
            {"LINK.TIL", "/etc/passwd"},
            {"sub/GOOD.TIL", "good"}},
           {"LINK.TIL"});
  // Extraction runs one level down, so a member that climbs with ".." would land in the test
  // folder, where the check below sees it.
  std::filesystem::create_directory(dir / "work");
  ToolOptions in_work;
  in_work.cwd = dir / "work";
  ToolRun r = Unzip({"-o", "..\\TESSTILE", "*.*"}, in_work);
  EXPECT_NE(r.exit_code, 0) << r.out;
  // The folder part of sub/GOOD.TIL is dropped, so the file lands in the current directory itself.
  EXPECT_THAT(dir.Files("work"), ElementsAre("GOOD.TIL"));
  EXPECT_THAT(dir.Files(), ElementsAre("TESSTILE.ZIP", "work"));
  EXPECT_FALSE(std::filesystem::exists("/ABS.TIL"));
  // Skipped members are reported with their whole stored path in upper case, so "sub" reads SUB
  // here.
  for (const char* name :
       {"../EVIL.TIL", "/ABS.TIL", "SUB/../../UP.TIL", "C:DRIVE.TIL", "LINK.TIL"})
    EXPECT_THAT(r.out, HasSubstr(std::string("Skipping: ") + name)) << r.out;
}

TEST_F(ArchiveTools, ATruncatedOrForeignArchiveIsAClearErrorAndIsLeftAlone) {
  dir.Write("src/A.TIL", Content("a", 20000));
  dir.Write("src/B.TIL", Content("b", 20000));
  ASSERT_EQ(Zip({"-A", "TESSTILE", "src\\*.TIL"}).exit_code, 0);
  std::string whole = dir.Read("TESSTILE.ZIP");
  struct Case {
    const char* what;
    std::string bytes;
  };
  // A ZIP file is found from the record at its end, so even one missing byte there has to count as
  // damage.
  const Case cases[] = {
      {"truncated to half", whole.substr(0, whole.size() / 2)},
      {"missing its last byte", whole.substr(0, whole.size() - 1)},
      {"a text file", "this is not an archive\r\n"},
  };
  dir.Write("src/C.TIL", "c");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Puts the damaged bytes back for each case, in place of those of the case before.
    dir.Write("TESSTILE.ZIP", c.bytes);
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"-V", "TESSTILE"}, {"TESSTILE", "*.*"}}) {
      ToolRun r = Unzip(args);
      EXPECT_EQ(r.exit_code, 4) << r.out;
      EXPECT_THAT(r.out, HasSubstr("not a ZIP archive, or it is damaged"));
    }
    // An add may create a missing archive, but must not treat a damaged one as missing and start
    // afresh over it.
    ToolRun r = Zip({"-A", "TESSTILE", "src\\C.TIL"});
    EXPECT_EQ(r.exit_code, 4) << r.out;
    r = Zip({"-D", "TESSTILE", "A.TIL"});
    EXPECT_EQ(r.exit_code, 4) << r.out;
    EXPECT_EQ(dir.Read("TESSTILE.ZIP"), c.bytes);
    // No half-written copy may stay beside the archive after the refusals.
    EXPECT_THAT(dir.Files(), ElementsAre("TESSTILE.ZIP", "src"));
  }
}

// An archive name that is a FIFO or a link to a device is no archive: refused at
// once (a FIFO would block until a writer came; /dev/zero read as an empty
// archive made a listing "succeed"), and nothing is written in its place.
TEST_F(ArchiveTools, AFifoOrDeviceIsNoArchive) {
  alarm(30);  // a guard: a blocking open would otherwise hang the run, not fail it
  dir.Write("src/C.TIL", "c");
  ASSERT_EQ(mkfifo((dir / "PIPE.ZIP").c_str(), 0644), 0);
  std::filesystem::create_symlink("/dev/zero", dir / "ZERO.ZIP");
  std::filesystem::create_symlink("/dev/null", dir / "EMPTY.ZIP");
  // Given without an extension, so the tools look for PIPE.ZIP, ZERO.ZIP and EMPTY.ZIP.
  for (const char* name : {"PIPE", "ZERO", "EMPTY"}) {
    SCOPED_TRACE(name);
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"-V", name}, {name, "*.*"}}) {
      ToolRun r = Unzip(args);
      EXPECT_EQ(r.exit_code, 4) << r.out;
      EXPECT_THAT(r.out, HasSubstr("not an archive"));
    }
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"-A", name, "src\\C.TIL"}, {"-D", name, "C.TIL"}}) {
      ToolRun r = Zip(args);
      EXPECT_EQ(r.exit_code, 4) << r.out;
      EXPECT_THAT(r.out, HasSubstr("not an archive"));
    }
  }
  // A rewrite that put a new file under the name would have turned these into ordinary files.
  EXPECT_TRUE(std::filesystem::is_fifo(dir / "PIPE.ZIP"));
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "ZERO.ZIP"));
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "EMPTY.ZIP"));
  EXPECT_THAT(dir.Files(), ElementsAre("EMPTY.ZIP", "PIPE.ZIP", "ZERO.ZIP", "src"));
  // Cancels the alarm, which would otherwise end the process during a later test.
  alarm(0);
}

// A member named like the archive itself is never extracted over it, not even
// with -O: the archive being read would be replaced by that member (removing the
// tile set TESSTILE from an archive that held a TESSTILE.ZIP lost every set).
TEST_F(ArchiveTools, TheArchiveIsNeverExtractedOverItself) {
  WriteZip(Archive(),
           {{"TESSTILE.TIL", "tiles"}, {"tesstile.zip", "an archive inside"}, {"A.TIL", "a"}});
  const std::string before = dir.Read("TESSTILE.ZIP");
  std::filesystem::create_directory(dir / "work");
  // From work the archive is reached through a link, so comparing paths alone would not show that
  // the target is the archive being read.
  std::filesystem::create_symlink(Archive(), dir / "work/TESSTILE.ZIP");
  ToolOptions in_work;
  in_work.cwd = dir / "work";
  // An empty ToolOptions runs in the test folder, next to the archive itself; the second run goes
  // through the link. Both times A.TIL must still be extracted.
  for (const ToolOptions& opt : {ToolOptions{}, in_work}) {
    SCOPED_TRACE(opt.cwd);
    ToolRun r = Unzip({"-O", "TESSTILE", "*.*"}, opt);
    EXPECT_EQ(r.exit_code, 1) << r.out;
    EXPECT_THAT(r.out, HasSubstr("Skipping: TESSTILE.ZIP (the archive being read)"));
    EXPECT_THAT(r.out, HasSubstr("Extracting: A.TIL"));
    EXPECT_EQ(dir.Read("TESSTILE.ZIP"), before);
  }
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "work/TESSTILE.ZIP"));
}

TEST_F(ArchiveTools, DamagedArchivesNeverCrashTheExtractor) {
  std::vector<std::pair<std::string, std::string>> members;
  for (int i = 0; i < 6; ++i)
    members.emplace_back("M" + std::to_string(i) + ".TIL", Content("m" + std::to_string(i), 3000));
  WriteZip(Archive(), members);
  const std::string whole = dir.Read("TESSTILE.ZIP");
  std::vector<std::string> damaged;
  // Cuts the archive at each sixteenth of its length, from 1/16 to 15/16.
  for (size_t cut = 1; cut < 16; ++cut) damaged.push_back(whole.substr(0, whole.size() * cut / 16));
  // bytes changed across the central directory and the end record
  size_t central = whole.rfind(std::string("PK\x01\x02", 4), whole.size() - 22);
  for (size_t at = central; at < whole.size(); at += 7) {
    std::string b = whole;
    // Turns over all eight bits of one byte, so each copy differs from the whole archive in a
    // single place.
    b[at] = static_cast<char>(b[at] ^ 0xff);
    damaged.push_back(b);
  }
  std::filesystem::create_directory(dir / "work");
  ToolOptions in_work;
  in_work.cwd = dir / "work";
  for (size_t i = 0; i < damaged.size(); ++i) {
    SCOPED_TRACE("damaged archive " + std::to_string(i));
    dir.Write("TESSTILE.ZIP", damaged[i]);
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"-V", "..\\TESSTILE"}, {"-O", "..\\TESSTILE"}}) {
      ToolRun r = Unzip(args, in_work);
      EXPECT_EQ(r.signal, 0) << r.out;
      // Some changes hit fields that do no harm, so success is allowed too; what matters is that
      // the program ends with a status of its own.
      EXPECT_THAT((std::vector<int>{0, 1, 4, 6}), ::testing::Contains(r.exit_code)) << r.out;
    }
    for (const std::string& f : dir.Files("work")) {  // only whole members, never a temporary file
      ASSERT_THAT(f, ::testing::MatchesRegex("M[0-5]\\.TIL"));
      // The digit in the name gives the seed: M3.TIL must hold Content("m3", 3000). The folder is
      // not emptied between archives, so files from earlier rounds are checked again.
      EXPECT_EQ(dir.Read("work/" + f), Content("m" + f.substr(1, 1), 3000));
    }
  }
}

TEST_F(ArchiveTools, DamagedMemberDataIsNotExtracted) {
  std::string data = Content("payload", 50000);
  WriteZip(Archive(), {{"GOOD.TIL", "fine"}, {"BAD.TIL", data}});
  // flip bytes in the middle of BAD.TIL's compressed data (it follows GOOD.TIL)
  std::string bytes = dir.Read("TESSTILE.ZIP");
  // The first "BAD.TIL" is the name in front of the member's own data. Its 7 characters and 400
  // bytes more lead well into the compressed part, so the headers stay whole and the archive still
  // opens.
  size_t at = bytes.find("BAD.TIL") + 7 + 400;
  for (size_t i = 0; i < 16; ++i) bytes[at + i] = static_cast<char>(bytes[at + i] ^ 0x5a);
  dir.Write("TESSTILE.ZIP", bytes);
  std::filesystem::create_directory(dir / "work");
  ToolOptions in_work;
  in_work.cwd = dir / "work";
  ToolRun r = Unzip({"..\\TESSTILE"}, in_work);
  // 6 is for damaged member data; an archive that cannot be opened gives 4. The whole member is
  // still extracted.
  EXPECT_EQ(r.exit_code, 6) << r.out;
  EXPECT_THAT(r.out, HasSubstr("Not extracted: BAD.TIL"));
  EXPECT_THAT(dir.Files("work"), ElementsAre("GOOD.TIL"));  // no partial or temporary file
}

TEST_F(ArchiveTools, MissingArchiveIsCreatedOnlyByAdd) {
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"-D", "TESSTILE", "*.*"}}) {
    ToolRun r = Zip(args);
    EXPECT_EQ(r.exit_code, 3) << r.out;
    EXPECT_THAT(r.out, HasSubstr("Archive not found: TESSTILE.ZIP"));
  }
  // Listing and extracting, with and without -O, must not create the archive they miss.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"-V", "TESSTILE"}, {"TESSTILE", "*.*"}, {"-O", "TESSTILE"}}) {
    ToolRun r = Unzip(args);
    EXPECT_EQ(r.exit_code, 3) << r.out;
    EXPECT_THAT(r.out, HasSubstr("Archive not found: TESSTILE.ZIP"));
  }
  EXPECT_THAT(dir.Files(), IsEmpty());
  // nothing to add creates nothing
  ToolRun r = Zip({"-A", "TESSTILE", "*.TIL"});
  // An add that matches no file gives 1, not the 3 of a missing archive.
  EXPECT_EQ(r.exit_code, 1) << r.out;
  EXPECT_THAT(dir.Files(), IsEmpty());
}

// An archive kept elsewhere and reached through a link (a shared tile archive) is
// rewritten where it lives; the link stays, and no copy appears beside it.
TEST_F(ArchiveTools, AnArchiveBehindALinkIsRewrittenWhereItLives) {
  std::filesystem::create_directory(dir / "shared");
  WriteZip(dir / "shared/TESSTILE.ZIP", {{"OLD.TIL", "old"}});
  dir.Write("work/NEW.TIL", "new");
  std::filesystem::create_symlink(dir / "shared/TESSTILE.ZIP", dir / "work/TESSTILE.ZIP");
  ToolOptions in_work;
  in_work.cwd = dir / "work";
  ASSERT_EQ(Zip({"-A", "TESSTILE", "NEW.TIL"}, in_work).exit_code, 0);
  // Moving a new file onto the name in work would have replaced the link and left the shared
  // archive unchanged.
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "work/TESSTILE.ZIP"));
  EXPECT_EQ(ZipNames(dir / "shared/TESSTILE.ZIP"),
            (std::vector<std::string>{"NEW.TIL", "OLD.TIL"}));
  ASSERT_EQ(Zip({"-D", "TESSTILE", "OLD.TIL"}, in_work).exit_code, 0);
  EXPECT_EQ(ZipNames(dir / "shared/TESSTILE.ZIP"), (std::vector<std::string>{"NEW.TIL"}));
  ASSERT_EQ(Zip({"-D", "TESSTILE", "*.*"}, in_work).exit_code, 0);  // the empty archive
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "work/TESSTILE.ZIP"));
  EXPECT_EQ(ZipNames(dir / "shared/TESSTILE.ZIP"), (std::vector<std::string>{}));
  // Both folders are checked, since a temporary copy could be left beside the link or beside the
  // real file.
  EXPECT_THAT(dir.Files("work"), ElementsAre("NEW.TIL", "TESSTILE.ZIP"));
  EXPECT_THAT(dir.Files("shared"), ElementsAre("TESSTILE.ZIP"));
}

TEST_F(ArchiveTools, ArchiveNamesGetZipOnlyWithoutAnExtension) {
  dir.Write("FOO.TIL", "x");
  struct Case {
    std::string given, file;
  };
  // The dot in "sub.d" belongs to the folder, so NOEXT still gets .ZIP; OTHER.DAT has an extension
  // and keeps it.
  for (const Case& c : {Case{"TESSTILE", "TESSTILE.ZIP"}, Case{"OTHER.DAT", "OTHER.DAT"},
                        Case{"sub.d\\NOEXT", "sub.d/NOEXT.ZIP"}}) {
    std::filesystem::create_directories(dir / "sub.d");
    ToolRun r = Zip({"-A", c.given, "FOO.TIL"});
    EXPECT_EQ(r.exit_code, 0) << c.given << ": " << r.out;
    EXPECT_THAT(ZipNames(dir / c.file), ElementsAre("FOO.TIL")) << c.given;
  }
}

TEST_F(ArchiveTools, EveryWordAfterTheArchiveIsAFileSpecification) {
  // Real files whose names look like options, to show that only the word before the archive is
  // read as one.
  dir.Write("-x", "dash file");
  dir.Write("-D", "another");
  ToolRun r = Zip({"-A", "TESSTILE", "-x", "-D"});
  EXPECT_EQ(r.exit_code, 0) << r.out;
  EXPECT_THAT(ZipNames(Archive()), ElementsAre("-D", "-X"));
  std::filesystem::create_directory(dir / "work");
  ToolOptions in_work;
  in_work.cwd = dir / "work";
  r = Unzip({"..\\TESSTILE", "-x"}, in_work);
  EXPECT_EQ(r.exit_code, 0) << r.out;
  EXPECT_THAT(dir.Files("work"), ElementsAre("-X"));
  // The first -D is the command and the second names the member to delete.
  r = Zip({"-D", "TESSTILE", "-D"});
  EXPECT_EQ(r.exit_code, 0) << r.out;
  EXPECT_THAT(ZipNames(Archive()), ElementsAre("-X"));
}

TEST_F(ArchiveTools, BadCommandLinesAreRefused) {
  struct Case {
    const char* exe;
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {"PKZIP.EXE", {}, "Usage"},
      {"PKZIP.EXE", {"-Q", "TESSTILE", "*.*"}, "Unknown option: -Q"},
      {"PKZIP.EXE", {"-A", "TESSTILE"}, "No file specification"},
      {"PKZIP.EXE", {"-A", "-D", "TESSTILE", "*.*"}, "Usage"},
      {"PKZIP.EXE", {"-", "TESSTILE", "*.*"}, "Missing option letter"},
      {"PKUNZIP.EXE", {}, "Usage"},
      {"PKUNZIP.EXE", {"-X", "TESSTILE"}, "Unknown option: -X"},
  };
  for (const Case& c : cases) {
    // RunTool is called directly because the program differs by case, so the folder has to be set
    // here and not by Zip or Unzip.
    ToolOptions opt;
    opt.cwd = dir.path;
    ToolRun r = RunTool(c.exe, c.args, opt);
    // Each wrong command line gives 2, apart from the codes for missing or damaged archives.
    EXPECT_EQ(r.exit_code, 2) << c.exe << " " << ::testing::PrintToString(c.args) << r.out;
    EXPECT_THAT(r.out, HasSubstr(c.message));
  }
  EXPECT_THAT(dir.Files(), IsEmpty());
}

TEST_F(ArchiveTools, HostFilesWithoutDosNamesAreSkippedWhenAdding) {
  // The three bad names break the DOS form in different ways: more than eight characters before
  // the dot, a blank, and a second dot.
  dir.Write("src/verylongname.til", "long");
  dir.Write("src/two words.til", "blank");
  dir.Write("src/a.b.til", "two dots");
  dir.Write("src/OK.TIL", "fine");
  ToolRun r = Zip({"-A", "TESSTILE", "src\\*.TIL"});
  // The skipped files turn the exit code into 1 although OK.TIL was added.
  EXPECT_EQ(r.exit_code, 1) << r.out;
  EXPECT_THAT(r.out, HasSubstr("Skipping verylongname.til: not a DOS file name"));
  EXPECT_THAT(r.out, HasSubstr("Skipping two words.til: not a DOS file name"));
  EXPECT_THAT(ZipNames(Archive()), ElementsAre("OK.TIL"));
}

TEST_F(ArchiveTools, DriveLettersAndFolderNamesResolveIgnoringCase) {
  dir.Write("floppy/Tiles/Sea.Til", "sea");
  ToolOptions opt;
  // Makes the floppy folder the root of drive A:, so A:\TILES leads to floppy/Tiles.
  opt.env = {{"SELKORAN_DRIVES", "A=" + (dir / "floppy")}};
  ToolRun r = Zip({"-A", "a:\\TESSTILE", "A:\\TILES\\*.TIL"}, opt);
  EXPECT_EQ(r.exit_code, 0) << r.out;
  EXPECT_THAT(ZipNames(dir / "floppy/TESSTILE.ZIP"), ElementsAre("SEA.TIL"));
  // the archive is found again under another case, not created a second time
  r = Unzip({"-V", "A:tesstile.zip"}, opt);
  EXPECT_EQ(r.exit_code, 0) << r.out;
  EXPECT_THAT(ListedMembers(r.out), ElementsAre("SEA.TIL"));
  EXPECT_THAT(dir.Files("floppy"), ElementsAre("TESSTILE.ZIP", "Tiles"));

  r = Zip({"-A", "Q:\\TESSTILE", "*.*"}, opt);
  EXPECT_EQ(r.exit_code, 2) << r.out;
  EXPECT_THAT(r.out, HasSubstr("Drive Q: is not ready"));
  // A missing folder gives 3, unlike a pattern without a match in a folder that exists, which
  // gives 1.
  r = Zip({"-A", "TESSTILE", "NOFOLDER\\*.TIL"}, opt);
  EXPECT_EQ(r.exit_code, 3) << r.out;
  EXPECT_THAT(r.out, HasSubstr("Path not found"));
}

TEST_F(ArchiveTools, DriveEntriesMayHaveBlanksAroundThem) {
  // the manager accepts "C=/; D=/srv" as well: its stand-ins see the same drives
  dir.Write("floppy/SEA.TIL", "sea");
  ToolOptions opt;
  // There is a blank before "D=" and another after the path. If the last one stayed, the drive
  // would point to a folder name ending in a blank.
  opt.env = {{"SELKORAN_DRIVES", "C=/; D=" + (dir / "floppy") + " "}};
  ToolRun r = Zip({"-A", "D:\\TESSTILE", "D:\\*.TIL"}, opt);
  EXPECT_EQ(r.exit_code, 0) << r.out;
  r = Unzip({"-V", "D:\\TESSTILE"}, opt);
  EXPECT_EQ(r.exit_code, 0) << r.out;
  EXPECT_THAT(ListedMembers(r.out), ElementsAre("SEA.TIL"));
}

TEST_F(ArchiveTools, RootedNamesStartAtTheRootOfTheDriveTheProgramRunsOn) {
  // the interpreter passes its whole drive map; C: here is the test folder
  dir.Write("src/ONE.TIL", "1");
  dir.Write("floppy/sub/TWO.TIL", "2");
  ToolOptions opt;
  opt.env = {{"SELKORAN_DRIVES", "C=" + dir.path + ";A=" + (dir / "floppy")}};
  opt.cwd = dir / "src";
  // src lies inside C:'s folder, so a leading backslash means the test folder and the archive
  // appears there, not in src.
  ToolRun r = Zip({"-A", "\\TESSTILE", "\\SRC\\ONE.TIL"}, opt);
  EXPECT_EQ(r.exit_code, 0) << r.out;
  EXPECT_THAT(ZipNames(dir / "TESSTILE.ZIP"), ElementsAre("ONE.TIL"));
  // run in a folder of A:, "\\" is A:'s root and C: names still reach C:
  opt.cwd = dir / "floppy/sub";
  // floppy/sub lies under both C:'s folder and A:'s. The archive is expected at the root of A:,
  // the nearer of the two.
  r = Zip({"-A", "\\TESSTILE", "TWO.TIL", "C:\\SRC\\ONE.TIL"}, opt);
  EXPECT_EQ(r.exit_code, 0) << r.out;
  EXPECT_THAT(ZipNames(dir / "floppy/TESSTILE.ZIP"), ElementsAre("ONE.TIL", "TWO.TIL"));
}

TEST_F(ArchiveTools, TheArchiveIsNeverAddedToItself) {
  dir.Write("FOO.TIL", "x");
  ASSERT_EQ(Zip({"-A", "TESSTILE", "*.*"}).exit_code, 0);
  // On this second run the archive exists and matches *.* itself, yet it must be left out without
  // an error.
  ASSERT_EQ(Zip({"-A", "TESSTILE", "*.*"}).exit_code, 0);
  EXPECT_THAT(ZipNames(Archive()), ElementsAre("FOO.TIL"));
}

// A large archive, so that rewriting it takes many writes.
void MakeLargeArchive(const TempDir& dir, const std::string& archive, int members) {
  int err = 0;
  zip_t* za = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  ASSERT_NE(za, nullptr);
  std::vector<std::string> contents;
  // libzip keeps a pointer into each string until zip_close, so the strings have to live that
  // long. Reserving the room keeps them from being moved as the vector grows.
  contents.reserve(static_cast<size_t>(members));
  unsigned seed = 12345;
  for (int i = 0; i < members; ++i) {
    std::string s(200000, '\0');
    for (char& c : s) {
      // The seed runs on from member to member, so no two of them start the same way.
      seed = seed * 1103515245u + 12345u;
      c = static_cast<char>(seed >> 24);  // incompressible
    }
    contents.push_back(std::move(s));
    std::string name = "BIG" + std::to_string(i) + ".TIL";
    zip_source_t* src = zip_source_buffer(za, contents.back().data(), contents.back().size(), 0);
    ASSERT_GE(zip_file_add(za, name.c_str(), src, 0), 0);
  }
  ASSERT_EQ(zip_close(za), 0);
  (void)dir;
}

TEST_F(ArchiveTools, AWritePastTheSizeLimitLeavesTheOldArchiveWhole) {
  MakeLargeArchive(dir, Archive(), 20);  // about 4 MB
  std::string before = dir.Read("TESSTILE.ZIP");
  dir.Write("src/NEW.TIL", Content("new", 100000));
  // Half the archive's size. Twenty members of 200000 bytes make about 4 MB, and deleting one
  // still leaves about 3.8 MB to write, so a full copy passes the limit in the delete cases too.
  long limit = static_cast<long>(before.size() / 2);

  struct Case {
    const char* what;
    std::vector<std::string> args;
    // Whether the program was started with SIGXFSZ ignored: either way it ignores
    // the signal itself, so a write past the limit fails as on a full disk.
    bool ignore_sigxfsz;
  };
  const Case cases[] = {
      {"add, signal ignored by the parent", {"-A", "TESSTILE", "src\\NEW.TIL"}, true},
      {"add, signal at its default", {"-A", "TESSTILE", "src\\NEW.TIL"}, false},
      {"delete, signal ignored by the parent", {"-D", "TESSTILE", "BIG1.TIL"}, true},
      {"delete, signal at its default", {"-D", "TESSTILE", "BIG1.TIL"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ToolOptions opt;
    opt.file_size_limit = limit;
    opt.ignore_sigxfsz = c.ignore_sigxfsz;
    ToolRun r = Zip(c.args, opt);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.exit_code, 5) << r.out;
    EXPECT_THAT(r.out, HasSubstr("the archive was not changed"));
    // A plain comparison, so that a failure does not print megabytes.
    EXPECT_TRUE(dir.Read("TESSTILE.ZIP") == before);
    // The archive is read by libzip and then listed by PKUNZIP, so both must still find the 20
    // members.
    auto members = ReadZip(Archive());
    EXPECT_EQ(members.size(), 20u);
    ToolRun list = Unzip({"-V", "TESSTILE"});
    EXPECT_EQ(list.exit_code, 0);
    EXPECT_EQ(ListedMembers(list.out).size(), 20u);
    // the temporary file is removed on the failure
    EXPECT_THAT(dir.Files(), ElementsAre("TESSTILE.ZIP", "src"));
  }
}

TEST_F(ArchiveTools, AFailedExtractionLeavesNoPartialFile) {
  // A run of one letter compresses to very little, so the archive is small and it is the extracted
  // file that passes the limit of 100000 bytes.
  WriteZip(Archive(), {{"HUGE.TIL", std::string(300000, 'h')}, {"SMALL.TIL", "s"}});
  for (bool ignore_sigxfsz : {true, false}) {
    SCOPED_TRACE(ignore_sigxfsz ? "signal ignored by the parent" : "signal at its default");
    // A SMALL.TIL left from the first pass would be kept and skipped, and the second pass would
    // prove less.
    std::filesystem::remove_all(dir / "work");
    std::filesystem::create_directory(dir / "work");
    ToolOptions opt;
    opt.cwd = dir / "work";
    opt.file_size_limit = 100000;
    opt.ignore_sigxfsz = ignore_sigxfsz;
    ToolRun r = Unzip({"..\\TESSTILE"}, opt);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.exit_code, 5) << r.out;
    EXPECT_THAT(r.out, HasSubstr("Not extracted: HUGE.TIL"));
    // HUGE.TIL comes first, so this also shows that extraction goes on after a member has failed.
    EXPECT_THAT(dir.Files("work"), ElementsAre("SMALL.TIL"));
  }
}

TEST_F(ArchiveTools, RoundTripOfAFullTileArchive) {
  // 399 tile sets, every other one with an argument file, as the manager keeps them
  std::vector<std::string> expected;
  for (int i = 0; i < 399; ++i) {
    std::string base = "SET" + std::to_string(i);
    dir.Write("src/" + base + ".TIL", Content(base, 1000));
    expected.push_back(base + ".TIL");
    // The even numbers from 0 to 398 are 200 sets, which makes 399 + 200 = 599 members.
    if (i % 2 == 0) {
      dir.Write("src/" + base + ".ARG", "-B" + std::to_string(i));
      expected.push_back(base + ".ARG");
    }
  }
  // Sorted as text, with SET10 before SET2, the same order ListedMembers gives.
  std::sort(expected.begin(), expected.end());
  ASSERT_EQ(Zip({"-A", "TESSTILE", "src\\*.TIL"}).exit_code, 0);
  // A second add to the same archive, which must keep the 399 members of the first.
  ASSERT_EQ(Zip({"-A", "TESSTILE", "src\\*.ARG"}).exit_code, 0);
  ToolRun list = Unzip({"-V", "TESSTILE"});
  ASSERT_EQ(list.exit_code, 0);
  EXPECT_EQ(ListedMembers(list.out), expected);
  EXPECT_THAT(list.out, HasSubstr("599 files"));

  std::filesystem::create_directory(dir / "work");
  ToolOptions in_work;
  in_work.cwd = dir / "work";
  // 200 is even, so this set has both files. The pattern must not reach other sets whose names
  // begin with SET20.
  ASSERT_EQ(Unzip({"..\\TESSTILE", "SET200.*"}, in_work).exit_code, 0);
  EXPECT_THAT(dir.Files("work"), ElementsAre("SET200.ARG", "SET200.TIL"));
  EXPECT_EQ(dir.Read("work/SET200.TIL"), Content("SET200", 1000));

  ASSERT_EQ(Zip({"-D", "TESSTILE", "SET200.*"}).exit_code, 0);
  auto after = ZipNames(Archive());
  // 599 less the two files of SET200 leaves 597.
  EXPECT_EQ(after.size(), expected.size() - 2);
  EXPECT_THAT(after, Not(::testing::Contains("SET200.TIL")));
  // A content near the end is read back after the delete. If the member were missing, operator[]
  // would give an empty string and the comparison would fail.
  EXPECT_EQ(ZipMap(Archive())["SET398.TIL"], Content("SET398", 1000));
}

}  // namespace
}  // namespace sk::test
