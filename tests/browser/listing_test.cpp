// The printed listing as bytes: pages, lines, cells, the form feed.
#include "browser/listing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sk::browser {
namespace {

// An index of `count` entries: entry 1 the built-in set, entry n named "SETnnn"
// with an argument file mark on every third one.
TileIndex MakeIndex(int count) {
  // Filled in place through Mutable, which counts entries from 1 as the printed positions do.
  TileIndex index;
  index.count = count;
  index.Mutable(1) = {false, "  1", "Tessarin", "999999"};
  // Starts at 2 because entry 1 is set above, so MakeIndex(1) holds the built-in set alone. Entry
  // 51 becomes SET051 with a mark, since 51 is a multiple of 3; entry 101 becomes SET101 without
  // one.
  for (int n = 2; n <= count; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "SET%03d", n);
    char number[16];
    std::snprintf(number, sizeof number, "%3d", n);
    index.Mutable(n) = {n % 3 == 0, number, name, "240101"};
  }
  // Zero-based number of the 15-entry window that holds the last entry: 15 entries give 0, 16 give
  // 1 and 400 give 26.
  index.last_window = (count - 1) / 15;
  return index;
}

// The expected headings print the first six values, as 12-23-2026 and 10:30:05; the 99 appears in
// none of them.
const platform::DosDateTime kNow{2026, 12, 23, 10, 30, 5, 99};

// The job cut into pages at each form feed, each page into its CR LF lines.
struct Pages {
  std::vector<std::vector<std::string>> pages;
  bool ends_with_form_feed = false;
  bool only_crlf = true;  // no bare LF or CR
};

Pages Split(const std::string& job) {
  Pages out;
  out.ends_with_form_feed = !job.empty() && job.back() == '\f';
  size_t start = 0;
  // Ends when start reaches the size, so a form feed as the last byte adds no empty page, and an
  // empty job gives no pages.
  while (start < job.size()) {
    size_t ff = job.find('\f', start);
    std::string page = job.substr(start, ff == std::string::npos ? std::string::npos : ff - start);
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < page.size()) {
      size_t end = page.find("\r\n", pos);
      if (end == std::string::npos) {  // text after the last line end: not allowed
        lines.push_back(page.substr(pos));
        out.only_crlf = false;
        break;
      }
      std::string line = page.substr(pos, end - pos);
      // The search above stops only at CR LF pairs, so a lone CR or LF stays inside the line and
      // is caught here.
      if (line.find('\r') != std::string::npos || line.find('\n') != std::string::npos)
        out.only_crlf = false;
      lines.push_back(line);
      pos = end + 2;
    }
    out.pages.push_back(lines);
    if (ff == std::string::npos) break;
    start = ff + 1;
  }
  return out;
}

TEST(BuildListing, PageCountFollowsTheEntryCount) {
  struct Case {
    int count;
    size_t pages;
  };
  // A page holds 200 positions, four columns of 50, so 200 entries still fit on one page and 201
  // need a second.
  for (Case c : {Case{1, 1}, Case{199, 1}, Case{200, 1}, Case{201, 2}, Case{400, 2}}) {
    SCOPED_TRACE(c.count);
    std::string job = BuildListing(MakeIndex(c.count), SortOrder::kByName, kNow);
    Pages p = Split(job);
    EXPECT_TRUE(p.ends_with_form_feed);
    EXPECT_TRUE(p.only_crlf);
    ASSERT_EQ(p.pages.size(), c.pages);
    for (const auto& page : p.pages) {
      // Two heading lines, one line holding a space and 50 rows make 53. It has to be an ASSERT,
      // because the checks below index up to page[52].
      ASSERT_EQ(page.size(), 53u);
      EXPECT_EQ(page[0].size(), 77u);
      EXPECT_EQ(page[2], " ");
      // A row is four cells of 19 characters and a closing space: 4 * 19 + 1 = 77.
      for (size_t i = 3; i < 53; ++i) EXPECT_EQ(page[i].size(), 77u) << "line " << i + 1;
    }
    // 53 line ends per page and one form feed, nothing else between the pages.
    EXPECT_EQ(job.size(), c.pages * (77 + 74 + 1 + 50 * 77 + 53 * 2 + 1));
  }
}

