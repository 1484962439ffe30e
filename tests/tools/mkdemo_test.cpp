// The demo workspace maker through its real executable: what the archive holds,
// that our own PKUNZIP reads it the way the manager needs, and that a workspace
// already there is left alone unless asked.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>

#include "tools/tool_runner.h"

namespace sk::test {
namespace {

using ::testing::HasSubstr;

// The maker is built beside the manager, one folder above the Z: folder.
ToolRun MakeDemo(const TempDir& dir, std::vector<std::string> args) {
  args.push_back(dir.path + "/demo");
  return RunTool("../selkoran-mkdemo", args);
}

std::map<std::string, std::string> ZipMap(const std::string& path) {
  std::map<std::string, std::string> m;
  for (auto& [k, v] : ReadZip(path)) m[k] = v;
  return m;
}

std::string FirstLine(const std::string& text) { return text.substr(0, text.find("\r\n")); }

TEST(MakeDemo, ArchiveHoldsAFewDozenTileSetsSomeWithArgumentFiles) {
  TempDir dir;
  const ToolRun run = MakeDemo(dir, {});
  ASSERT_EQ(run.exit_code, 0) << run.out;
  const auto zip = ZipMap(dir / "demo/TESSTILE.ZIP");
  const std::regex dos_name("[A-Z0-9_]{1,8}\\.(TIL|ARG)");
  std::set<std::string> tiles, args;
  std::set<std::string> arg_lines;
  for (const auto& [name, content] : zip) {
    ASSERT_TRUE(std::regex_match(name, dos_name)) << name;
    const std::string base = name.substr(0, name.find('.'));
    if (name.ends_with(".TIL")) {
      tiles.insert(base);
      EXPECT_THAT(content, HasSubstr("NAME " + base + "\r\n"));
    } else {
      args.insert(base);
      arg_lines.insert(FirstLine(content));
    }
  }
  EXPECT_GE(tiles.size(), 24u);
  EXPECT_LE(tiles.size(), 60u);
  EXPECT_GE(args.size(), 6u);
  EXPECT_EQ(tiles.count("TESSARIN"), 0u);  // the game's own set is not in the archive
  for (const std::string& a : args) {
    if (a != "TESSARIN") {
      EXPECT_EQ(tiles.count(a), 1u) << a << ".ARG without " << a << ".TIL";
    }
  }
  EXPECT_EQ(args.count("TESSARIN"), 1u);  // its argument file is
  // Argument files of every kind: an empty first line and one naming a set with -U.
  EXPECT_EQ(arg_lines.count(""), 1u);
  EXPECT_TRUE(std::any_of(arg_lines.begin(), arg_lines.end(),
                          [](const std::string& l) { return l.find("-U") != std::string::npos; }));
  EXPECT_EQ(dir.Read("demo/TESSARIN.PRM"), "-M -C1 -D14\r\n");
}

TEST(MakeDemo, OurPkunzipListsAndExtractsIt) {
  TempDir dir;
  ASSERT_EQ(MakeDemo(dir, {}).exit_code, 0);
  ToolOptions opt;
  opt.cwd = dir / "demo";
  const ToolRun list = RunTool("PKUNZIP.EXE", {"-v", "TESSTILE"}, opt);
  ASSERT_EQ(list.exit_code, 0) << list.out;
  // Dates in columns 31-38 and names from column 61, as the index rebuild reads them.
  std::set<std::string> dates;
  int til_lines = 0;
  for (const std::string& line : Lines(list.out)) {
    if (line.size() < 61 || line.find(".TIL") == std::string::npos) continue;
    ++til_lines;
    dates.insert(line.substr(30, 8));
    EXPECT_TRUE(std::regex_match(line.substr(30, 8), std::regex("\\d\\d-\\d\\d-9\\d"))) << line;
  }
  EXPECT_GE(til_lines, 24);
  EXPECT_GE(dates.size(), 20u);  // the order by date differs from the order by name

  const ToolRun x = RunTool("PKUNZIP.EXE", {"TESSTILE", "DRAGONS.*"}, opt);
  ASSERT_EQ(x.exit_code, 0) << x.out;
  EXPECT_THAT(dir.Read("demo/DRAGONS.TIL"), HasSubstr("TILES 36"));
  EXPECT_EQ(FirstLine(dir.Read("demo/DRAGONS.ARG")), "-M -B12 -T20");
}

// Stored as a DOS program stores a file (DOS attributes, no Unix mode), so a
// foreign unzip gives the files the mode of the user's umask, never 0666.
TEST(MakeDemo, MembersCarryDosAttributesAndExtractUnderTheUmask) {
  TempDir dir;
  ASSERT_EQ(MakeDemo(dir, {}).exit_code, 0);
  int err = 0;
  zip_t* za = zip_open((dir / "demo/TESSTILE.ZIP").c_str(), ZIP_RDONLY, &err);
  ASSERT_NE(za, nullptr) << err;
  const zip_int64_t n = zip_get_num_entries(za, 0);
  ASSERT_GT(n, 0);
  for (zip_int64_t i = 0; i < n; ++i) {
    zip_uint8_t opsys = 255;
    zip_uint32_t attr = 0;
    ASSERT_EQ(zip_file_get_external_attributes(za, static_cast<zip_uint64_t>(i), 0, &opsys, &attr),
              0);
    const char* name = zip_get_name(za, static_cast<zip_uint64_t>(i), 0);
    EXPECT_EQ(opsys, ZIP_OPSYS_DOS) << name;
    EXPECT_EQ(attr, 0x20u) << name;  // the archive bit alone: a plain, writable file
  }
  zip_discard(za);

  if (std::system("command -v unzip >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "unzip is not installed";
  const std::string cmd =
      "cd '" + dir.path + "' && mkdir out && cd out && umask 022 && unzip -q ../demo/TESSTILE.ZIP";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  for (const std::string& f : dir.Files("out")) {
    struct stat st {};
    ASSERT_EQ(stat((dir / ("out/" + f)).c_str(), &st), 0) << f;
    EXPECT_EQ(st.st_mode & 0777, 0644u) << f;
  }
  EXPECT_GE(dir.Files("out").size(), 24u);
}

TEST(MakeDemo, LargeArchiveForMeasurements) {
  TempDir dir;
  ASSERT_EQ(MakeDemo(dir, {"--count", "399"}).exit_code, 0);
  int tiles = 0;
  std::set<std::string> names;
  for (auto& [name, content] : ReadZip(dir / "demo/TESSTILE.ZIP"))
    if (name.ends_with(".TIL")) {
      ++tiles;
      names.insert(name);
    }
  EXPECT_EQ(tiles, 399);
  EXPECT_EQ(names.size(), 399u);
}

TEST(MakeDemo, KeepsWhatIsThereUnlessForced) {
  TempDir dir;
  dir.Write("demo/tessarin.prm", "-H\r\n");
  dir.Write("demo/tesstile.zip", "not an archive");
  const ToolRun kept = MakeDemo(dir, {});
  ASSERT_EQ(kept.exit_code, 0) << kept.out;
  EXPECT_EQ(dir.Read("demo/tessarin.prm"), "-H\r\n");
  EXPECT_EQ(dir.Read("demo/tesstile.zip"), "not an archive");

  const ToolRun forced = MakeDemo(dir, {"--force"});
  ASSERT_EQ(forced.exit_code, 0) << forced.out;
  // Replaced under the names they had: no second file beside them.
  EXPECT_EQ(dir.Files("demo"), (std::vector<std::string>{"tessarin.prm", "tesstile.zip"}));
  EXPECT_EQ(dir.Read("demo/tessarin.prm"), "-M -C1 -D14\r\n");
  EXPECT_GE(ReadZip(dir / "demo/tesstile.zip").size(), 24u);
}

TEST(MakeDemo, WrongUseAndUnwritableFolder) {
  TempDir dir;
  EXPECT_EQ(RunTool("../selkoran-mkdemo", {}).exit_code, 2);
  EXPECT_EQ(MakeDemo(dir, {"--count", "0"}).exit_code, 2);
  EXPECT_EQ(MakeDemo(dir, {"--bogus"}).exit_code, 2);
  dir.Write("file", "x");
  const ToolRun r = RunTool("../selkoran-mkdemo", {dir / "file/demo"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_THAT(r.out, HasSubstr("cannot make the folder"));
  // A file where the folder should be is named as such, and left alone.
  const ToolRun file = RunTool("../selkoran-mkdemo", {dir / "file"});
  EXPECT_EQ(file.exit_code, 1);
  EXPECT_THAT(file.out, HasSubstr(dir / "file" + " is there but not a folder"));
  EXPECT_EQ(dir.Read("file"), "x");
}

}  // namespace
}  // namespace sk::test
