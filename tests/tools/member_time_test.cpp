// Members' times as PKZIP writes them: DOS fields only, clamped to the DOS years.
#include "common/member_time.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tools/tool_runner.h"

namespace sk::test {
namespace {

using ::testing::HasSubstr;

// Builds local times for the tests, which check the DOS date and time fields first by a direct
// call and then through archives written by PKZIP. Local serves both as input to DosStampOf and as
// the expected time of an extracted file. The archive tests set a file's time, let PKZIP store it,
// and read it back with Info-ZIP's unzip or PKUNZIP's listing.
std::time_t Local(int year, int month, int day, int hour, int minute, int second) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  // -1 lets mktime find out whether summer time holds on that date; a fixed 0 would shift summer
  // times by an hour in zones that have it.
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

TEST(MemberTime, DosStampsClampToTheYearsDosHolds) {
  struct Case {
    std::time_t t;
    int year, month, day, hour, minute, second;
  };
  // DOS keeps seconds in steps of two, so 31 becomes 30 and 59 becomes 58. Time 0 and the negative
  // time a year before it lie before 1980 and must give the first DOS moment, not a wrapped year.
  const Case cases[] = {
      {Local(1991, 3, 7, 14, 5, 31), 1991, 3, 7, 14, 5, 30},
      {Local(1980, 1, 1, 0, 0, 0), 1980, 1, 1, 0, 0, 0},
      {Local(1979, 12, 31, 23, 59, 59), 1980, 1, 1, 0, 0, 0},
      {0, 1980, 1, 1, 0, 0, 0},
      {-86400 * 365, 1980, 1, 1, 0, 0, 0},
      {Local(2107, 12, 31, 23, 59, 59), 2107, 12, 31, 23, 59, 58},
      {Local(2108, 1, 1, 0, 0, 0), 2107, 12, 31, 23, 59, 58},
      {Local(2150, 6, 1, 12, 0, 0), 2107, 12, 31, 23, 59, 58},
  };
  for (const Case& c : cases) {
    tools::DosStamp s = tools::DosStampOf(c.t);
    // The year since 1980 sits above four bits of month and five of day: 7 March 1991 is 11 << 9 |
    // 3 << 5 | 7 = 5735. The time 14:05:30 is likewise 14 << 11 | 5 << 5 | 15 = 28847.
    EXPECT_EQ(s.date, (c.year - 1980) << 9 | c.month << 5 | c.day) << c.t;
    EXPECT_EQ(s.time, c.hour << 11 | c.minute << 5 | c.second / 2) << c.t;
  }
}

TEST(MemberTime, ReAddingAForeignMemberGivesEveryToolTheNewTime) {
  const std::string zip = HostProgram("zip"), unzip = HostProgram("unzip");
  if (zip.empty() || unzip.empty()) GTEST_SKIP() << "Info-ZIP zip and unzip are needed";
  TempDir dir;
  ToolOptions here;
  here.cwd = dir.path;
  dir.Write("FOO.TIL", "old tiles");
  SetLocalTime(dir / "FOO.TIL", 2001, 5, 6, 7, 8);
  // Info-ZIP stores the time in an extended field too, which its unzip prefers
  ASSERT_EQ(RunProgram(zip, {"-q", "TESSTILE.ZIP", "FOO.TIL"}, here).exit_code, 0);
  dir.Write("FOO.TIL", "new tiles");
  // Far from the first time, so an old extended field left in the archive would show in the
  // extracted file.
  SetLocalTime(dir / "FOO.TIL", 2015, 9, 10, 11, 12);
  ToolRun r = RunTool("PKZIP.EXE", {"-A", "TESSTILE", "FOO.TIL"}, here);
  ASSERT_EQ(r.exit_code, 0) << r.out;
  EXPECT_THAT(r.out, HasSubstr("Updating: FOO.TIL"));

  std::filesystem::create_directory(dir / "out");
  ASSERT_EQ(RunProgram(unzip, {"-q", "-o", dir / "TESSTILE.ZIP", "-d", dir / "out"}).exit_code, 0);
  EXPECT_EQ(dir.Read("out/FOO.TIL"), "new tiles");
  struct stat st;
  ASSERT_EQ(stat((dir / "out/FOO.TIL").c_str(), &st), 0);
  // The minute is whole, so the two-second steps of DOS lose nothing and the times can be compared
  // exactly.
  EXPECT_EQ(st.st_mtime, Local(2015, 9, 10, 11, 12, 0));
  EXPECT_EQ(RunProgram(unzip, {"-tq", dir / "TESSTILE.ZIP"}).exit_code, 0);
}

TEST(MemberTime, DatesOutsideTheDosYearsAreListedClamped) {
  TempDir dir;
  ToolOptions here;
  here.cwd = dir.path;
  dir.Write("OLD.TIL", "o");
  dir.Write("FUTURE.TIL", "f");
  SetLocalTime(dir / "OLD.TIL", 1975, 6, 1, 12, 0);
  SetLocalTime(dir / "FUTURE.TIL", 2150, 6, 1, 12, 0);
  ASSERT_EQ(RunTool("PKZIP.EXE", {"-A", "TESSTILE", "*.TIL"}, here).exit_code, 0);
  ToolRun r = RunTool("PKUNZIP.EXE", {"-V", "TESSTILE"}, here);
  ASSERT_EQ(r.exit_code, 0) << r.out;
  std::map<std::string, std::string> dates;  // name -> date and time columns
  // The date and time columns are 15 characters from offset 30: eight of date, two blanks and five
  // of time. The year has two digits, so 2107 is listed as 07.
  for (const std::string& line : Lines(r.out))
    if (line.size() > 60 && line.find(".TIL") != std::string::npos)
      dates[line.substr(60)] = line.substr(30, 15);
  EXPECT_EQ(dates["OLD.TIL"], "01-01-80  00:00");
  EXPECT_EQ(dates["FUTURE.TIL"], "12-31-07  23:59");
}

}  // namespace
}  // namespace sk::test
