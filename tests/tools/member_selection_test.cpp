// Which members PKUNZIP extracts and PKZIP -D deletes for a name, on archives made
// by other ZIP tools: the two programs always pick the same members.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "tools/tool_runner.h"

namespace sk::test {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

// Builds an archive with either Info-ZIP's zip or libzip, then puts the same pattern to PKUNZIP
// and to PKZIP -D and compares what was written with what was removed. Extraction runs first,
// because the deletion changes the archive that both work on. Each case starts from a new folder
// and archive, and the names left are worked out from those read before the deletion. A last test
// looks at how PKUNZIP lists names with blanks at their ends.
enum class Maker { kInfoZip, kLibzip };

// Info-ZIP's zip -r of a tile folder that holds a backup subfolder and a long name.
const std::map<std::string, std::string> kInfoZipFiles = {{"DRAGON.TIL", "current"},
                                                          {"DRAGON.ARG", "-H"},
                                                          {"ONE.TIL", "one"},
                                                          {"PLAIN.LONGEXT", "long"},
                                                          {"BACKUP/DRAGON.TIL", "old"}};
// libzip writes any name: blanks at the ends, long names, folders, "..".
const std::vector<std::pair<std::string, std::string>> kOddMembers = {
    {" LEAD.TIL", "lead"}, {"TRAIL.TIL ", "trail"}, {"LONGNAME1.TIL", "long"}, {"DIR/", ""},
    {"DIR/IN.TIL", "in"},  {"../UP.TIL", "up"},     {"GOOD.TIL", "good"}};

// Folder entries such as "DIR/" count as names here too, so their deletion is checked like that of
// files.
std::set<std::string> Names(const std::string& zip) {
  std::set<std::string> names;
  for (auto& [name, content] : ReadZip(zip)) names.insert(name);
  return names;
}

// Maps each file under `rel` to its content, so one comparison catches a missing file, an extra
// one and a wrong version of DRAGON.TIL.
std::map<std::string, std::string> FolderContents(const TempDir& dir, const std::string& rel) {
  std::map<std::string, std::string> out;
  for (const std::string& name : dir.Files(rel)) out[name] = dir.Read(rel + "/" + name);
  return out;
}

// Makes TESSTILE.ZIP in `dir`; false when the tool is missing.
bool MakeArchive(const TempDir& dir, Maker maker) {
  if (maker == Maker::kLibzip) {
    WriteZip(dir / "TESSTILE.ZIP", kOddMembers);
    return true;
  }
  std::string zip = HostProgram("zip");
  if (zip.empty()) return false;
  for (const auto& [name, content] : kInfoZipFiles) dir.Write("set/" + name, content);
  ToolOptions opt;
  // zip runs inside the set folder and is given ".", so the stored names start at DRAGON.TIL and
  // not at set/DRAGON.TIL.
  opt.cwd = dir / "set";
  ToolRun r = RunProgram(zip, {"-q", "-r", "../TESSTILE.ZIP", "."}, opt);
  // A zip that is there but fails is an error; returning false would pass it off as a missing tool
  // and skip the case.
  if (r.exit_code != 0) throw std::runtime_error("zip failed: " + r.out);
  std::filesystem::remove_all(dir / "set");
  return true;
}

TEST(MemberSelection, ExtractionAndDeletionPickTheSameMembers) {
  struct Case {
    Maker maker;
    const char* pattern;
    std::set<std::string> deleted;                 // stored names
    std::map<std::string, std::string> extracted;  // files written, with their contents
  };
  // Six names from five files: zip -r also stores an entry for the BACKUP folder itself.
  const std::set<std::string> all_info_zip = {"BACKUP/",    "BACKUP/DRAGON.TIL", "DRAGON.ARG",
                                              "DRAGON.TIL", "ONE.TIL",           "PLAIN.LONGEXT"};
  std::set<std::string> all_odd;
  for (const auto& [name, content] : kOddMembers) all_odd.insert(name);
  // The two expectations differ where a picked member has no file to give. For "*" on the libzip
  // archive, all seven members are deleted but two files are written: GOOD.TIL, and IN.TIL from
  // DIR/IN.TIL with its folder dropped. PLAIN.LONGEXT likewise is deleted by "*.*" but not
  // extracted.
  const Case cases[] = {
      {Maker::kInfoZip,
       "DRAGON.*",
       {"DRAGON.ARG", "DRAGON.TIL"},
       {{"DRAGON.ARG", "-H"}, {"DRAGON.TIL", "current"}}},
      {Maker::kInfoZip, "dragon.til", {"DRAGON.TIL"}, {{"DRAGON.TIL", "current"}}},
      {Maker::kInfoZip,
       "*.TIL",
       {"DRAGON.TIL", "ONE.TIL"},
       {{"DRAGON.TIL", "current"}, {"ONE.TIL", "one"}}},
      {Maker::kInfoZip, "PLAIN.*", {}, {}},
      {Maker::kInfoZip, "BACKUP\\DRAGON.TIL", {"BACKUP/DRAGON.TIL"}, {{"DRAGON.TIL", "old"}}},
      // everything goes from the archive; the backup copy never lands over the current one
      {Maker::kInfoZip,
       "*.*",
       all_info_zip,
       {{"DRAGON.ARG", "-H"}, {"DRAGON.TIL", "current"}, {"ONE.TIL", "one"}}},
      {Maker::kLibzip, "LEAD.TIL", {}, {}},
      {Maker::kLibzip, "TRAIL.*", {}, {}},
      {Maker::kLibzip, "LONGNAME1.*", {}, {}},
      {Maker::kLibzip, "UP.TIL", {}, {}},
      {Maker::kLibzip, "*.TIL", {"GOOD.TIL"}, {{"GOOD.TIL", "good"}}},
      {Maker::kLibzip, "*", all_odd, {{"GOOD.TIL", "good"}, {"IN.TIL", "in"}}},
      {Maker::kLibzip, "*.*", all_odd, {{"GOOD.TIL", "good"}, {"IN.TIL", "in"}}},
  };
  const std::string unzip = HostProgram("unzip");
  bool skipped_info_zip = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.maker == Maker::kInfoZip ? "zip -r, " : "libzip, ") + c.pattern);
    TempDir dir;
    if (!MakeArchive(dir, c.maker)) {
      // Only noted here, as GTEST_SKIP returns from the test at once and the libzip cases further
      // down must still run.
      skipped_info_zip = true;
      continue;
    }
    const std::set<std::string> before = Names(dir / "TESSTILE.ZIP");
    std::filesystem::create_directory(dir / "out");
    ToolOptions in_out;
    in_out.cwd = dir / "out";
    // Run from an empty folder beside the archive, so whatever is found there afterwards came from
    // this extraction.
    ToolRun x = RunTool("PKUNZIP.EXE", {"-O", "..\\TESSTILE", c.pattern}, in_out);
    EXPECT_EQ(FolderContents(dir, "out"), c.extracted) << x.out;

    ToolOptions in_dir;
    in_dir.cwd = dir.path;
    ToolRun d = RunTool("PKZIP.EXE", {"-D", "TESSTILE", c.pattern}, in_dir);
    std::set<std::string> expected_left;
    // Starts from the names really stored: with "*.TIL" on the libzip archive, six of the seven
    // stay.
    for (const std::string& name : before)
      if (!c.deleted.count(name)) expected_left.insert(name);
    EXPECT_EQ(Names(dir / "TESSTILE.ZIP"), expected_left) << d.out;
    // A pattern that picks nothing gives status 1 and a message, and by the check above leaves the
    // archive's names as they were.
    EXPECT_EQ(d.exit_code, c.deleted.empty() ? 1 : 0) << d.out;
    if (c.deleted.empty()) {
      EXPECT_THAT(d.out, HasSubstr("No members match"));
    }
    // A foreign reader tests the rewritten archive, unless the deletion was meant to leave no
    // members to test.
    if (!unzip.empty() && !expected_left.empty()) {
      ToolRun t = RunProgram(unzip, {"-tq", dir / "TESSTILE.ZIP"});
      EXPECT_EQ(t.exit_code, 0) << t.out;
    }
  }
  if (skipped_info_zip) GTEST_SKIP() << "Info-ZIP zip is not installed: its cases were not run";
}

TEST(MemberSelection, BlanksAtTheEndsOfAMemberNameAreListedAsQuestionMarks) {
  TempDir dir;
  WriteZip(dir / "TESSTILE.ZIP", {{" LEAD.TIL", "l"}, {"TRAIL.TIL ", "t"}, {"IN SIDE.TIL", "i"}});
  ToolOptions opt;
  opt.cwd = dir.path;
  ToolRun r = RunTool("PKUNZIP.EXE", {"-V", "TESSTILE"}, opt);
  ASSERT_EQ(r.exit_code, 0) << r.out;
  std::vector<std::string> names;
  // Names start at column 61, which is offset 60; the length check keeps substr within the line
  // and passes over shorter lines. The blank inside "IN SIDE.TIL" must stay a blank, as it can be
  // seen there.
  for (const std::string& line : Lines(r.out))
    if (line.size() > 60 && line.find(".TIL") != std::string::npos)
      names.push_back(line.substr(60));
  EXPECT_THAT(names, Contains("?LEAD.TIL"));
  EXPECT_THAT(names, Contains("TRAIL.TIL?"));
  EXPECT_THAT(names, Contains("IN SIDE.TIL"));
}

}  // namespace
}  // namespace sk::test