TEST(BuildListing, HeadingLinesAreLaidOutByColumn) {
  std::string job = BuildListing(MakeIndex(201), SortOrder::kByName, kNow);
  Pages p = Split(job);
  ASSERT_EQ(p.pages.size(), 2u);
  EXPECT_EQ(p.pages[0][0],
            "12-23-2026    10:30:05       Tessarin Tile File                      Page  1 ");
  EXPECT_EQ(p.pages[1][0],
            "12-23-2026    10:30:05       Tessarin Tile File                      Page  2 ");
  EXPECT_EQ(p.pages[0][1],
            "   * = Argument File                                       Sorted by: Name");
  // The sort text starts at offset 59 and "Sorted by: Name" has 15 characters, so the line ends at
  // 74 with no padding.
  EXPECT_EQ(p.pages[0][1].size(), 74u);
}

TEST(BuildListing, SortedByNamesTheOrderTheListIsIn) {
  struct Case {
    SortOrder order;
    const char* word;
  };
  for (Case c : {Case{SortOrder::kByDate, "Date"}, Case{SortOrder::kByName, "Name"}}) {
    Pages p = Split(BuildListing(MakeIndex(5), c.order, kNow));
    EXPECT_EQ(p.pages[0][1].substr(59), std::string("Sorted by: ") + c.word);
  }
}

TEST(BuildListing, DateAndTimeAreZeroPadded) {
  platform::DosDateTime t{1999, 3, 7, 9, 5, 4, 0};
  Pages p = Split(BuildListing(MakeIndex(1), SortOrder::kByName, t));
  EXPECT_EQ(p.pages[0][0].substr(0, 22), "03-07-1999    09:05:04");
}

TEST(BuildListing, PositionsRunDownEachColumn) {
  // Within a page the column is (position - 1) % 200 / 50. Position 250 gives 49 / 50 = 0, the
  // first column, and 300 gives 99 / 50 = 1, the second; both stand in row 50.
  Pages p = Split(BuildListing(MakeIndex(400), SortOrder::kByName, kNow));
  ASSERT_EQ(p.pages.size(), 2u);
  // Row 1 of page 1: positions 1, 51, 101, 151; a mark on multiples of 3.
  EXPECT_EQ(p.pages[0][3],
            "  1.   Tessarin     51. * SET051      101.   SET101      151.   SET151       ");
  // Row 50 of page 2: positions 250, 300, 350, 400.
  EXPECT_EQ(p.pages[1][52],
            "250.   SET250      300. * SET300      350.   SET350      400.   SET400       ");
}

TEST(BuildListing, PositionsAboveTheCountShowOnlyTheirNumber) {
  const std::string blank(15, ' ');  // ". " flag " " name and the four spaces, all blank
  Pages p = Split(BuildListing(MakeIndex(1), SortOrder::kByName, kNow));
  ASSERT_EQ(p.pages.size(), 1u);
  EXPECT_EQ(p.pages[0][3],
            "  1.   Tessarin     51." + blank + "101." + blank + "151." + blank + " ");
  EXPECT_EQ(p.pages[0][52],
            " 50." + blank + "100." + blank + "150." + blank + "200." + blank + " ");

  // Entry 201 is the only one on page 2 and carries a mark, as 201 = 3 * 67. The positions beside
  // it keep their numbers although they lie above the count.
  Pages two = Split(BuildListing(MakeIndex(201), SortOrder::kByName, kNow));
  ASSERT_EQ(two.pages.size(), 2u);
  EXPECT_EQ(two.pages[1][3],
            "201. * SET201      251." + blank + "301." + blank + "351." + blank + " ");
}

TEST(BuildListing, NamesAreCutToEightAndAnEntryWithoutArgumentFileHasNoMark) {
  TileIndex index = MakeIndex(3);
  index.Mutable(2).name = "VERYLONGNAME";
  // MakeIndex marks entry 3, so the flag has to be cleared to get an unmarked cell there.
  index.Mutable(3).has_arg = false;
  index.Mutable(3).name = "AB";
  Pages p = Split(BuildListing(index, SortOrder::kByName, kNow));
  // Entry n of the first column is line n + 2, after the three heading lines. The first 19
  // characters are its whole cell, so the padding after a short name is checked too.
  EXPECT_EQ(p.pages[0][4].substr(0, 19), "  2.   VERYLONG    ");
  EXPECT_EQ(p.pages[0][5].substr(0, 19), "  3.   AB          ");
}

}  // namespace
}  // namespace sk::browser
