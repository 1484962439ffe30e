// The printed listing through the real main loop, trap and printer device: the job
// that reaches the printer, and a printer that is missing or refuses the job.
#include <dirent.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "browser/listing.h"
#include "flows/play_recorder.h"
#include "platform/printer/printer.h"
#include "startup/main_loop.h"
#include "support/world.h"

namespace sk::test {
namespace {

// Rebuilds the index from scratch: tile 1 gets fixed values, and tiles 2 to count get names such
// as SET7, with the flag set on odd numbers. The count must stay below 1000, because the number is
// padded to three characters and a longer one would make the unsigned pad length wrap round.
void FillIndex(TileIndex& index, int count) {
  index = TileIndex{};
  index.count = count;
  index.Mutable(1) = {true, "  1", "Tessarin", "999999"};
  for (int n = 2; n <= count; ++n) {
    std::string number = std::to_string(n);
    number.insert(0, 3 - number.size(), ' ');
    index.Mutable(n) = {n % 2 == 1, number, "SET" + std::to_string(n), "240101"};
  }
  // Windows are counted from 0 and hold 15 tiles: 201 tiles give 200 / 15 = 13, and 3 tiles give
  // 0.
  index.last_window = (count - 1) / 15;
}

// The count includes the two dot entries and the descriptor that opendir itself holds, so only the
// difference between two calls has a meaning.
int OpenFds() {
  int n = 0;
  if (DIR* d = opendir("/proc/self/fd")) {
    while (readdir(d)) ++n;
    closedir(d);
  }
  return n;
}

TEST(PrintFlow, JobReachesThePrinterByteForByte) {
  World w;
  FillIndex(w.prog->index.tiles, 201);
  // Ten characters, to see the name cut to eight in the listing.
  w.prog->index.tiles.Mutable(5).name = "LONGERNAME";
  w.prog->index.sort_order = SortOrder::kByDate;
  startup::HandlerTable t = RecordingHandlers(w);
  startup::RunFrom(*w.prog, Entry::kPrintListing, t);

  ASSERT_TRUE(Rec().reached_browser);
  const std::string job = w.Read("printer.out");
  EXPECT_EQ(job, browser::BuildListing(w.prog->index.tiles, SortOrder::kByDate,
                                       {2026, 12, 23, 10, 30, 0, 0}));
  EXPECT_EQ(job.substr(0, 79),
            "12-23-2026    10:30:00       Tessarin Tile File                      Page  1 \r\n");
  EXPECT_NE(job.find("Sorted by: Date\r\n"), std::string::npos);
  EXPECT_NE(job.find("  5. * LONGERNA    "), std::string::npos);
  // Each of the two pages has heading lines of 77, 74 and 1 characters, 50 rows of 77, a two-byte
  // line end after each of these 53 lines, and one form feed: 4109 bytes, so 8218 in all.
  EXPECT_EQ(job.size(), 2u * (77 + 74 + 1 + 50 * 77 + 53 * 2 + 1));
  EXPECT_EQ(job.back(), '\f');
  EXPECT_EQ(w.prog->run.exit_status, 0);
  EXPECT_TRUE(w.con.Tones().empty());
}

TEST(PrintFlow, PrinterNotReadyGoesBackToTheBrowser) {
  struct Case {
    const char* name;
    const char* setting;  // SELKORAN_PRINTER; null: none set
    const char* host_path;
    const char* why;  // what the log and the printer's failure say
  };
  const char* path = std::getenv("PATH");
  const Case cases[] = {
      {"no printer at all", nullptr, "",
       "no printer: lp is not on the PATH; install cups-client for lp, or set SELKORAN_PRINTER "
       "to file:PATH or to a printer command"},
      {"printer command fails", "/bin/false", path ? path : "",
       "printer command failed: /bin/false (SELKORAN_PRINTER=/bin/false)"},
      {"printer command missing", "no-such-printer-command", path ? path : "",
       "no printer: no-such-printer-command is not on the PATH "
       "(SELKORAN_PRINTER=no-such-printer-command)"},
      {"printer file in a missing folder", "file:/nonexistent/list.txt", "",
       "the printer file /nonexistent/list.txt cannot be opened: No such file or directory "
       "(SELKORAN_PRINTER=file:/nonexistent/list.txt)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    // The case's own printer needs a Program of its own; console, files and shell are still the
    // world's, so w.con and w.Read see what this run does.
    platform::Printer printer(c.setting, c.host_path);
    Program p(w.con, *w.fs, *w.shell, printer);
    p.log.enabled = true;  // as /Z sets it
    FillIndex(p.index.tiles, 3);
    // Something on row 21 to see that the message area is blanked afterwards.
    w.con.Locate(21, 38);
    w.con.SetColours(14, 4);
    w.con.Write("xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx");
    // This also clears the recording, so reached_browser cannot be left over from the case before.
    startup::HandlerTable t = RecordingHandlers(w);
    startup::RunFrom(p, Entry::kPrintListing, t);

    ASSERT_TRUE(Rec().reached_browser);
    EXPECT_EQ(p.run.exit_status, 0);
    ASSERT_EQ(w.con.Tones().size(), 1u);
    EXPECT_EQ(w.con.Tones()[0].hz, 1000);
    EXPECT_EQ(w.con.Tones()[0].ticks, 6);
    EXPECT_GE(Rec().at_browser.ms, 3000);  // the message stood for 3 seconds
    const Snapshot& s = Rec().at_browser;
    for (int col = 38; col <= 72; ++col) {
      EXPECT_EQ(s.grid.At(21, col).ch, ' ') << col;
      EXPECT_EQ(s.grid.At(21, col).fg, 7) << col;
      EXPECT_EQ(s.grid.At(21, col).bg, 0) << col;
    }
    EXPECT_EQ(s.grid.At(21, 73).ch, 'x');  // 35 spaces, not more
    // The log and the line at the end name the cause and the mend.
    EXPECT_EQ(w.Read("ZIP.LOG"), std::string("Printer Not Ready! ") + c.why + "\r\n");
    EXPECT_EQ(printer.LastFailure(), c.why);
  }
}

TEST(PrintFlow, FailedAttemptsLeaveNoChannelOpen) {
  World w;
  const char* path = std::getenv("PATH");
  // The command is looked up on the PATH and exits with a failure, so one descriptor lost per
  // attempt would raise the count by 20.
  platform::Printer printer("false", path ? path : "");
  Program p(w.con, *w.fs, *w.shell, printer);
  FillIndex(p.index.tiles, 400);
  // Taken once the world and the printer exist, so that whatever they hold open is in both counts.
  const int before = OpenFds();
  for (int i = 0; i < 20; ++i) {
    startup::HandlerTable t = RecordingHandlers(w);
    startup::RunFrom(p, Entry::kPrintListing, t);
    ASSERT_TRUE(Rec().reached_browser);
  }
  EXPECT_EQ(OpenFds(), before);
}

}  // namespace
}  // namespace sk::test
