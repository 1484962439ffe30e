/*
 * Builds the printed tile list as one string, without touching the printer. BuildListing decides
 * how many pages there are and ends each with a form feed; AppendPage writes a page's three
 * heading lines and fifty rows, joining four fixed-width cells per row. The text is laid out by
 * padding with spaces, so the columns depend on each piece keeping its width.
 */
#include "browser/listing.h"

#include <cstdio>
#include <string>

#include "archive/index.h"
#include "platform/dos/dos_names.h"

namespace sk::browser {

namespace {

// Must stay kRowsPerPage * kColumns, or entries would be skipped or repeated between pages.
constexpr int kPositionsPerPage = 200;
constexpr int kRowsPerPage = 50;
constexpr int kColumns = 4;
constexpr const char* kLineEnd = "\r\n";
constexpr char kFormFeed = '\f';

// Pads `line` with spaces so that the next character lands in `column` (1-based).
void PadTo(std::string& line, size_t column) {
  // A line already at or past the column is left as it is, never cut.
  if (line.size() < column - 1) line.append(column - 1 - line.size(), ' ');
}

std::string TwoDigits(int v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", v % 100);
  return buf;
}

std::string DateText(const platform::DosDateTime& t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", t.month % 100, t.day % 100, t.year % 10000);
  return buf;
}

std::string TimeText(const platform::DosDateTime& t) {
  return TwoDigits(t.hour) + ":" + TwoDigits(t.minute) + ":" + TwoDigits(t.second);
}

// One 19-character cell: "###. ! \      \    ".
std::string Cell(const TileIndex& index, int n) {
  // The printed number is the position n, not the entry's own number field.
  const TileEntry& e = index.At(n);
  char number[16];
  std::snprintf(number, sizeof number, "%3d", n);
  std::string cell = number;
  cell += ". ";
  cell += e.has_arg ? '*' : ' ';
  cell += ' ';
  cell += dos::Fit(e.name, 8);
  cell += "    ";
  return cell;
}

void AppendPage(std::string& job, const TileIndex& index, SortOrder order,
                const platform::DosDateTime& now, int page) {
  std::string line = DateText(now);
  PadTo(line, 15);
  line += TimeText(now);
  PadTo(line, 30);
  line += "Tessarin Tile File";
  PadTo(line, 70);
  line += "Page ";
  line += " " + std::to_string(page) + " ";
  job += line + kLineEnd;

  line = "   * = Argument File";
  PadTo(line, 60);
  line += "Sorted by: ";
  line += SortWord(order);
  job += line + kLineEnd;

  job += std::string(" ") + kLineEnd;

  const int first = kPositionsPerPage * (page - 1);
  for (int r = 1; r <= kRowsPerPage; ++r) {
    line.clear();
    // Entries run down the columns: row 1 of page 1 holds 1, 51, 101 and 151, and page 2 starts at
    // 201. Positions past the count still get a numbered cell.
    for (int c = 1; c <= kColumns; ++c) line += Cell(index, first + kRowsPerPage * (c - 1) + r);
    line += ' ';
    job += line + kLineEnd;
  }
}

}  // namespace

std::string BuildListing(const TileIndex& index, SortOrder order,
                         const platform::DosDateTime& now) {
  std::string job;
  for (int page = 1; page <= 2; ++page) {
    // An empty index gives an empty job; 200 entries give one page, 201 give two.
    if (index.count < kPositionsPerPage * (page - 1) + 1) break;
    AppendPage(job, index, order, now, page);
    // The last page ends with a line saying how many tile sets the list left out.
    const bool last = index.count < kPositionsPerPage * page + 1 || page == 2;
    if (const std::string notice = archive::LeftOutNotice(index); last && !notice.empty())
      job += "   " + notice + kLineEnd;
    job += kFormFeed;
  }
  return job;
}

}  // namespace sk::browser
