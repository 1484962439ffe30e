/*
 * Checks the title line that LogHeader makes from a clock reading: hundredths round to the nearest
 * second, and the carry can run through minute, hour, day, month and year.
 */
#include <gtest/gtest.h>

#include "archive/commands.h"

namespace sk::archive {
namespace {

struct Case {
  // Year, month, day, hour, minute, second, hundredths; 49 hundredths round down and 50 round up.
  platform::DosDateTime now;
  const char* line;
};

TEST(LogHeader, DateAndTimeOfTheClockRoundedToTheNearestSecond) {
  const Case cases[] = {
      {{2026, 12, 23, 10, 30, 0, 0}, "PKZIP/UNZIP log for 12-23-2026            10:30:00"},
      {{2026, 3, 4, 9, 5, 7, 49}, "PKZIP/UNZIP log for 03-04-2026            09:05:07"},
      {{2026, 3, 4, 9, 5, 7, 50}, "PKZIP/UNZIP log for 03-04-2026            09:05:08"},
      {{2026, 3, 4, 9, 5, 59, 99}, "PKZIP/UNZIP log for 03-04-2026            09:06:00"},
      {{2026, 3, 4, 9, 59, 59, 50}, "PKZIP/UNZIP log for 03-04-2026            10:00:00"},
      {{2026, 3, 4, 23, 59, 59, 50}, "PKZIP/UNZIP log for 03-05-2026            00:00:00"},
      {{2026, 2, 28, 23, 59, 59, 75}, "PKZIP/UNZIP log for 03-01-2026            00:00:00"},
      {{2028, 2, 28, 23, 59, 59, 75}, "PKZIP/UNZIP log for 02-29-2028            00:00:00"},
      {{2026, 12, 31, 23, 59, 59, 50}, "PKZIP/UNZIP log for 01-01-2027            00:00:00"},
      {{1999, 12, 31, 23, 59, 59, 49}, "PKZIP/UNZIP log for 12-31-1999            23:59:59"},
  };
  for (const auto& c : cases) {
    const std::string line = LogHeader(c.now);
    EXPECT_EQ(line, c.line);
    // The last blank is at offset 41, counted from zero. One more reaches the time's first digit,
    // another turns the offset into a column: 43.
    EXPECT_EQ(line.find_last_of(' ') + 2, 43u) << "the time starts in column 43";
  }
}

}  // namespace
}  // namespace sk::archive
