// The operation log: its header, logging off, and the log append after commands.
#include <gtest/gtest.h>

#include "archive/commands.h"
#include "platform/dos/dos_error.h"
#include "support/world.h"

namespace sk::test {
namespace {

// What a start with logging on leaves in ZIP.LOG at the time SetUp gives the clock, with the empty
// line included; appended text comes after it.
const char* kHeader = "PKZIP/UNZIP log for 12-31-2026            23:59:59\r\n\r\n";

// p refers into w, so w has to stay declared first. Each test gets a new world with the clock one
// second before the new year.
struct LogTest : ::testing::Test {
  World w;
  Program& p = *w.prog;
  void SetUp() override { w.con.SetClock({2026, 12, 31, 23, 59, 59, 0}); }
};

TEST_F(LogTest, LoggingOnWritesTheHeaderAndAnEmptyLine) {
  archive::StartLogging(p, true);
  EXPECT_EQ(w.Read("ZIP.LOG"), kHeader);
  EXPECT_TRUE(p.log.enabled);
  EXPECT_EQ(p.log.redirection_suffix, " > zip.out");
}

// The half second rounds up and carries through the date: 23:59:59 and 50 hundredths becomes
// 00:00:00, and day, month and year all move on with it.
TEST_F(LogTest, HalfASecondBeforeMidnightTheHeaderIsTheNextDay) {
  w.con.SetClock({2026, 12, 31, 23, 59, 59, 50});
  archive::StartLogging(p, true);
  EXPECT_EQ(w.Read("ZIP.LOG"), "PKZIP/UNZIP log for 01-01-2027            00:00:00\r\n\r\n");
}

TEST_F(LogTest, LoggingOffLeavesAnOldLogAsItWas) {
  w.Write("ZIP.LOG", "old log\r\n");
  w.Write("TS.LST", "listing\r\n");
  w.Write("zip.out", "output\r\n");
  archive::StartLogging(p, false);
  EXPECT_FALSE(p.log.enabled);
  EXPECT_EQ(p.log.redirection_suffix, " > nul");
  // With logging off the append touches neither file; even zip.out, which it deletes when logging
  // is on, stays.
  archive::LogAppend(p, "TS.LST");
  archive::LogAppend(p, "zip.out");
  EXPECT_EQ(w.Read("ZIP.LOG"), "old log\r\n");
  EXPECT_TRUE(w.Exists("TS.LST"));
  EXPECT_TRUE(w.Exists("zip.out"));
}

TEST_F(LogTest, LoggingOffCreatesNoLogAndNoCommandOutput) {
  archive::StartLogging(p, false);
  w.Write("in.txt", "b\r\na\r\n");
  // The suffix sends the sorted lines to nul, so no zip.out appears, and the append that follows
  // must not fail over the absent file.
  archive::RunCommand(p, "Z:\\SORT < in.txt" + p.log.redirection_suffix);
  archive::LogAppend(p, "zip.out");
  EXPECT_FALSE(w.Exists("ZIP.LOG"));
  EXPECT_FALSE(w.Exists("zip.out"));
}

TEST_F(LogTest, CommandOutputsAreAppendedInOrderAndZipOutDeleted) {
  archive::StartLogging(p, true);
  w.Write("in.txt", "b\r\na\r\n");
  archive::RunCommand(p, "Z:\\SORT < in.txt" + p.log.redirection_suffix);
  archive::LogAppend(p, "zip.out");
  // zip.out is deleted once its bytes are in the log, so the next command's output starts afresh
  // and nothing is logged twice.
  EXPECT_FALSE(w.Exists("zip.out"));
  w.Write("in.txt", "d\r\nc\r\n");
  archive::RunCommand(p, "Z:\\SORT < in.txt" + p.log.redirection_suffix);
  archive::LogAppend(p, "ZIP.OUT");  // the name in any case
  EXPECT_FALSE(w.Exists("zip.out"));
  EXPECT_EQ(w.Read("ZIP.LOG"), std::string(kHeader) + "a\r\nb\r\nc\r\nd\r\n");
}

TEST_F(LogTest, AnEmptyOutputLeavesTheLogsLengthUnchanged) {
  archive::StartLogging(p, true);
  const std::string before = w.Read("ZIP.LOG");
  w.Write("empty.txt", "");
  archive::RunCommand(p, "Z:\\SORT < empty.txt" + p.log.redirection_suffix);
  ASSERT_TRUE(w.Exists("zip.out"));
  archive::LogAppend(p, "zip.out");
  EXPECT_EQ(w.Read("ZIP.LOG"), before);
  EXPECT_FALSE(w.Exists("zip.out"));
}

TEST_F(LogTest, AnotherFileIsAppendedAndLeftInPlace) {
  archive::StartLogging(p, true);
  w.Write("TS.LST", "raw listing\r\n");
  archive::LogAppend(p, "TS.LST");
  EXPECT_EQ(w.Read("ZIP.LOG"), std::string(kHeader) + "raw listing\r\n");
  EXPECT_EQ(w.Read("TS.LST"), "raw listing\r\n");
}

TEST_F(LogTest, ASecondRunWithLoggingKeepsOnlyItsOwnLog) {
  archive::StartLogging(p, true);
  w.Write("zip.out", "first run\r\n");
  archive::LogAppend(p, "zip.out");
  ASSERT_NE(w.Read("ZIP.LOG").find("first run"), std::string::npos);
  // The next run in the same folder, a minute later.
  w.con.SetClock({2027, 1, 1, 0, 1, 0, 0});
  // A new Program on the same files stands for the next run; its StartLogging replaces the old log
  // rather than adding to it.
  Program next(w.con, *w.fs, *w.shell, *w.printer);
  archive::StartLogging(next, true);
  EXPECT_EQ(w.Read("ZIP.LOG"), "PKZIP/UNZIP log for 01-01-2027            00:01:00\r\n\r\n");
}

TEST_F(LogTest, AMissingFileInTheAppendFailsAtSite8099) {
  archive::StartLogging(p, true);
  // A value other than 8099, to see that the append sets its own site and leaves it there when it
  // throws.
  p.site = 90;
  try {
    archive::LogAppend(p, "zip.out");
    ADD_FAILURE() << "no failure";
  } catch (const dos::DosError& e) {
    EXPECT_EQ(e.error(), dos::err::kFileNotFound);
    EXPECT_EQ(p.site, 8099);
  }
}

TEST_F(LogTest, TheSiteIsBackAfterASuccessfulAppend) {
  archive::StartLogging(p, true);
  w.Write("zip.out", "x");
  // The caller's 90 must return here, unlike after a failed append.
  p.site = 90;
  archive::LogAppend(p, "zip.out");
  EXPECT_EQ(p.site, 90);
}

}  // namespace
}  // namespace sk::test
