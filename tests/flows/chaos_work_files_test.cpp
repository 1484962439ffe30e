// Work files the program makes and deletes (TS.LST, TS.WRK, TILE.TBL, zip.out)
// found as links to files elsewhere: the index load replaces the links, the files
// they point at stay as they were.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "archive/commands.h"
#include "flows/browser_fixture.h"

namespace sk::test {
namespace {

TEST(WorkFileLinks, IndexLoadNeverWritesThroughThem) {
  BrowserWorld b;
  b.MakeArchive({{"DRAGONS", "910307", true}, {"EAGLES", "241102", false}});
  const char* names[] = {"TS.LST", "TS.WRK", "TILE.TBL", "zip.out"};
  for (const char* name : names) {
    const std::string target = std::string("ELSEWHERE/") + name + ".keep";
    b.w.Write(target, std::string("precious ") + name);
    std::filesystem::create_symlink(b.w.Host(target), b.w.Host(name));
  }
  archive::StartLogging(b.p, false);
  b.MainScreen();

  EXPECT_EQ(b.p.index.tiles.count, 3);
  EXPECT_EQ(b.p.index.tiles.At(2).name, "DRAGONS");
  for (const char* name : names) {
    SCOPED_TRACE(name);
    EXPECT_EQ(b.w.Read(std::string("ELSEWHERE/") + name + ".keep"),
              std::string("precious ") + name);
  }
  EXPECT_FALSE(b.w.Exists("TS.LST"));
  EXPECT_FALSE(b.w.Exists("TS.WRK"));
  EXPECT_FALSE(b.w.Exists("TILE.TBL"));
}

}  // namespace
}  // namespace sk::test
