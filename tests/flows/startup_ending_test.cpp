// The line written to standard error after a failure ended the program: the
// error and site numbers, and why: the cause the failure carries, and what the
// command interpreter kept of a line that could not run.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/sites.h"
#include "flows/play_recorder.h"
#include "startup/main_loop.h"
#include "startup/trap.h"
#include "support/world.h"

namespace sk::test {
namespace {

// Replaces every "{R}" with the world's folder.
std::string InRoot(std::string text, const std::string& root) {
  for (size_t at = text.find("{R}"); at != std::string::npos; at = text.find("{R}", at))
    text.replace(at, 3, root);
  return text;
}

TEST(EndingReport, SaysWhyTheProgramEnded) {
  struct Case {
    const char* name;
    std::function<void(World&)> arrange;
    Entry first;
    const char* report;
  };
  const Case cases[] = {
      {"setup file empty", [](World& w) { w.Write("SELKORAN.PRM", ""); }, Entry::kSetupFileReading,
       "error 62 (input past end of file) at site 35: SELKORAN.PRM in {R} is empty: line 1 is "
       "missing"},
      {"setup file of one line", [](World& w) { w.Write("SELKORAN.PRM", "C:\\\r\n"); },
       Entry::kSetupFileReading,
       "error 62 (input past end of file) at site 35: SELKORAN.PRM in {R} has 1 line: line 2 is "
       "missing"},
      {"setup file of four lines", [](World& w) { w.Write("SELKORAN.PRM", "\r\n\r\n\r\n\r\n"); },
       Entry::kSetupFileReading,
       "error 62 (input past end of file) at site 35: SELKORAN.PRM in {R} has 4 lines: line 5 is "
       "missing"},
      {"tile set missing from the archive",
       [](World& w) { w.prog->run.current_tile_set = "GHOST"; }, Entry::kPlay,
       "error 53 (file not found) at site 100: GHOST.TIL could not be opened in {R}: No such "
       "file or directory"},
      // The listing could not be written: the rebuild stops there.
      {"listing cannot be created", [](World& w) { w.MakeDir("TS.LST"); }, Entry::kMainScreen,
       "error 75 (path/file access error) at site 9000: the command line \"Z:\\PKUNZIP -V "
       "TESSTILE  > TS.LST\" failed: TS.LST could not be created in {R}: it is a folder or no "
       "plain file"},
      // The same listing read back for the log: the file system's own failure.
      {"listing read for the log",
       [](World& w) {
         w.MakeDir("TS.LST");
         w.prog->log.enabled = true;
         w.prog->log.redirection_suffix = " > zip.out";
       },
       Entry::kMainScreen,
       "error 75 (path/file access error) at site 8099: TS.LST could not be opened in {R}: it is "
       "a folder or no plain file; before that, the command line \"Z:\\PKUNZIP -V TESSTILE  > "
       "TS.LST\" failed: TS.LST could not be created in {R}: it is a folder or no plain file"},
      {"normal end", [](World&) {}, Entry::kProgramExit, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    w.UseBundledTools();
    w.prog->ui.mouse.Reset();
    w.MakeArchive({{"DRAGONS.TIL", "d"}});
    c.arrange(w);
    startup::HandlerTable t = RecordingHandlers(w);
    w.con.Type("x");  // closes a fatal error box
    startup::RunFrom(*w.prog, c.first, t);
    EXPECT_FALSE(Rec().reached_browser);
    EXPECT_EQ(startup::EndingReport(*w.prog), InRoot(c.report, w.root));
  }
}

TEST(EndingReport, ACauseIsTheFailuresOwn) {
  World w;
  w.UseBundledTools();
  // A failure passed over (a missing leftover argument file, site 85) leaves
  // nothing behind to be named as the cause of a later one.
  std::string told;
  try {
    w.fs->Delete("GHOST.ARG");
  } catch (const dos::DosError& e) {
    told = e.cause();
  }
  EXPECT_EQ(told, "GHOST.ARG could not be deleted in " + w.root + ": No such file or directory");
  startup::Trap(*w.prog, dos::err::kFileNotFound, 85, told);
  EXPECT_EQ(w.prog->run.exit_status, 0);
  EXPECT_EQ(startup::FailureCause(*w.prog, ""), "");
  EXPECT_EQ(startup::FailureCause(*w.prog, told), told);
  // A later failure of the same number that nobody told ends the program
  // without the earlier one's words.
  EXPECT_THROW(w.fs->Delete("GHOST.ARG"), dos::DosError);
  w.con.Type("x");  // closes the fatal error box
  startup::Trap(*w.prog, dos::err::kFileNotFound, kSiteIndexRebuild);
  EXPECT_EQ(w.prog->run.exit_status, 1);
  EXPECT_EQ(startup::EndingReport(*w.prog), "error 53 (file not found) at site 9000");
}

}  // namespace
}  // namespace sk::test
